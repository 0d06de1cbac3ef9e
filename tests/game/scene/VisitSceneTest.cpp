// The map view's plane and new-country popup as the scene builds them, over the build's pack: what
// is wired to what, that taps reach the components, that the layout leaves the plane's place on
// screen free, and a headless picture of the whole to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrive.h"
#include "game/core/GameSystem.h"
#include "game/content/AddresableProperty.h"
#include "game/content/AddressableManager.h"
#include "game/content/TextureAsset.h"
#include "game/map/visit/ButtonSkipFlyMap.h"
#include "game/map/visit/PopupVisitNewCountry.h"
#include "game/core/GameEvents.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneFlow.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneVisit.h"
#include "game/toolkit/audio/AudioContent.h"

#ifndef FLAGTRAIL_PACK_DIR
#error "FLAGTRAIL_PACK_DIR must name the build's content pack"
#endif
#ifndef SCREENSHOT_DIR
#error "SCREENSHOT_DIR must name where the pictures go"
#endif

namespace {
constexpr int W = 540, H = 960;
constexpr double DT = 1.0 / 60.0;
const Color SEA{0.55f, 0.78f, 0.93f, 1};  // the map camera's background
const Color LAND{0.96f, 0.93f, 0.82f, 1};
constexpr float PLANE_HEIGHT_SHARE = 0.5f + SceneLayout::MAP_PLANE_RATIO;  // where the map camera shows the plane

// One offscreen GL surface at the phone size for the whole program; without it the pixels are
// skipped and everything else still runs on the built frame.
struct Gl {
    std::unique_ptr<Platform> platform;
    bool ok = false;
};
Gl& Context() {
    static Gl g = [] {
        Gl g;
        g.platform = CreateSdlPlatform();
        PlatformOptions o;
        o.width = W;
        o.height = H;
        o.headless = true;
        LogCapture quiet;
        if (!g.platform->Init(o) || !g.platform->HasGL()) {
            g.platform = CreateNullPlatform();
            g.platform->Init(o);
            return g;
        }
        g.ok = Renderer::InitGL();
        return g;
    }();
    return g;
}

// The button taps raised while the test runs.
class Events {
public:
    std::vector<std::string> clicks;
    Events() { id = GameEvents::buttonClicked.AddListener([this](std::string n) { clicks.push_back(n); }); }
    ~Events() { GameEvents::buttonClicked.RemoveListener(id); }

private:
    ListenerId id;
};

// Screen rect of a UI object, pixels from the bottom-left.
Rect ScreenRect(GameObject* g) {
    Vector3 c[4];
    g->GetComponent<RectTransform>()->GetWorldCorners(c);
    return Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
}

class VisitSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Context();
        Debug::SetConsoleEnabled(false);
        Input::Reset();
        Screen::SetSize(W, H);
        world = std::make_unique<World>("visit");
        ContentStore& store = world->Module<ContentStore>();
        store.SetRoot(FLAGTRAIL_PACK_DIR);
        TextureAsset::Register(store);
        AudioContent::Register(store);
        art = std::make_unique<SceneArt>(store);
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->level = 2;
    }
    void TearDown() override {
        art.reset();
        world.reset();
        GameSystem::userdata.reset();
        Input::Reset();
        Debug::SetConsoleEnabled(true);
    }
    void Step(double seconds) {
        for (int i = 0, n = int(std::lround(seconds / DT)); i < n; ++i) world->Step(DT);
    }
    GameObject* Tap(GameObject* g) {
        auto p = UiDrive::ScreenPointOf(g);
        EXPECT_TRUE(p.has_value()) << g->name;
        return p ? EventSystem::current()->Tap(*p) : nullptr;
    }
    // 204 levels in the catalogue, `visited` countries in the record.
    void World204(int visited) {
        GameObject* g = GameObject::Create("AddressableManager");
        auto* levels = g->AddComponent<AddresableProperty>();
        levels->assetReferents.resize(204);
        g->AddComponent<AddressableManager>()->levelProperties = {levels};
        for (int i = 0; i < visited; ++i) (*GameSystem::userdata->countryLib)["COUNTRY" + std::to_string(i)] = LevelState();
    }
    Camera* MapCamera(Vector3 plane, float orthographicSize) {
        GameObject* g = GameObject::Create("MapCamera");
        auto* cam = g->AddComponent<Camera>();
        cam->cullingMask = 1u << SceneFlow::MAP_LAYER;
        cam->backgroundColor = SEA;
        cam->orthographicSize = orthographicSize;
        // As the scene's map camera frames a flight: the plane above the centre.
        g->transform->SetPosition({plane.x, plane.y - SceneLayout::MAP_PLANE_RATIO * 2 * orthographicSize, -10});
        return cam;
    }

    std::unique_ptr<World> world;
    std::unique_ptr<SceneArt> art;
    Events events;
    LogCapture log;
};

TEST_F(VisitSceneTest, ThePlaneCarriesItsShadowSmokeTrailAndEngine) {
    SceneVisit::Plane p = SceneVisit::BuildPlane(*art, SceneVisit::EngineSound(world->Module<ContentStore>()));
    ASSERT_NE(p.plane, nullptr);
    ASSERT_NE(p.shadow, nullptr);
    ASSERT_NE(p.smoke, nullptr);
    ASSERT_NE(p.trail, nullptr);
    ASSERT_NE(p.audio, nullptr);
    EXPECT_TRUE(p.plane->activeInHierarchy());
    ASSERT_GE(p.plane->transform->childCount(), 1);
    EXPECT_EQ(p.plane->transform->GetChild(0), p.shadow) << "the flight takes the first child as the shadow";
    EXPECT_EQ(p.audio->gameObject, p.plane) << "the plane looks its engine up on itself";

    // Everything on the map layer, or the map camera would not show it.
    std::vector<GameObject*> parts{p.plane};
    for (int i = 0; i < p.plane->transform->childCount(); ++i) parts.push_back(p.plane->transform->GetChild(i)->gameObject);
    for (GameObject* g : parts) EXPECT_EQ(g->layer, SceneFlow::MAP_LAYER) << g->name;

    auto* body = p.plane->GetComponent<SpriteRenderer>();
    auto* shadow = p.shadow->gameObject->GetComponent<SpriteRenderer>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(body->sprite, nullptr) << "ui/plane.png missing from the pack";
    ASSERT_NE(shadow->sprite, nullptr) << "ui/plane_shadow.png missing from the pack";
    EXPECT_NEAR(body->sprite->size().x, 1.0f, 1e-3f) << "one unit across at scale 1";
    EXPECT_GT(p.trail->sortingOrder, 0) << "above the countries";
    EXPECT_LT(p.trail->sortingOrder, shadow->sortingOrder);
    EXPECT_LT(shadow->sortingOrder, body->sortingOrder);
    EXPECT_LT(shadow->color.a, 1.0f);
    EXPECT_GT(shadow->color.a, 0.0f);

    // The engine: the pack's loop, silent and waiting for the flight.
    ASSERT_NE(p.audio->clip, nullptr) << "sounds/plane_engine.wav missing from the pack";
    EXPECT_GE(p.audio->clipLength(), 1.0);
    EXPECT_LE(p.audio->clipLength(), 2.5);
    EXPECT_TRUE(p.audio->loop());
    EXPECT_FALSE(p.audio->playOnAwake);
    Step(0.5);
    EXPECT_FALSE(p.audio->IsPlaying());

    // The trail waits for a flight; its base width is what the flight's multiplier scales.
    EXPECT_EQ(p.trail->positionCount(), 0);
    EXPECT_TRUE(p.trail->useWorldSpace);
    EXPECT_FLOAT_EQ(p.trail->startWidth, SceneVisit::TRAIL_WIDTH);

    // The smoke: nothing until asked, then one short puff that dies out by itself.
    EXPECT_FALSE(p.smoke->IsPlaying());
    EXPECT_EQ(p.smoke->particleCount(), 0);
    p.smoke->Play();
    Step(0.25);
    EXPECT_GT(p.smoke->particleCount(), 5);
    Step(2.5);
    EXPECT_FALSE(p.smoke->IsAlive()) << "a burst, not a loop";
}

TEST_F(VisitSceneTest, ThePopupIsWiredAndWaitsInactive) {
    SceneVisit::Popup v = SceneVisit::BuildVisitPopup(*art, nullptr);
    ASSERT_NE(v.canvas, nullptr);
    ASSERT_NE(v.popup, nullptr);
    ASSERT_NE(v.visit, nullptr);
    ASSERT_NE(v.skip, nullptr);
    EXPECT_TRUE(v.canvas->gameObject->activeInHierarchy());
    EXPECT_FALSE(v.popup->activeSelf());
    EXPECT_EQ(v.visit->gameObject, v.popup);
    EXPECT_EQ(v.popup->transform->parent(), v.canvas->transform());

    PopupVisitNewCountry& p = *v.visit;
    ASSERT_NE(p.txtCountryName, nullptr);
    ASSERT_NE(p.txtTravelPercent, nullptr);
    ASSERT_NE(p.progressBarGroup, nullptr);
    ASSERT_NE(p.imgSlider, nullptr);
    ASSERT_NE(p.btnDrawCountry, nullptr);
    EXPECT_EQ(p.btnSkip, v.skip);
    EXPECT_EQ(p.imgSlider->type, Image::Type::Filled);
    EXPECT_EQ(p.imgSlider->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_EQ(p.imgSlider->fillOrigin, Image::OriginLeft);
    // The group fades the bar and its figure together.
    for (Transform* t : {p.imgSlider->transform(), p.txtTravelPercent->transform()})
        EXPECT_TRUE(t->IsChildOf(p.progressBarGroup->transform())) << t->gameObject->name;
    for (GameObject* g : {p.btnDrawCountry, v.skip}) {
        EXPECT_TRUE(g->transform->IsChildOf(v.popup->transform)) << g->name;
        EXPECT_NE(g->GetComponent<Button>(), nullptr) << g->name;
    }
    auto* skip = v.skip->GetComponent<ButtonSkipFlyMap>();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->canvasGroup, v.skip->GetComponent<CanvasGroup>());
    EXPECT_NE(skip->canvasGroup, nullptr);
}

TEST_F(VisitSceneTest, TapsReachThePopupAndTheSkipButton) {
    World204(10);
    SceneVisit::Popup v = SceneVisit::BuildVisitPopup(*art, nullptr);
    v.popup->SetActive(true);
    EXPECT_FALSE(v.visit->btnDrawCountry->activeSelf()) << "hidden until the landing";

    // Skip: inert while it fades in, live after.
    Step(1.2);
    Tap(v.skip);
    EXPECT_TRUE(events.clicks.empty());
    Step(3.0);
    EXPECT_EQ(Tap(v.skip), v.skip);
    EXPECT_EQ(events.clicks, std::vector<std::string>{"button_skip_fly_map"});

    // The figure ran into this popup's own text and bar.
    EXPECT_EQ(v.visit->txtTravelPercent->text(), "TRAVEL MAP 5.39%");
    EXPECT_NEAR(v.visit->imgSlider->fillAmount, 11.0f / 204, 1e-4f);

    v.visit->DisplayButtonDrawCountry();
    Step(1.1);
    ASSERT_TRUE(v.visit->btnDrawCountry->activeInHierarchy());
    EXPECT_EQ(Tap(v.visit->btnDrawCountry), v.visit->btnDrawCountry);
    EXPECT_FALSE(v.popup->activeSelf()) << "Play closes the popup";
    EXPECT_EQ(events.clicks.back(), "button_new_country_play");
}

// The plane is shown 71.5% of the way up, a tenth of the screen high: no part of the popup may
// cover that band, on the reference phone or a taller one.
TEST_F(VisitSceneTest, ThePopupLeavesThePlanesPlaceFree) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{540, 1170}, std::pair{720, 1280}}) {
        Screen::SetSize(w, h);
        SceneVisit::Popup v = SceneVisit::BuildVisitPopup(*art, nullptr);
        v.popup->SetActive(true);
        v.visit->DisplayButtonDrawCountry();
        Step(1.2);
        v.canvas->UpdateLayout();
        float top = h * (PLANE_HEIGHT_SHARE + 0.08f), bottom = h * (PLANE_HEIGHT_SHARE - 0.08f);
        for (int i = 0; i < v.popup->transform->childCount(); ++i) {
            GameObject* g = v.popup->transform->GetChild(i)->gameObject;
            Rect r = ScreenRect(g);
            EXPECT_TRUE(r.y >= top || r.y + r.height <= bottom)
                << g->name << " spans " << r.y << ".." << r.y + r.height << " on " << w << "x" << h;
            EXPECT_GE(r.x, 0) << g->name;
            EXPECT_LE(r.x + r.width, float(w)) << g->name;
            EXPECT_GE(r.y, 0) << g->name;
            EXPECT_LE(r.y + r.height, float(h)) << g->name;
        }
        Destroy(v.canvas->gameObject);
        Step(DT);
    }
}

// The picture of a flight in progress: map, trail, plane with shadow and smoke, the popup over it.
TEST_F(VisitSceneTest, HeadlessPictureOfTheFlight) {
    World204(10);
    SceneVisit::Plane p = SceneVisit::BuildPlane(*art, nullptr);
    // Mid-flight: scale 3 doubled, heading up-right, shadow dropped back as the flight leaves it.
    Vector3 at{0, 0, 0}, from{-26, -16, 0};
    p.plane->transform->SetLocalScale(Vector3(6));
    float heading = std::atan2(at.y - from.y, at.x - from.x) * 57.29578f;
    p.plane->transform->SetLocalEulerAngles({0, 0, heading - 90});
    p.shadow->SetLocalPosition({0.3f, -0.3f, 0});
    p.shadow->SetLocalScale(Vector3(0.5f));
    p.trail->SetPositions({from, at});
    float scaleLength = glm::length(p.plane->transform->localScale());
    // A few plain countries under it, on the map layer at order 0.
    SpritePtr white = art->SpriteOf("white", 1);
    for (auto [x, y, sx, sy] : {std::array{-30.f, -8.f, 22.f, 30.f}, std::array{8.f, -2.f, 30.f, 18.f},
                                 std::array{-6.f, 18.f, 26.f, 12.f}}) {
        GameObject* c = GameObject::Create("Country");
        c->layer = SceneFlow::MAP_LAYER;
        c->transform->SetPosition({x, y, 0});
        c->transform->SetLocalScale({sx / white->size().x, sy / white->size().y, 1});
        c->AddComponent<SpriteRenderer>(white)->color = LAND;
    }
    Camera* cam = MapCamera(at, 3 * scaleLength);

    SceneVisit::Popup v = SceneVisit::BuildVisitPopup(*art, nullptr);
    v.visit->txtCountryName->SetText("DRAW FRANCE");
    v.popup->SetActive(true);
    Step(2.0);
    v.visit->DisplayButtonDrawCountry();
    Step(1.0);
    p.smoke->Play();
    Step(0.3);

    Renderer::BuildFrame();
    EXPECT_GT(Renderer::stats().renderers, 5);
    if (!Context().ok) GTEST_SKIP() << "no offscreen GL: the picture is not drawn";
    Renderer::Render();
    CapturedFrame f = Renderer::CaptureFrame();
    ASSERT_EQ(f.width, W);
    std::filesystem::create_directories(SCREENSHOT_DIR);
    std::string path = std::string(SCREENSHOT_DIR) + "/visit_popup.png";
    ASSERT_TRUE(f.SavePNG(path));
    fprintf(stderr, "[picture: %s]\n", path.c_str());

    // The plane is drawn over the country where the camera puts it; the country shows beside it.
    Vector3 s = cam->WorldToScreenPoint(at);
    EXPECT_NEAR(s.y / H, PLANE_HEIGHT_SHARE, 0.01f);
    auto off = [](Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
    Color land = f.At(int(cam->WorldToScreenPoint({12, -8, 0}).x), int(cam->WorldToScreenPoint({12, -8, 0}).y));
    EXPECT_LT(off(land, LAND), 0.05f) << "the country beside the plane";
    EXPECT_GT(off(f.At(int(s.x), int(s.y)), LAND), 0.3f) << "the plane covers the country under it";
    EXPECT_LT(off(f.At(W - 30, int(H * 0.5f)), SEA), 0.05f) << "open sea at the right edge";
}
}  // namespace
