/*
 * Checks that a camera shake changes the picture but not the camera's own position. Each step of
 * the world lets CameraSystem pick a new shakeVector; building a frame then applies it for the
 * render pass and takes it back afterwards. The tests compare the pass's view-projection matrix
 * with one from a camera really moved by that offset. They also cover the size and timing of the
 * offsets, and which service holds Instance when two exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/FrameData.h"
#include "game/map/world/CameraSystem.h"

namespace {
class CameraShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(540, 960);
        // A fixed seed makes the random offsets the same on each run.
        Random::InitState(11);
        GameObject* holder = GameObject::Create("Rig");
        // The parent is moved and the camera turned, so mixing up local, parent and world axes
        // would change the matrix.
        holder->transform->SetPosition({1, 1, 0});
        GameObject* camObj = GameObject::Create("MapCamera", holder->transform);
        camObj->transform->SetLocalPosition({2, 3, -10});
        camObj->transform->SetLocalEulerAngles({0, 0, 90});
        cam = camObj->AddComponent<Camera>();
        shake = GameObject::Create("CameraSystem")->AddComponent<CameraSystem>();
        shake->shakeStrength = {0.5f, 0.4f, 0.3f};
    }
    void TearDown() override { Debug::SetConsoleEnabled(true); }

    // What the camera would draw if it stood `offset` (world units) from where it is.
    Matrix4 DrawnFrom(Vector3 offset) {
        // Adding a world offset to the local position works only because the parent is neither
        // turned nor scaled. The position is put back before returning, so the helper leaves no
        // trace for later checks.
        Vector3 at = cam->transform()->localPosition();
        cam->transform()->SetLocalPosition(at + offset);
        Matrix4 m = cam->viewProjectionMatrix();
        cam->transform()->SetLocalPosition(at);
        return m;
    }
    // Largest difference between two matching elements, so a single wrong entry is enough to fail
    // a comparison.
    static float Gap(const Matrix4& a, const Matrix4& b) {
        float g = 0;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) g = std::max(g, std::fabs(a[c][r] - b[c][r]));
        return g;
    }

    World world;
    Camera* cam = nullptr;
    CameraSystem* shake = nullptr;
};
}  // namespace

TEST_F(CameraShakeTest, ShakeMovesWhatIsDrawnAndNeverTheCamera) {
    const Vector3 logical = cam->transform()->localPosition();
    Renderer::BuildFrame();
    ASSERT_EQ(Renderer::frame().passes.size(), 1u);
    EXPECT_LT(Gap(Renderer::frame().passes[0].viewProj, DrawnFrom({0, 0, 0})), 1e-6f) << "no shake yet";

    shake->Shake(0.5f, 0.5f);
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE(frame);
        world.Step(Time::STEP);
        Vector3 v = shake->shakeVector;
        ASSERT_GT(glm::length(v), 0) << "shaking";
        Renderer::BuildFrame();
        // A camera turned 90 degrees takes the offset turned with it: x goes up, y goes left.
        Vector3 turned{-v.y, v.x, v.z};
        EXPECT_LT(Gap(Renderer::frame().passes[0].viewProj, DrawnFrom(turned)), 1e-5f);
        EXPECT_EQ(cam->transform()->localPosition(), logical) << "restored after the pass";
        EXPECT_EQ(shake->cameraPos.at(cam), logical);
    }
}

TEST_F(CameraShakeTest, OffsetStaysWithinTheStrengthAndKeepsItsLastValueAfterTheShake) {
    std::vector<float> sampledAt;
    // A constant curve of 0.5 makes the limits known: with strengths 0.5, 0.4 and 0.3, the offsets
    // stay within 0.25, 0.2 and 0.15. It also records the time at which it is sampled.
    shake->shakeCurve = [&sampledAt](float t) {
        sampledAt.push_back(t);
        return 0.5f;
    };
    shake->Shake(0.5f, 0.5f);
    Vector3 last{0, 0, 0};
    while (shake->shakeTime >= 0) {
        world.Step(Time::STEP);
        // The step that uses up the time is not read, so last holds the offset of the final frame
        // that still shook.
        if (shake->shakeTime < 0) break;
        Vector3 v = shake->shakeVector;
        for (int i = 0; i < 3; ++i) EXPECT_LE(std::fabs(v[i]), shake->shakeStrength[i] * 0.5f + 1e-6f);
        EXPECT_TRUE((v.x >= 0 && v.y >= 0 && v.z >= 0) || (v.x <= 0 && v.y <= 0 && v.z <= 0)) << "one sign";
        last = v;
    }
    ASSERT_FALSE(sampledAt.empty());
    for (float t : sampledAt) EXPECT_FLOAT_EQ(t, 1.0f) << "sampled at min(1, 1 / 0.5)";
    // Half a second at 60 steps a second gives 30 samples; one more or less is allowed for
    // rounding in the countdown.
    EXPECT_NEAR(double(sampledAt.size()), 30, 1) << "one sample a frame for half a second";
    world.StepFrames(10);
    EXPECT_EQ(shake->shakeVector, last) << "the last offset stays once the time has run out";

    // The curve is sampled at the smaller of 1 and 1/duration: 4 gives 0.25, while 0.25 gives 4,
    // capped to 1. For -2 the curve must not be sampled at all.
    struct Case {
        float duration, sampleAt;
        bool shakes;
    } cases[] = {{4, 0.25f, true}, {0.25f, 1, true}, {-2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        sampledAt.clear();
        // Cleared by hand because a finished shake keeps its last offset, which would otherwise
        // count as the result of the next case.
        shake->shakeVector = {0, 0, 0};
        shake->Shake(c.duration, 0.2f);
        world.Step(Time::STEP);
        if (c.shakes) {
            ASSERT_EQ(sampledAt.size(), 1u);
            EXPECT_FLOAT_EQ(sampledAt[0], c.sampleAt);
            EXPECT_GT(glm::length(shake->shakeVector), 0);
        } else {
            EXPECT_TRUE(sampledAt.empty());
            EXPECT_EQ(shake->shakeVector, Vector3(0)) << "a negative length has no amplitude";
        }
    }
}

TEST_F(CameraShakeTest, SecondShakeServiceLogsAndTakesOverAndADeadOneLeavesTheCameraAlone) {
    LogCapture log;
    CameraSystem* second = GameObject::Create("CameraSystem2")->AddComponent<CameraSystem>();
    EXPECT_TRUE(log.Contains("Only one InputManager allow to exist"));
    EXPECT_EQ(CameraSystem::Instance, second);
    // Taken while both services are listening. The same number is used for both events below,
    // since each service hooks into pre-render and post-render alike.
    size_t hooks = Camera::onPreRender().ListenerCount();
    DestroyImmediate(shake->gameObject);
    // The older service no longer holds Instance, so destroying it must not clear the pointer to
    // its successor; destroying the holder, further down, must.
    EXPECT_EQ(CameraSystem::Instance, second);
    EXPECT_EQ(Camera::onPreRender().ListenerCount(), hooks - 1);
    EXPECT_EQ(Camera::onPostRender().ListenerCount(), hooks - 1);
    DestroyImmediate(second->gameObject);
    EXPECT_EQ(CameraSystem::Instance, nullptr);
    const Vector3 logical = cam->transform()->localPosition();
    // With both services gone, no listener may still shift the camera during the pass.
    Renderer::BuildFrame();
    EXPECT_LT(Gap(Renderer::frame().passes[0].viewProj, DrawnFrom({0, 0, 0})), 1e-6f);
    EXPECT_EQ(cam->transform()->localPosition(), logical);
}
