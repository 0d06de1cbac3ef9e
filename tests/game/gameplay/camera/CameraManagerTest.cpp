/*
 * Steps a real world frame by frame and checks that the camera shows a fixed width on different
 * window shapes and glides between two zoom ratios. The fixture puts the camera and its fitter on
 * one object and the manager on another, links them and runs one step, so start-up is over before
 * a test body begins. Each test then changes the ratio, directly or through the manager, and reads
 * back the ratio, the orthographic size or the position. Sixty steps make one second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "game/gameplay/camera/CameraManager.h"
#include "game/toolkit/CameraFitWidth.h"

namespace {

class CameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(540, 960);
        GameObject* camObj = GameObject::Create("GameplayCamera");
        camObj->transform->SetPosition({1, 2, -10});
        cam = camObj->AddComponent<Camera>();
        fit = camObj->AddComponent<CameraFitWidth>();
        GameObject* mgrObj = GameObject::Create("CameraManager");
        // The object stays inactive until cameraFitWidth is set, so that activation finds the
        // fitter already linked.
        mgrObj->SetActive(false);
        manager = mgrObj->AddComponent<CameraManager>();
        manager->cameraFitWidth = fit;
        mgrObj->SetActive(true);
        world.Step(Time::STEP);  // Start
    }
    void TearDown() override {
        Screen::SetSize(540, 960);
        Debug::SetConsoleEnabled(true);
    }
    // orthographicSize is half the visible height. At 540 x 960 and ratio 3 it is 5.333, so the
    // width is 2 * 5.333 * 0.5625 = 6.
    float VisibleWidth() const { return 2 * cam->orthographicSize * cam->aspect(); }

    World world;
    Camera* cam = nullptr;
    CameraFitWidth* fit = nullptr;
    CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, CreationRegistersTheCameraAndStartTakesTheNormalFraming) {
    EXPECT_EQ(CameraManager::Instance, manager);
    EXPECT_EQ(&Service<ILevelCamera>::Get(), manager);
    EXPECT_FLOAT_EQ(manager->originalRatio, 3);
    EXPECT_EQ(manager->originalPosition, Vector3(1, 2, -10));
    EXPECT_FLOAT_EQ(fit->ratio, 3);
}

TEST_F(CameraManagerTest, VisibleWidthIsTheSameOnAnyWindowShape) {
    struct Case {
        int width, height;
        float zoom;
        float expectedWidth;
    } cases[] = {
        {540, 1080, 3, 6}, {800, 800, 3, 6}, {1080, 1920, 3, 6}, {540, 1080, 2.5f, 5}, {800, 800, 2.5f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " zoom " + std::to_string(c.zoom));
        Screen::SetSize(c.width, c.height);
        fit->ratio = c.zoom;
        fit->UpdateRatio();
        EXPECT_NEAR(VisibleWidth(), c.expectedWidth, 1e-4f);
        EXPECT_NEAR(cam->orthographicSize, c.zoom * c.height / c.width, 1e-4f);
    }
}

TEST_F(CameraManagerTest, ZoomsTakeOneSecondOnAnOutSineCurve) {
    manager->ZoomIn();
    world.StepFrames(30);
    // OutSine(0.5) is about 0.707, so the ratio is near 2.646 here, where a linear zoom would be
    // at 2.75.
    EXPECT_NEAR(fit->ratio, 3 - 0.5f * Easing::OutSine(0.5f), 1e-3f);
    EXPECT_NEAR(cam->orthographicSize, fit->ratio * 960.0f / 540.0f, 1e-4f) << "camera follows every step";
    world.StepFrames(30);
    EXPECT_FLOAT_EQ(fit->ratio, 2.5f);
    manager->ZoomOut();
    world.StepFrames(60);
    EXPECT_FLOAT_EQ(fit->ratio, 3);
}

TEST_F(CameraManagerTest, ZoomOutStartedMidZoomInStartsFromTheHalfZoomedRatio) {
    manager->ZoomIn();
    world.StepFrames(30);
    const float half = fit->ratio;
    ASSERT_LT(half, 3);
    ASSERT_GT(half, 2.5f);
    manager->ZoomOut();
    world.StepFrames(1);
    // The second tween runs from about 2.646 to 3 over a full second of its own. OutSine(1/60) is
    // about 0.026, so its first frame adds only some 0.009.
    const float oneFrame = half + (3 - half) * Easing::OutSine(1.0f / 60);
    EXPECT_NEAR(fit->ratio, oneFrame, 1e-3f) << "from " << half << ", not from 2.5 or 3";
    world.StepFrames(29);
    EXPECT_NEAR(fit->ratio, half + (3 - half) * Easing::OutSine(0.5f), 1e-3f);
    world.StepFrames(60);
    EXPECT_FLOAT_EQ(fit->ratio, 3) << "the zoom-in does not pull it back";
}

TEST_F(CameraManagerTest, ResetPutsPositionAndRatioBackAtOnceEvenMidZoom) {
    manager->ZoomIn();
    world.StepFrames(20);
    fit->transform()->SetPosition({7, 8, -10});
    manager->ResetZoomAndPosition();
    EXPECT_EQ(fit->transform()->position(), Vector3(1, 2, -10));
    EXPECT_FLOAT_EQ(fit->ratio, 3);
    // A zoom-in still running would reach 2.5 within these frames, so a ratio of 3 shows that the
    // reset stopped it.
    world.StepFrames(60);
    EXPECT_FLOAT_EQ(fit->ratio, 3);
}

}  // namespace
