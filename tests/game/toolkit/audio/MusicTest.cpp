/*
 * Checks how BackgroundMusic swaps a normal and a victory track with 3 s fades. SetUp builds both
 * looping sources on an inactive host, and Begin activates it and steps one frame so that the
 * normal track starts to rise. The tests then ask for one track or the other and read volume,
 * pause state and play position, often 3.1 s later, just after a fade has ended.
 */
#include "game/toolkit/audio/BackgroundMusic.h"
#include "tests/game/toolkit/audio/AudioFixture.h"

namespace {
class MusicTest : public AudioGameTest {
protected:
    void SetUp() override {
        AudioGameTest::SetUp();
        host = GameObject::Create("Music");
        host->SetActive(false);  // the scene sets the tracks before the component wakes
        normal = host->AddComponent<AudioSource>();
        normal->clip = Clip("normal", 20);
        normal->SetLoop(true);
        // The two tracks get different volumes, which the component remembers on waking as the
        // targets of their fades. A mix-up of the two would show.
        normal->SetVolume(0.8f);
        GameObject* v = GameObject::Create("Victory", host->transform);
        victory = v->AddComponent<AudioSource>();
        victory->clip = Clip("victory", 20);
        victory->SetLoop(true);
        victory->playOnAwake = false;
        victory->SetVolume(0.5f);
        music = host->AddComponent<BackgroundMusic>();
        music->audioNormal = normal;
        music->audioVictory = victory;
    }
    // Kept out of SetUp so that a test can change settings, or look at the state after waking,
    // before Start runs.
    void Begin() {
        host->SetActive(true);
        world.StepFrames(1);  // Start: CheckSetting, PlayNormalMusic
    }
    // OutQuad from a to b at t of 3 s.
    static float Eased(float a, float b, float seconds) { return a + (b - a) * (1 - (1 - seconds / 3) * (1 - seconds / 3)); }

    GameObject* host = nullptr;
    AudioSource* normal = nullptr;
    AudioSource* victory = nullptr;
    BackgroundMusic* music = nullptr;
};
}  // namespace

TEST_F(MusicTest, BothTracksStartSilentAndTheNormalOneRisesOverThreeSeconds) {
    host->SetActive(true);
    EXPECT_EQ(BackgroundMusic::Instance, music);
    EXPECT_FLOAT_EQ(music->normalVolume, 0.8f);
    EXPECT_FLOAT_EQ(music->victoryVolume, 0.5f);
    EXPECT_EQ(normal->volume(), 0);
    EXPECT_EQ(victory->volume(), 0);
    world.StepFrames(1);
    world.Advance(1.5);
    // At half time OutQuad has covered 1 - 0.5 * 0.5 = 0.75 of the way, so 0.6 is expected where a
    // linear fade would give 0.4.
    EXPECT_NEAR(normal->volume(), Eased(0, 0.8f, 1.5f), 0.02f) << "the main library's default ease, not linear";
    world.Advance(1.6);
    EXPECT_FLOAT_EQ(normal->volume(), 0.8f);
    EXPECT_TRUE(normal->IsPlaying());
    EXPECT_FALSE(victory->IsPlaying());
}

TEST_F(MusicTest, VictoryStartsOverAndTheNormalTrackPausesWhereItWas) {
    Begin();
    world.Advance(3.1);
    double normalAt = normal->time();
    music->PlayVictoryMusic();
    EXPECT_TRUE(victory->IsPlaying());
    EXPECT_NEAR(victory->time(), 0, 1e-9);
    world.Advance(3.1);
    EXPECT_FLOAT_EQ(victory->volume(), 0.5f);
    EXPECT_FLOAT_EQ(normal->volume(), 0);
    EXPECT_TRUE(normal->IsPaused());
    // The normal track plays on through its 3 s fade-out and pauses at the end, so the last 0.1 s
    // of the advance adds nothing to its position.
    EXPECT_NEAR(normal->time(), normalAt + 3.0, 0.05);

    double pausedAt = normal->time();
    music->PlayNormalMusic();
    EXPECT_FALSE(normal->IsPaused());
    EXPECT_NEAR(normal->time(), pausedAt, 1e-9) << "it resumes where it was";
    world.Advance(3.1);
    EXPECT_FLOAT_EQ(normal->volume(), 0.8f);
    EXPECT_FALSE(victory->IsPlaying()) << "the victory track stops at the end of its fade";
}

TEST_F(MusicTest, BackToNormalWithinTheFadeRisesFromWhereTheFadeOutHadReachedAndKeepsPlaying) {
    Begin();
    world.Advance(3.1);
    music->PlayVictoryMusic();
    world.Advance(1.0);
    float reached = normal->volume();
    // After 1 s the fade-out has 4/9 of its volume left: 0.8 * 4/9 is about 0.36.
    EXPECT_NEAR(reached, Eased(0.8f, 0, 1.0f), 0.03f);
    music->PlayNormalMusic();
    world.StepFrames(1);
    EXPECT_NEAR(normal->volume(), reached, 0.03f) << "no jump";
    // About 3.5 s have passed since the victory call, so its 3 s fades would be over, while the
    // newer ones still have about half a second to go.
    world.Advance(2.5);  // the old fade-out of the normal track has ended by now
    EXPECT_FALSE(normal->IsPaused()) << "an older fade-out may not pause the track the newer call brought back";
    EXPECT_TRUE(normal->IsPlaying());
    world.Advance(1.0);
    EXPECT_FLOAT_EQ(normal->volume(), 0.8f);
    EXPECT_FALSE(victory->IsPlaying());
}

TEST_F(MusicTest, MusicOffMutesBothTracksWhileTheirFadesGoOn) {
    SetSetting(SettingKey::Music, false);
    Begin();
    EXPECT_TRUE(normal->mute());
    EXPECT_TRUE(victory->mute());
    world.Advance(1.5);
    // About 0.6 is expected here; 0.3 leaves a wide margin. The source's own volume rises while
    // the backend voice stays at 0.
    EXPECT_GT(normal->volume(), 0.3f) << "the fade runs while muted";
    for (auto& [id, v] : backend->Voices()) EXPECT_EQ(v.volume, 0) << "nothing is heard";
    SetSetting(SettingKey::Music, true);
    music->CheckSetting();
    EXPECT_FALSE(normal->mute());
    EXPECT_FALSE(victory->mute());
}

TEST_F(MusicTest, AFadeWhoseTrackIsGoneDoesNothing) {
    Begin();
    world.Advance(1.0);
    music->PlayVictoryMusic();
    // The track vanishes in the middle of both fades. The normal track's fade-out must still reach
    // its end and pause it, with no error logged.
    DestroyImmediate(victory->gameObject);
    world.Advance(3.5);
    EXPECT_TRUE(normal->IsPaused());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}
