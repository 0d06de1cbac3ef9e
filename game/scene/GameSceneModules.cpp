// The modules of the game scene, in the order they build and wire.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Font.h"
#include "game/content/AddressableManager.h"
#include "game/content/ContentNotice.h"
#include "game/content/PackCatalog.h"
#include "game/content/PackLocation.h"
#include "game/content/TextureAsset.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplayContent.h"
#include "game/gameplay/GameplaySound.h"
#include "game/scene/SceneAchievements.h"
#include "game/scene/SceneAds.h"
#include "game/scene/SceneAnalytics.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneBackgrounds.h"
#include "game/scene/SceneBanners.h"
#include "game/scene/SceneFlow.h"
#include "game/scene/SceneInterface.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneModule.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/SceneRewards.h"
#include "game/scene/SceneTravel.h"
#include "game/scene/SceneTutorials.h"
#include "game/scene/SceneWorld.h"
#include "game/toolkit/CameraFitWidth.h"
#include "game/toolkit/SimpleObjectPool.h"
#include "game/toolkit/audio/AudioContent.h"
#include "game/toolkit/audio/BackgroundMusic.h"
#include "game/toolkit/audio/SoundManager.h"

namespace {
// The boot object comes first: everything after it may read or save the record.
class BootModule final : public SceneModule {
public:
    const char* Name() const override { return "boot"; }
    void Build(SceneContext& ctx) override {
        ctx.out.boot = GameObject::Create("GameSystem");
        ctx.out.boot->AddComponent<GameSystem>();
    }
};

// The pack, its loaders and the catalogue with one level list per level order; the pool and the
// holder of the scene's detached templates.
class ContentModule final : public SceneModule {
public:
    const char* Name() const override { return "content"; }
    void Build(SceneContext& ctx) override {
        ContentStore& store = ctx.store;
        // The root has to be set before the lines below: the font folder is built from
        // store.root(), and the catalogue is read through the same store.
        store.SetRoot(PackLocation::Resolve(ctx.options.packDir));
        Font::UseBuiltinFolder(store.root() + "/fonts");
        // The loaders and components are registered before the catalogue is read and installed,
        // and before AudioModule, later in the list, asks the store for its clips.
        TextureAsset::Register(store);
        GameplayContent::RegisterComponents();
        AudioContent::Register(store);
        Debug::Log("Content pack: " + store.root());
        GameObject* g = GameObject::Create("AddressableManager");
        auto* manager = g->AddComponent<AddressableManager>();
        ctx.out.catalogue = g;
        ctx.out.packReady = catalog.Read(store);
        // The notice is built whether or not the catalogue was read, so out.contentNotice is
        // assigned on both paths, but it is shown here only when the read failed.
        ctx.out.contentNotice = ContentNotice::Build();
        if (ctx.out.packReady) {
            catalog.Install(store);
            catalog.Fill(*manager);
            // This pointer leads to a member of this module, so it is good only while the module
            // lives. FlowModule reads it later; after a failed read this assignment is skipped and
            // the scene is still built.
            ctx.catalog = &catalog;
        } else {
            // Read logged why; no level can be played, and the player is told so.
            ctx.out.contentNotice->Show("the level catalogue (catalog.json) cannot be read in " + store.root());
        }
        GameObject::Create("SimpleObjectPool")->AddComponent<SimpleObjectPool>();
        // AudioModule stores its one-shot player in these templates and GameplayWorldModule
        // dereferences them, so both must come after this module.
        ctx.templates = GameObject::Create("SceneTemplates")->AddComponent<SceneTemplates>();
    }

private:
    PackCatalog catalog;  // read while the scene is built
};

// Turns a bare name into a store key, so "pencil_loop" becomes "sounds/pencil_loop.wav". The music
// tracks below build their key in the same form for the arrival test, and the two must stay alike.
AudioClip* Clip(ContentStore& store, const std::string& name) {
    return AudioContent::LoadClip(store, "sounds/" + name + ".wav");
}

// One-shot sounds, the sound bank and the music.
class AudioModule final : public SceneModule {
public:
    const char* Name() const override { return "audio"; }
    void Build(SceneContext& ctx) override {
        ContentStore& store = ctx.store;
        // These four clips go into the context because later modules take them from there: the
        // world uses pencil, brush and praise, while the interface, flow and travel modules use
        // click.
        ctx.pencil = Clip(store, "pencil_loop");
        ctx.brush = Clip(store, "brush_loop");
        ctx.praise = Clip(store, "praise");
        ctx.click = Clip(store, "button_click");

        GameObject* audio = GameObject::Create("Audio");
        // The player is a template, not an object of the running scene: it is made detached and
        // its ownership moves into the templates. SoundManager then receives the AudioSource of
        // the kept object, so the moved-from handle must not be used again.
        auto player = GameObject::CreateDetached("OneShotPlayer");
        player->AddComponent<AudioSource>()->playOnAwake = false;
        audio->AddComponent<SoundManager>()->audioSource =
            ctx.templates->Keep(std::move(player))->GetComponent<AudioSource>();

        auto* bank = audio->AddComponent<GameplaySound>();
        bank->winSound = Clip(store, "win");
        bank->loseSound = Clip(store, "lose");
        bank->completeStepSound = ctx.praise;
        bank->buttonSound = ctx.click;
        bank->pencilSound = ctx.pencil;
        bank->brushSound = ctx.brush;

        // The music object wakes once both tracks are in place: it reads their volumes then.
        GameObject* music = GameObject::Create("Music", audio->transform);
        music->SetActive(false);
        // Makes one looping source as a child of the music object. For example, ("MusicNormal",
        // "music_normal", 0.45f, true) creates the child MusicNormal with the key
        // "sounds/music_normal.wav". If that key is still arriving, the source is returned without
        // a clip and the callback fills it in.
        auto track = [&](const char* name, const char* clip, float volume, bool playOnAwake) {
            auto* src = GameObject::Create(name, music->transform)->AddComponent<AudioSource>();
            std::string key = std::string("sounds/") + clip + ".wav";
            if (store.IsArriving(key)) {
                // The web build fetches the music after the game starts: it plays once it is here.
                store.LoadAsync(key, [src](Object* asset) {
                    src->clip = AudioContent::ClipOf(asset);
                    // Being awake has already passed for a late clip, so playback is started by
                    // hand. The normal track has playOnAwake set and can start here; the victory
                    // track has it off and merely receives its clip. The other two tests keep a
                    // disabled source silent and a playing one from restarting.
                    if (src->playOnAwake && src->IsActiveAndEnabled() && !src->IsPlaying()) src->Play();
                }, ContentLoadOptions().WithOwner(src));
            } else {
                src->clip = Clip(store, clip);
            }
            // Loop, volume and playOnAwake are set on both paths, since a late callback reads
            // playOnAwake from the source instead of capturing the argument.
            src->SetLoop(true);
            src->SetVolume(volume);
            src->playOnAwake = playOnAwake;
            return src;
        };
        auto* bgm = music->AddComponent<BackgroundMusic>();
        bgm->audioNormal = track("MusicNormal", "music_normal", 0.45f, true);
        bgm->audioVictory = track("MusicVictory", "music_victory", 0.55f, false);
        music->SetActive(true);
    }
};

class CameraModule final : public SceneModule {
public:
    const char* Name() const override { return "camera"; }
    void Build(SceneContext& ctx) override {
        GameObject* g = GameObject::Create("Main Camera");
        g->tag = "MainCamera";
        g->transform->SetPosition(SceneLayout::CAMERA_POSITION);
        // The object is off while it is put together, so that both components wake with their
        // colour, ratio and aspect limit already in place.
        g->SetActive(false);
        auto* cam = g->AddComponent<Camera>();
        cam->backgroundColor = {0.75f, 0.89f, 1.0f, 1};
        auto* fit = g->AddComponent<CameraFitWidth>();
        fit->ratio = SceneLayout::VIEW_HALF_WIDTH;
        fit->maxAspect = SceneLayout::COLUMN_ASPECT;
        g->SetActive(true);
        // The world module dereferences ctx.camera and the flow module passes it on, so both have
        // to build after this one.
        ctx.camera = ctx.out.camera = cam;
    }
};

// The backdrop, the stroke holder and the pen.
class GameplayWorldModule final : public SceneModule {
public:
    const char* Name() const override { return "world"; }
    void Build(SceneContext& ctx) override {
        // Needs three earlier modules: the templates from content, the camera, and the clips from
        // audio. The templates and camera are dereferenced without a test.
        parts = SceneWorld::Build(ctx.art, *ctx.templates, *ctx.camera, {ctx.pencil, ctx.brush, ctx.praise});
        ctx.out.drawManager = parts.drawManager;
        ctx.out.pen = parts.pen;
    }
    // The pen is made in Build but handed over here, because ctx.gameManager must be set by then.
    // The parts field carries the result from one phase to the other, as it does in the modules
    // below.
    void Wire(SceneContext& ctx) override { ctx.gameManager->pen = parts.pen; }

private:
    SceneWorld::Parts parts;
};

// The gameplay interface, the palette and the boosters.
class InterfaceModule final : public SceneModule {
public:
    const char* Name() const override { return "interface"; }
    void Build(SceneContext& ctx) override {
        parts = SceneInterface::Build(ctx.art, ctx.click);
        // The canvas is put in the context as well as in the output, since FlowModule takes it as
        // an input to its own build.
        ctx.canvas = ctx.out.canvas = parts.canvas;
        ctx.out.drawArea = parts.drawArea;
        ctx.out.txtCountry = parts.txtCountry;
    }
    void Wire(SceneContext& ctx) override { SceneInterface::Wire(*ctx.gameManager, parts); }

private:
    SceneInterface::Parts parts;
};

// The result popups, reminder, level selection, view switch and level camera.
class FlowModule final : public SceneModule {
public:
    const char* Name() const override { return "flow"; }
    void Build(SceneContext& ctx) override {
        parts = SceneFlow::Build(ctx.art, ctx.click, {ctx.camera, ctx.canvas, ctx.catalog});
        ctx.popupCanvas = ctx.out.popupCanvas = parts.canvas;
        ctx.sceneManager = ctx.out.sceneManager = parts.sceneManager;
        ctx.out.cameraManager = parts.cameraManager;
        ctx.mapCamera = ctx.out.mapCamera = parts.mapCamera;
        // The map root is optional: without one the context holds a null transform, which readers
        // have to allow for.
        ctx.mapRoot = parts.mapRoot ? parts.mapRoot->transform : nullptr;
    }
    void Wire(SceneContext& ctx) override { SceneFlow::Wire(*ctx.gameManager, parts); }

private:
    SceneFlow::Parts parts;
};

// The map, the plane and the new-country popup.
class TravelModule final : public SceneModule {
public:
    const char* Name() const override { return "travel"; }
    // Takes the whole context, because by now the flow module has filled in the popup canvas,
    // scene manager, map camera and map root.
    void Build(SceneContext& ctx) override { parts = SceneTravel::Build(ctx.art, ctx.store, ctx.click, ctx); }
    void Wire(SceneContext& ctx) override { SceneTravel::Wire(*ctx.gameManager, parts); }

private:
    SceneTravel::Parts parts;
};
}  // namespace

// The order follows the context fields: a module that reads one must stand after the module that
// fills it, as with templates before audio, canvas before flow, and flow before travel.
// Backgrounds appear twice, with the picture module straight after content and the other near the
// end. The list holds the modules themselves, and with them the catalogue and the parts kept
// between Build and Wire.
SceneModuleList GameSceneModules() {
    SceneModuleList list;
    list.push_back(std::make_unique<BootModule>());
    list.push_back(std::make_unique<ContentModule>());
    list.push_back(SceneBackgrounds::PictureModule());
    list.push_back(std::make_unique<AudioModule>());
    list.push_back(std::make_unique<CameraModule>());
    list.push_back(std::make_unique<GameplayWorldModule>());
    list.push_back(std::make_unique<InterfaceModule>());
    list.push_back(std::make_unique<FlowModule>());
    list.push_back(std::make_unique<TravelModule>());
    list.push_back(SceneAds::Module());
    list.push_back(SceneAnalytics::Module());
    list.push_back(SceneTutorials::Module());
    list.push_back(SceneRewards::Module());
    list.push_back(SceneAchievements::Module());
    list.push_back(SceneBackgrounds::Module());
    list.push_back(SceneBanners::Module());
    return list;
}
