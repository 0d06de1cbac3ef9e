/*
 * Flies the plane between two markers in a stepped test world and checks position, turn, scale,
 * camera, sound, shadow, smoke and trail against one timetable. Times count from the MarkTime call
 * that follows Move: a one-second wait, growth until 2.0 s, a turn until 2.6 s, the flight for
 * FlyTime, then a landing lasting half as long again. InitTransform has to come before Move, since
 * it sets the position and scale from which the take-off starts. Plane, camera and sound source
 * are shared within a test, so one that flies repeatedly lets a flight finish before starting
 * another.
 */
#include <algorithm>
#include <cmath>

#include "tests/game/map/world/WorldFixture.h"

namespace {
// Folds the difference into 0 to 180 so that one direction written two ways compares as equal: 270
// and -90 differ by 360, which leaves 0, while 350 and 10 give 340 and then 360 - 340 = 20.
float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

class FlightTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        BuildMap();
        world.Step(DT);
    }
    Transform* Marker(const char* name, Vector2 at) {
        GameObject* g = GameObject::Create(name);
        g->transform->SetPosition({at.x, at.y, 0});
        return g->transform;
    }
    float Scale() const { return plane->transform()->localScale().x; }
    Vector3 PlanePos() const { return plane->transform()->position(); }
    void SetSound(bool on) { (*GameSystem::userdata->dicSetting)[SettingKey::Sound] = on; }
};
// Used as the unit of tolerance: the world advances in whole steps, so an event due at 2.6 s is
// seen at a step near that time and not exactly on it.
constexpr double F = Time::STEP;
}  // namespace

TEST_F(FlightTest, FlightTimeHeadingAndFinalRotationFollowTheWay) {
    // The flight time is 1.5 s plus 1.7 s for 150 units, and grows no further beyond that: 30
    // units give 1.5 + 0.34 = 1.84, while 150 and 300 both give 3.2. The rotation is the heading
    // less 90 because the unturned plane points north, so east is 0 - 90 = -90.
    struct Case {
        const char* what;
        Vector2 from, to;
        float flytime, angle, rotation;
    } cases[] = {
        {"30 units east", {0, 0}, {30, 0}, 1.84f, 0, -90},
        {"exactly 150 units north", {0, 0}, {0, 150}, 3.2f, 90, 0},
        {"300 units west", {10, 5}, {-290, 5}, 3.2f, 180, 90},
        {"10 units north", {2, 0}, {2, 10}, 1.5f + 1.7f * 10 / 150, 90, 0},
        {"the same point", {4, 4}, {4, 4}, 1.5f, 0, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float distance = glm::length(c.to - c.from);
        EXPECT_NEAR(PlaneMovement::FlyTime(distance), c.flytime, 1e-5f);
        EXPECT_NEAR(AngleGap(PlaneMovement::Heading(c.from, c.to), c.angle), 0, 1e-3f);

        // The plane still has the angle of the case before, so it is turned back to zero to start
        // every case alike.
        plane->transform()->SetLocalEulerAngles({0, 0, 0});
        plane->InitTransform({c.from.x, c.from.y, 0}, 1);
        plane->Move(Marker("From", c.from), Marker("To", c.to), 1);
        MarkTime();
        EXPECT_EQ(plane->_startPosition, c.from);
        EXPECT_EQ(plane->_endPosition, c.to);
        // With both markers on one point the plane is at its target from the start, so there is no
        // time at which it is still on the way.
        if (distance > 0) {
            AdvanceTo(2.6 + c.flytime - 3 * F);
            EXPECT_GT(glm::length(Vector2(PlanePos()) - c.to), 1e-3f) << "still on the way before 2.6 s + flytime";
        }
        AdvanceTo(2.6 + c.flytime + F);
        EXPECT_NEAR(glm::length(PlanePos() - Vector3(c.to, 0)), 0, 1e-4f) << "landed at 2.6 s + flytime";
        EXPECT_NEAR(AngleGap(plane->transform()->eulerAngles().z, c.rotation), 0, 1e-3f);
        AdvanceTo(2.6 + 1.5 * c.flytime + 1.5);  // the landing chain and the camera settle
    }
}

TEST_F(FlightTest, OneFlightRunsTheTakeOffTurnMoveAndLandingAtTheirTimes) {
    const float T = PlaneMovement::FlyTime(30), sizeNext = 5;
    ASSERT_FLOAT_EQ(T, 1.84f);
    plane->InitTransform({0, 0, 0}, 2);  // scale 0.4
    float sizeBefore = camera->orthographicSize;
    plane->Move(Marker("From", {0, 0}), Marker("To", {30, 0}), sizeNext);
    MarkTime();

    struct Sample {
        double t;
        float scale, rotation, x, ortho, shakeTime, volume, shadowX, shadowScale;
        bool popup, smoke, sound;
        int trailPoints;
    };
    std::vector<Sample> run;
    // Records 2.6 + 2.76 + 3.5 = 8.86 s, long enough to include the end of the engine's fade at
    // about 2.6 + 1.84 + 3 = 7.44 s.
    while (Now() < 2.6 + 1.5 * T + 3.5) {
        world.Step(DT);
        run.push_back({Now(), Scale(), plane->transform()->eulerAngles().z, PlanePos().x, camera->orthographicSize,
                       shake->shakeTime, source->volume(), shadow->localPosition().x, shadow->localScale().x,
                       popup->activeSelf(), smoke->IsPlaying(), source->IsPlaying(), trail->positionCount()});
    }
    // The first sample at or after which `pred` holds; chained steps may each end up to a frame late.
    auto first = [&](auto pred, double from = 0) {
        // The `from` time skips earlier matches. When nothing matches, the test is marked as
        // failed and the last sample is returned, so the checks that follow still have something
        // to read.
        auto it = std::find_if(run.begin(), run.end(), [&](const Sample& s) { return s.t >= from && pred(s); });
        EXPECT_NE(it, run.end());
        return it == run.end() ? run.back() : *it;
    };
    // The 1e-9 keeps rounding in the summed time from skipping the sample meant. There is no check
    // for the end, so `t` must not lie beyond the last sample.
    auto at = [&](double t) { return *std::find_if(run.begin(), run.end(), [t](const Sample& s) { return s.t >= t - 1e-9; }); };
    const double late = 4 * F;

    Sample grow = first([](const Sample& s) { return s.scale > 0.4f + 1e-6f; });
    EXPECT_GT(grow.t, 1.0);
    EXPECT_LE(grow.t, 1.0 + late) << "waits a second before growing";
    EXPECT_NE(at(1.5).ortho, sizeBefore) << "the camera zooms with the growth";
    EXPECT_FLOAT_EQ(at(1.0 - F).ortho, sizeBefore);
    Sample grown = first([](const Sample& s) { return s.scale >= 3 - 1e-5f; });
    EXPECT_NEAR(grown.t, 2.0, late);
    EXPECT_EQ(grown.rotation, 0) << "no turn before the growth ends";
    Sample turned = first([](const Sample& s) { return AngleGap(s.rotation, -90) < 1e-3f; });
    EXPECT_GE(turned.t, 2.6 - 1e-9);
    EXPECT_LE(turned.t, 2.6 + late);
    // The turn covers 90 degrees in the 0.6 s from 2.0 to 2.6, or 150 degrees a second, so the
    // tolerance of 3 degrees equals 0.02 s.
    EXPECT_NEAR(AngleGap(at(2.3).rotation, -45), 0, 3.0f) << "a linear turn is half-way at 2.3 s";

    Sample move = first([](const Sample& s) { return s.x > 0; });
    EXPECT_GT(move.t, 2.6);
    EXPECT_LE(move.t, 2.6 + late);
    EXPECT_TRUE(move.popup) << "popup shown when the move starts";
    EXPECT_EQ(move.trailPoints, 2);
    EXPECT_GT(move.shakeTime, 0.45f) << "a half-second shake starts with the move";
    EXPECT_TRUE(move.sound);
    EXPECT_TRUE(turned.popup) << "the popup and the engine come with the end of the turn";
    EXPECT_TRUE(turned.sound);
    for (const Sample& s : run) {
        if (s.t >= move.t) break;
        // Popup and engine start with the end of the turn, which can be a sample or more before
        // the first movement, so they must be off only until then. Trail, shake and smoke must
        // wait for the movement itself.
        if (s.t < turned.t) {
            EXPECT_FALSE(s.popup) << s.t;
            EXPECT_FALSE(s.sound) << s.t;
        }
        EXPECT_EQ(s.trailPoints, 0) << s.t;
        EXPECT_LT(s.shakeTime, 0) << s.t;
        EXPECT_FALSE(s.smoke) << s.t;
    }
    EXPECT_FLOAT_EQ(shake->duration, 0.5f);
    EXPECT_EQ(trail->GetPosition(0), Vector3(0, 0, 0));
    EXPECT_TRUE(first([](const Sample& s) { return s.smoke; }).t <= move.t + late) << "smoke at take-off";
    EXPECT_FLOAT_EQ(at(move.t + 1.0 + late).volume, PlaneMovement::PLANE_SOUND_VOLUMNE) << "faded in over 1 s";
    EXPECT_NEAR(at(move.t + 1.0 + late).shadowX, 0.3f, 1e-5f);
    EXPECT_NEAR(at(move.t + 1.0 + late).shadowScale, 0.5f, 1e-5f) << "the shadow drops back to half its size";

    // The scale goes from 3 to 6 in the first half of the flight, so the peak is due at 2.6 + 0.92
    // = 3.52 s.
    auto peak = std::max_element(run.begin(), run.end(), [](const Sample& a, const Sample& b) { return a.scale < b.scale; });
    EXPECT_NEAR(peak->scale, 6.0f, 1e-4f) << "doubled over the first half of the flight";
    EXPECT_GE(peak->t, 2.6 + T / 2 - 1e-9);
    EXPECT_LE(peak->t, 2.6 + T / 2 + late);

    Sample arrived = first([](const Sample& s) { return s.x >= 30 - 1e-5f; });
    EXPECT_GE(arrived.t, 2.6 + T - 1e-9);
    EXPECT_LE(arrived.t, 2.6 + T + late);
    // The search starts at the peak because the plane is also this small before take-off: its
    // first scale of 0.4 is already below 5 x 0.3 = 1.5.
    Sample touchDown = first([&](const Sample& s) { return s.scale <= sizeNext * 0.3f + 1e-5f; }, peak->t);
    EXPECT_NEAR(touchDown.t, 2.6 + T, late) << "passes sizeNext x 0.3 at the landing";
    EXPECT_LT(at(arrived.t + 0.5).volume, 0.5f) << "the landing fades the engine out";
    EXPECT_GT(at(arrived.t + 0.5).volume, 0.0f);

    // The final scale is 5 x 0.2 = 1.0, reached half a flight time after the arrival: 2.6 + 2.76 =
    // 5.36 s.
    Sample landed = first([&](const Sample& s) { return s.scale <= sizeNext * 0.2f + 1e-6f; }, peak->t);
    EXPECT_GE(landed.t, 2.6 + 1.5 * T - 1e-9);
    EXPECT_LE(landed.t, 2.6 + 1.5 * T + late);
    EXPECT_FLOAT_EQ(run.back().scale, sizeNext * 0.2f) << "lands at the scale InitTransform gives the destination";
    // Shows that the take-off smoke has ended by now, so the smoke seen just after the landing is
    // a second burst.
    EXPECT_FALSE(at(landed.t - 2 * F).smoke);
    EXPECT_TRUE(at(landed.t + F).smoke) << "smoke at the end of the landing";
    EXPECT_NEAR(at(arrived.t + 1.0 + late).shadowX, 0.1f, 1e-5f);
    EXPECT_NEAR(at(arrived.t + 1.0 + late).shadowScale, 1.0f, 1e-5f) << "the shadow comes back";

    EXPECT_TRUE(at(arrived.t + 3.0 - 2 * F).sound);
    EXPECT_FALSE(at(arrived.t + 3.0 + late).sound) << "stopped at the end of the 3 s fade";
    EXPECT_EQ(run.back().volume, 0);
}

TEST_F(FlightTest, TrailRunsFromTheTakeOffPointToThePlaneAndStaysNarrow) {
    plane->InitTransform({5, -3, 0}, 2);
    plane->Move(Marker("From", {5, -3}), Marker("To", {-40, 20}), 2);
    MarkTime();
    float widest = 0;
    int capped = 0;
    // The way is about 50.5 units long, so the flight takes about 2.07 s and the loop runs to
    // about 6.7 s, a second past the end of the landing.
    while (Now() < 2.6 + PlaneMovement::FlyTime(glm::length(Vector2(-45, 23))) * 1.5 + 1) {
        world.Step(DT);
        if (trail->positionCount() == 2) {
            widest = std::max(widest, trail->widthMultiplier);
            Vector3 p = PlanePos();
            EXPECT_EQ(trail->GetPosition(0), Vector3(5, -3, 0));
            if (Now() < 2.6 + 3.2) {
                // The trail lies at depth 0 while the plane has its own depth, so the plane's x
                // and y are compared with z set to 0.
                EXPECT_NEAR(glm::length(trail->GetPosition(1) - Vector3(p.x, p.y, 0)), 0, 1e-4f) << "t=" << Now();
                if (std::fabs(trail->widthMultiplier - 0.2f) < 1e-6f) ++capped;
            }
        }
    }
    EXPECT_LE(widest, 0.2f);
    EXPECT_GT(capped, 0) << "a plane of scale 3 and more would be 0.52 wide";
    EXPECT_EQ(trail->positionCount(), 2) << "the trail stays after the flight";
}

TEST_F(FlightTest, EngineSoundFollowsTheSoundSetting) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        SetSound(on);
        source->Stop();
        // A volume that no flight leaves behind: if it is still 0.7 at the end of the silent case,
        // neither the fade in nor the fade out touched the source.
        source->SetVolume(0.7f);
        plane->InitTransform({0, 0, 0}, 1);
        plane->Move(Marker("From", {0, 0}), Marker("To", {0, 30}), 1);
        MarkTime();
        bool everPlayed = false;
        float loudest = 0;
        while (Now() < 2.6 + 1.84 + 3.5) {
            world.Step(DT);
            everPlayed |= source->IsPlaying();
            // Volumes are counted only while the source plays, otherwise the 0.7 set before the
            // flight would enter the maximum.
            if (source->IsPlaying()) loudest = std::max(loudest, source->volume());
        }
        EXPECT_EQ(everPlayed, on);
        EXPECT_FALSE(source->IsPlaying());
        if (on) {
            EXPECT_FLOAT_EQ(loudest, PlaneMovement::PLANE_SOUND_VOLUMNE);
            EXPECT_EQ(source->volume(), 0);
        } else {
            EXPECT_FLOAT_EQ(source->volume(), 0.7f) << "the landing leaves the source alone";
        }
    }
}

TEST_F(FlightTest, EnablingThePlaneRewindsAndStopsTheEngine) {
    source->Play();
    // Starts from a position other than zero, so that a rewind can be told from a source that was
    // never moved.
    source->SetTime(3);
    plane->gameObject->SetActive(false);
    plane->gameObject->SetActive(true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->time(), 0);
}

TEST_F(FlightTest, InitTransformKeepsThePlanesDepth) {
    plane->InitTransform({7, 8, 9}, 2.5f);
    // The 9 passed as z is ignored and the plane stays at -1. The scale is the size times 0.2,
    // here 2.5 x 0.2 = 0.5.
    EXPECT_EQ(PlanePos(), Vector3(7, 8, -1));
    EXPECT_EQ(plane->transform()->localScale(), Vector3(0.5f));
}
