/*
 * Exercises small scene helpers: random names, fitting a camera to the screen width, spinning,
 * setting a frame rate, moving children to the root, changing scene and reading components from
 * JSON. Each test gets a fresh world and a log capture, and the component tests trigger the
 * behaviour by creating objects, calling a method or stepping frames. Screen size, time scale and
 * target frame rate are reached through static calls, so tests that change them set them again
 * before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/content/LoadContext.h"
#include "engine/content/PrefabReader.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "game/toolkit/CameraFitWidth.h"
#include "game/toolkit/ChangeScene.h"
#include "game/toolkit/RandomNameUtils.h"
#include "game/toolkit/Rotate.h"
#include "game/toolkit/SystemItemExtrator.h"
#include "game/toolkit/TargetFPS.h"
#include "game/toolkit/ToolkitComponents.h"

namespace {
class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEnabled(false); }
    void TearDown() override { Debug::SetConsoleEnabled(true); }
    World world;
    // Captures from construction on, so messages logged while a test builds its objects are seen
    // too.
    LogCapture log;
};

// The count is static and shared by all instances, so a test must zero it before use.
struct AwakeCounter : ComponentT<AwakeCounter> {
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};
}  // namespace

TEST_F(HelpersTest, TheShippedNamesListHoldsHundredsOfDistinctNames) {
    const auto& names = RandomNameUtils::namesList().names;
    EXPECT_GE(names.size(), 200u);
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    EXPECT_EQ(distinct.count(""), 0u);
    // Comparing addresses shows that both calls return the same object, not two equal lists.
    EXPECT_EQ(&RandomNameUtils::namesList(), &RandomNameUtils::namesList()) << "loaded once";
    EXPECT_TRUE(distinct.count(RandomNameUtils::GetRandomName()));
}

TEST_F(HelpersTest, GetRandomNamesGivesDistinctNamesAndAllOfThemWhenAskedForAll) {
    const auto& names = RandomNameUtils::namesList().names;
    auto three = RandomNameUtils::GetRandomNames(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(std::set<std::string>(three.begin(), three.end()).size(), 3u);

    auto all = RandomNameUtils::GetRandomNames(static_cast<int>(names.size()));
    // With at least 200 names, a random order that happens to equal the original is practically
    // impossible. Sorting both lists then proves that nothing was lost or repeated.
    EXPECT_NE(all, names) << "in random order";
    std::sort(all.begin(), all.end());
    auto sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(all, sorted);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

    // One name too many gives an empty result and an error, not a shortened list. Asking for
    // exactly the full count, just above, is still valid and logs no error.
    EXPECT_TRUE(RandomNameUtils::GetRandomNames(static_cast<int>(names.size()) + 1).empty());
    EXPECT_TRUE(log.Contains("Asking for more random names than there actually are!"));
}

TEST_F(HelpersTest, CameraFitWidthKeepsTheViewTwiceTheRatioWide) {
    Screen::SetSize(1080, 1920);
    auto tmpl = GameObject::CreateDetached("MainCamera");
    tmpl->AddComponent<Camera>();
    // Set on the template so that the clone already has the ratio when it fits itself on creation.
    tmpl->AddComponent<CameraFitWidth>()->ratio = 2.5f;

    GameObject* cam = Instantiate(*tmpl);  // fits itself when created
    auto* fit = cam->GetComponent<CameraFitWidth>();
    ASSERT_EQ(fit->cam, cam->GetComponent<Camera>());
    // The ratio is half the visible width in world units. The half-height is 2.5 * 1920 / 1080 =
    // 4.44, which makes the view 2 * 4.44 * 1080 / 1920 = 5 units wide.
    EXPECT_FLOAT_EQ(fit->cam->orthographicSize, 2.5f * 1920 / 1080);
    EXPECT_NEAR(fit->cam->orthographicSize * 2 * 1080 / 1920, 2 * 2.5f, 1e-5) << "world units across";

    Screen::SetSize(1000, 1000);
    fit->ratio = 1;
    // No frame is stepped here, so the fit is requested by hand: 1 * 1000 / 1000 = 1.
    fit->UpdateRatio();
    EXPECT_FLOAT_EQ(fit->cam->orthographicSize, 1.0f);
    Screen::SetSize(540, 960);

    GameObject* bare = GameObject::Create("NoCamera");
    bare->AddComponent<CameraFitWidth>();
    EXPECT_TRUE(log.ContainsSubstring("no camera"));
}

// With a column shape the ratio spans the column: a narrower phone keeps the plain fit, a wider
// window shows more world to the sides; a change of screen size is fitted again in the next frame.
TEST_F(HelpersTest, CameraFitWidthSpansTheColumnOnWiderScreensAndRefitsOnResize) {
    GameObject* cam = GameObject::Create("MainCamera");
    // Kept inactive until ratio, maxAspect and the screen size are set, so the first fit on
    // activation uses the final values.
    cam->SetActive(false);
    cam->AddComponent<Camera>();
    auto* fit = cam->AddComponent<CameraFitWidth>();
    fit->ratio = 3;
    fit->maxAspect = 9.0f / 16;
    struct Case {
        int w, h;
        float size;  // orthographic half-height
    };
    // Up to an aspect of 9/16 the size is 3 * h / w: 480x960 gives 6 and 1080x2340 gives 6.5.
    // Wider screens stay at the value for exactly 9/16, 3 * 16 / 9 = 5.33.
    const Case cases[] = {{480, 960, 6}, {1080, 2340, 6.5f}, {540, 960, 3 * 16.0f / 9}, {720, 720, 3 * 16.0f / 9},
                          {1280, 720, 3 * 16.0f / 9}, {960, 720, 3 * 16.0f / 9}};
    Screen::SetSize(cases[0].w, cases[0].h);
    cam->SetActive(true);
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        world.Step(1.0 / 60);
        EXPECT_NEAR(fit->cam->orthographicSize, c.size, 1e-4) << c.w << "x" << c.h;
        // Width of the column in pixels. At 1280x720 it is min(1280, 405) = 405, and 5.33 * 2 *
        // 405 / 720 = 6, twice the ratio, as in each other case.
        float column = std::min(float(c.w), c.h * 9.0f / 16);
        EXPECT_NEAR(fit->cam->orthographicSize * 2 * column / c.h, 6, 1e-4) << "units across the column";
    }
    Screen::SetSize(540, 960);
}

TEST_F(HelpersTest, RotateSpinsAboutZByItsSpeedInGameTime) {
    GameObject* g = GameObject::Create("Spinner");
    auto* r = g->AddComponent<Rotate>();
    EXPECT_FLOAT_EQ(r->spinSpeed, 500);
    world.StepFrames(60);  // one second: 500 degrees, kept within a turn
    // 500 - 360 = 140.
    EXPECT_NEAR(g->transform->localEulerAngles().z, 140.0f, 0.05);
    // With game time stopped, stepping frames must not turn the object, so the speed is applied to
    // scaled time.
    Time::timeScale = 0;
    float before = g->transform->localEulerAngles().z;
    world.StepFrames(10);
    EXPECT_FLOAT_EQ(g->transform->localEulerAngles().z, before);
    Time::timeScale = 1;
    r->spinSpeed = -90;
    world.StepFrames(60);
    // From 140 the expected angle is 140 - 90 = 50. Adding 360 before fmod keeps the operand
    // positive for smaller starting angles.
    EXPECT_NEAR(g->transform->localEulerAngles().z, std::fmod(before - 90 + 360, 360.0f), 0.05);
}

TEST_F(HelpersTest, TargetFPSSetsTheFrameRateWhenItStarts) {
    Application::SetTargetFrameRate(-1);
    auto* t = GameObject::Create("Fps")->AddComponent<TargetFPS>();
    // Set after AddComponent and still honoured, because the value is read in Start, during the
    // first step.
    t->targetFPS = 30;
    EXPECT_EQ(Application::targetFrameRate(), -1) << "not before Start";
    world.Step(Time::STEP);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    Application::SetTargetFrameRate(60);
}

TEST_F(HelpersTest, SystemItemExtratorMovesItsChildrenToTheRootLastFirst) {
    // Building the detached children below must not raise the count: the final 3 comes from the
    // instantiated copies alone.
    AwakeCounter::awakes = 0;
    auto tmpl = GameObject::CreateDetached("Systems");
    tmpl->AddComponent<SystemItemExtrator>();
    for (const char* n : {"Audio", "Ads", "Analytics"}) {
        auto child = GameObject::CreateDetached(n);
        child->AddComponent<AwakeCounter>();
        child->transform->SetLocalPosition({1, 0, 0});
        tmpl->AdoptChild(std::move(child));
    }
    tmpl->transform->SetLocalPosition({10, 0, 0});

    GameObject* systems = Instantiate(*tmpl);
    EXPECT_EQ(systems->Children().size(), 0u);
    std::vector<std::string> roots;
    for (GameObject* g : world.ActiveScene().GetRootGameObjects()) roots.push_back(g->name);
    // The clone is a root first, then its children follow from last to first, so "Audio", the
    // first child, ends at index 3.
    EXPECT_EQ(roots, (std::vector<std::string>{"Systems(Clone)", "Analytics", "Ads", "Audio"}));
    EXPECT_EQ(AwakeCounter::awakes, 3) << "each moved child still came alive once";
    GameObject* audio = world.ActiveScene().GetRootGameObjects()[3];
    // The child's offset of 1 plus the parent's 10 gives 11, now held without the parent.
    EXPECT_EQ(audio->transform->position(), Vector3(11, 0, 0)) << "world position kept";
    EXPECT_TRUE(audio->activeInHierarchy());
}

TEST_F(HelpersTest, ChangeSceneLoadsTheNamedScene) {
    world.RegisterScene("Gameplay", [](Scene& s) {});
    auto* button = GameObject::Create("Button")->AddComponent<ChangeScene>();
    button->ChangeToScene("Gameplay");
    // The request alone changes nothing; the new scene becomes active during the next step.
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Main");
    world.Step(Time::STEP);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
}

TEST_F(HelpersTest, ToolkitComponentsCanBeWrittenInPrefabJson) {
    RegisterToolkitComponents();
    RegisterToolkitComponents();  // twice is harmless
    LoadContext ctx("spinner.prefab.json", nullptr);
    std::string error;
    auto tmpl = PrefabReader::Parse(R"({ "name": "Loader", "components": [
        { "type": "Rotate", "spinSpeed": 90 }, { "type": "TargetFPS", "targetFPS": "fast" },
        { "type": "CameraFitWidth", "ratio": 2.5 } ] })", ctx, &error);
    ASSERT_NE(tmpl, nullptr) << error;
    ASSERT_NE(tmpl->GetComponent<Rotate>(), nullptr);
    EXPECT_FLOAT_EQ(tmpl->GetComponent<Rotate>()->spinSpeed, 90);
    EXPECT_FLOAT_EQ(tmpl->GetComponent<CameraFitWidth>()->ratio, 2.5f);
    // A bad value drops its own component with one warning, while the object and its two other
    // components are still built.
    EXPECT_EQ(tmpl->GetComponent<TargetFPS>(), nullptr) << "a frame rate that is not a number is left out";
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("TargetFPS"));
}
