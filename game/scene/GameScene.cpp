#include "game/scene/GameScene.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplayContent.h"
#include "game/gameplay/GameplaySound.h"
#include "game/content/AddressableManager.h"
#include "game/content/ContentNotice.h"
#include "game/content/PackCatalog.h"
#include "game/content/PackLocation.h"
#include "game/content/TextureAsset.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneFlow.h"
#include "game/scene/SceneTravel.h"
#include "game/scene/SceneInterface.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneTemplates.h"
#include "game/scene/SceneWorld.h"
#include "game/toolkit/CameraFitWidth.h"
#include "game/toolkit/SimpleObjectPool.h"
#include "game/toolkit/audio/AudioContent.h"
#include "game/toolkit/audio/BackgroundMusic.h"
#include "game/toolkit/audio/SoundManager.h"
#include "game/toolkit/audio/Vibration.h"
#include "game/toolkit/audio/Vibrator.h"

namespace {
// The boot object comes first: everything after it may read or save the record.
GameObject* BuildBoot() {
    GameObject* boot = GameObject::Create("GameSystem");
    boot->AddComponent<GameSystem>();
    return boot;
}

// The pack, its loaders and the catalogue with one level list per level order.
GameObject* BuildCatalogue(ContentStore& store, const GameSceneOptions& o, PackCatalog& catalog, bool& ready) {
    store.SetRoot(PackLocation::Resolve(o.packDir));
    TextureAsset::Register(store);
    GameplayContent::RegisterComponents();
    AudioContent::Register(store);
    Debug::Log("Content pack: " + store.root());
    GameObject* g = GameObject::Create("AddressableManager");
    auto* manager = g->AddComponent<AddressableManager>();
    ready = catalog.Read(store);
    if (!ready) return g;  // Read logged why; the level stays in Prepare
    catalog.Install(store);
    catalog.Fill(*manager);
    return g;
}

AudioClip* Clip(ContentStore& store, const std::string& name) {
    return AudioContent::LoadClip(store, "sounds/" + name + ".wav");
}

struct Sounds {
    AudioClip* pencil = nullptr;
    AudioClip* brush = nullptr;
    AudioClip* praise = nullptr;
    AudioClip* click = nullptr;
};

Sounds BuildAudio(ContentStore& store, SceneTemplates& templates) {
    Sounds s;
    s.pencil = Clip(store, "pencil_loop");
    s.brush = Clip(store, "brush_loop");
    s.praise = Clip(store, "praise");
    s.click = Clip(store, "button_click");

    GameObject* audio = GameObject::Create("Audio");
    auto player = GameObject::CreateDetached("OneShotPlayer");
    player->AddComponent<AudioSource>()->playOnAwake = false;
    audio->AddComponent<SoundManager>()->audioSource = templates.Keep(std::move(player))->GetComponent<AudioSource>();

    auto* bank = audio->AddComponent<GameplaySound>();
    bank->winSound = Clip(store, "win");
    bank->loseSound = Clip(store, "lose");
    bank->completeStepSound = s.praise;
    bank->buttonSound = s.click;
    bank->pencilSound = s.pencil;
    bank->brushSound = s.brush;

    // The music object wakes once both tracks are in place: it reads their volumes then.
    GameObject* music = GameObject::Create("Music", audio->transform);
    music->SetActive(false);
    auto track = [&](const char* name, const char* clip, float volume, bool playOnAwake) {
        auto* src = GameObject::Create(name, music->transform)->AddComponent<AudioSource>();
        src->clip = Clip(store, clip);
        src->SetLoop(true);
        src->SetVolume(volume);
        src->playOnAwake = playOnAwake;
        return src;
    };
    auto* bgm = music->AddComponent<BackgroundMusic>();
    bgm->audioNormal = track("MusicNormal", "music_normal", 0.45f, true);
    bgm->audioVictory = track("MusicVictory", "music_victory", 0.55f, false);
    music->SetActive(true);
    return s;
}

Camera* BuildCamera() {
    GameObject* g = GameObject::Create("Main Camera");
    g->tag = "MainCamera";
    g->transform->SetPosition(SceneLayout::CAMERA_POSITION);
    g->SetActive(false);
    auto* cam = g->AddComponent<Camera>();
    cam->backgroundColor = {0.75f, 0.89f, 1.0f, 1};
    g->AddComponent<CameraFitWidth>()->ratio = SceneLayout::VIEW_HALF_WIDTH;
    g->SetActive(true);
    return cam;
}

// Wired first, woken last: its first frame starts the record's level.
GameManager* BuildController(const SceneWorld::Parts& world, const SceneInterface::Parts& ui,
                             const SceneFlow::Parts& flow, const SceneTravel::Parts& travel) {
    GameObject* g = GameObject::Create("GameManager");
    g->SetActive(false);
    auto* gm = g->AddComponent<GameManager>();
    gm->pen = world.pen;
    SceneInterface::Wire(*gm, ui);
    SceneFlow::Wire(*gm, flow);
    SceneTravel::Wire(*gm, travel);
    return gm;
}
}  // namespace

GameSceneObjects GameScene::Build(const GameSceneOptions& o) {
    GameSceneObjects out;
    World* world = World::Current();
    if (!world) {
        Debug::LogError("GameScene::Build: no world");
        return out;
    }
    ContentStore& store = world->Module<ContentStore>();
    if (o.headless) Vibration::SetVibrator(Vibrator::CreateCounting());

    out.boot = BuildBoot();
    PackCatalog catalog;
    out.catalogue = BuildCatalogue(store, o, catalog, out.packReady);
    out.contentNotice = ContentNotice::Build();
    if (!out.packReady) out.contentNotice->Show("the level catalogue (catalog.json) cannot be read in " + store.root());
    GameObject::Create("SimpleObjectPool")->AddComponent<SimpleObjectPool>();
    auto* templates = GameObject::Create("SceneTemplates")->AddComponent<SceneTemplates>();
    Sounds sounds = BuildAudio(store, *templates);

    SceneArt art(store);
    out.camera = BuildCamera();
    SceneWorld::Parts world3d = SceneWorld::Build(art, *templates, *out.camera,
                                                  {sounds.pencil, sounds.brush, sounds.praise});
    out.drawManager = world3d.drawManager;
    out.pen = world3d.pen;

    SceneInterface::Parts ui = SceneInterface::Build(art, sounds.click);
    out.canvas = ui.canvas;
    out.drawArea = ui.drawArea;
    out.txtCountry = ui.txtCountry;

    SceneFlow::Parts flow =
        SceneFlow::Build(art, sounds.click, {out.camera, ui.canvas, out.packReady ? &catalog : nullptr});
    out.popupCanvas = flow.canvas;
    out.sceneManager = flow.sceneManager;
    out.cameraManager = flow.cameraManager;
    out.mapCamera = flow.mapCamera;
    SceneTravel::Parts travel = SceneTravel::Build(art, store, sounds.click, flow);

    out.gameManager = BuildController(world3d, ui, flow, travel);
    out.gameManager->gameObject->SetActive(true);
    Debug::Log("Game scene built for a " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
               " screen");
    return out;
}
