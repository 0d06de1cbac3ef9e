/*
 * Checks playback timing, volume and state of AudioSource without a sound device. The fixture
 * installs a silent backend and one object with a source; each test starts playback, moves the
 * World's clock, and compares what the source reports with the voices the backend holds. Time
 * moves only through World, at 60 frames a second, so 0.5 seconds are 30 frames and ends can be
 * checked to the frame. Listener volume and time scale are global, so they are put back after use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTweens.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// A mono sine whose length is frames / frequency. The source gets only a raw pointer, so the test
// must hold the returned clip while it plays.
std::unique_ptr<AudioClip> Tone(const char* name, int frames, int frequency = 44100) {
    std::vector<float> pcm(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) pcm[static_cast<size_t>(i)] = 0.25f * std::sin(i * 0.05f);
    return AudioClip::FromPcm(name, std::move(pcm), 1, frequency);
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto b = std::make_unique<SilentAudioBackend>();
        // Ownership moves to AudioBackend on the next line, so the plain pointer for looking at
        // voices has to be taken first.
        backend = b.get();
        AudioBackend::Use(std::move(b));
        AudioListener::SetVolume(1);
        world.Step(Time::STEP);  // a clock that is not at zero, as in a running game
        object = GameObject::Create("Player");
        source = object->AddComponent<AudioSource>();
        // Nothing may sound until a test asks for it; otherwise the voice counts would be off.
        source->playOnAwake = false;
    }
    void TearDown() override { AudioListener::SetVolume(1); }

    // The one backend voice of the source (the tests play one at a time).
    const SilentAudioBackend::Voice* OnlyVoice() const {
        // Null for no voice and also for several, so tests check the result before reading through
        // it.
        return backend->Voices().size() == 1 ? &backend->Voices().begin()->second : nullptr;
    }

    World world;
    SilentAudioBackend* backend = nullptr;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

// The last playing frame is the length in frames, rounded up, less one. 1000 / 48000 seconds x 60
// = 1.25 frames, so the clip ends in frame 2 and last plays in frame 1. The cases share one
// source, so each must have released its voice before the next counts them.
TEST_F(AudioTest, OneShotStopsExactlyAtItsClipLengthOnTheSteppedClock) {
    struct Case {
        int frames, frequency;
        int lastPlayingFrame;  // frames after the start at which it still plays
    } cases[] = {
        {22050, 44100, 29},  // 0.5 s: ends on frame 30
        {44100, 44100, 59},  // 1 s
        {4410, 44100, 5},    // 0.1 s
        {1000, 48000, 1},    // 20.8 ms: ends inside frame 2
        {26460, 44100, 35},  // 0.6 s
    };
    for (auto [frames, frequency, lastPlaying] : cases) {
        auto clip = Tone("fx", frames, frequency);
        source->PlayOneShot(clip.get(), 0.5f);
        ASSERT_TRUE(source->IsPlaying());
        world.StepFrames(lastPlaying);
        EXPECT_TRUE(source->IsPlaying()) << frames << " @ " << frequency;
        EXPECT_EQ(backend->Voices().size(), 1u);
        world.StepFrames(1);
        EXPECT_FALSE(source->IsPlaying()) << frames << " @ " << frequency;
        EXPECT_TRUE(backend->Voices().empty()) << "the ended voice is released in the same frame";
    }
}

// A pooled one-shot player frees itself after its clip's length, as the sound manager does it.
struct OneShotPlayer : ComponentT<OneShotPlayer> {
    AudioClip* clipToPlay = nullptr;
    void Start() override { StartCoroutine(Run(this)); }
    static Routine Run(OneShotPlayer* self) {
        auto* src = self->GetComponent<AudioSource>();
        src->PlayOneShot(self->clipToPlay, 1);
        // The wait starts in the same frame as the sound, so both run out together.
        co_await WaitForSeconds(static_cast<float>(self->clipToPlay->length()));
        self->gameObject->SetActive(false);
    }
};

TEST_F(AudioTest, PlayerThatWaitsForTheClipLengthFreesItselfTheFrameTheClipEnds) {
    auto clip = Tone("pop", 33075);  // 0.75 s = 45 frames
    // Start runs in the first step, and that frame starts the clip. 44 more leave it playing, and
    // the 45th after the start ends both the clip and the wait.
    auto* player = object->AddComponent<OneShotPlayer>();
    player->clipToPlay = clip.get();
    world.StepFrames(1);  // Start plays it
    ASSERT_TRUE(source->IsPlaying());
    world.StepFrames(44);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_TRUE(source->IsPlaying());
    world.StepFrames(1);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(backend->Voices().empty());
}

TEST_F(AudioTest, MuteSilencesAtOnceAndKeepsTheClockRunning) {
    auto clip = Tone("music", 44100);  // 1 s
    source->clip = clip.get();
    source->SetVolume(0.8f);
    source->Play();
    world.Advance(0.25);
    // Mute sets only the voice's volume to zero; the source keeps its own 0.8, which comes back on
    // unmuting.
    source->SetMute(true);
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_EQ(OnlyVoice()->volume, 0.0f);
    EXPECT_TRUE(source->IsPlaying());
    world.Advance(0.25);
    EXPECT_NEAR(source->time(), 0.5, 1e-9);
    source->SetMute(false);
    EXPECT_FLOAT_EQ(OnlyVoice()->volume, 0.8f);
    // 0.25 + 0.25 seconds have passed, muted or not, so 0.5 seconds or 30 frames remain. At the
    // end the position goes back to zero.
    world.StepFrames(29);
    EXPECT_TRUE(source->IsPlaying());
    world.StepFrames(1);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->time(), 0.0);
}

TEST_F(AudioTest, PauseHoldsThePositionAndUnPauseGoesOnFromIt) {
    auto clip = Tone("music", 44100);
    source->clip = clip.get();
    source->Play();
    world.Advance(0.3);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_TRUE(OnlyVoice()->paused);
    world.Advance(2.0);  // longer than the clip: a paused clip never ends
    EXPECT_NEAR(source->time(), 0.3, 1e-9);
    source->UnPause();
    EXPECT_FALSE(OnlyVoice()->paused);
    // The two paused seconds do not count: 0.3 + 0.2 = 0.5, which leaves 30 frames of the
    // one-second clip.
    world.Advance(0.2);
    EXPECT_NEAR(source->time(), 0.5, 1e-9);
    world.StepFrames(29);
    EXPECT_TRUE(source->IsPlaying());
    world.StepFrames(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, LoopWrapsAndTurningLoopOffEndsAtTheEndOfTheCurrentPass) {
    auto clip = Tone("loop", 22050);  // 0.5 s
    source->clip = clip.get();
    source->SetLoop(true);
    source->Play();
    // 1.25 seconds are two full passes of 0.5 and 0.25 into the third.
    world.Advance(1.25);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->time(), 0.25, 1e-9);
    source->SetLoop(false);
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_FALSE(OnlyVoice()->loop);
    EXPECT_NEAR(OnlyVoice()->offset, 0.25, 1e-9) << "restarted where the pass stood";
    // With looping off only the rest of this pass is left: 0.25 seconds, or 15 frames.
    world.StepFrames(14);
    EXPECT_TRUE(source->IsPlaying());
    world.StepFrames(1);
    EXPECT_FALSE(source->IsPlaying());
}

// The voice's volume is the product of shot, source and listener: 0.5 x 0.5 x 0.5 = 0.125. The
// source's 3.0 counts as 1, so the last value is 0.5 x 1 x 0.5 = 0.25.
TEST_F(AudioTest, VolumesMultiplyAndApplyToSoundingVoicesAtOnce) {
    auto clip = Tone("a", 44100);
    source->PlayOneShot(clip.get(), 0.5f);
    ASSERT_NE(OnlyVoice(), nullptr);
    EXPECT_FLOAT_EQ(OnlyVoice()->volume, 0.5f);
    source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(OnlyVoice()->volume, 0.25f);
    AudioListener::SetVolume(0.5f);
    EXPECT_FLOAT_EQ(OnlyVoice()->volume, 0.125f);
    source->SetVolume(3.0f);  // clamped
    EXPECT_FLOAT_EQ(OnlyVoice()->volume, 0.25f);
}

TEST_F(AudioTest, DisablingStopsAndEnablingPlaysFromTheStartWithPlayOnAwake) {
    auto clip = Tone("music", 44100);
    source->clip = clip.get();
    source->playOnAwake = true;
    source->Play();
    // Adds a second voice beside the clip's own. Disabling must end both, while enabling brings
    // back only the clip, hence one voice at the end.
    source->PlayOneShot(clip.get());
    world.Advance(0.5);
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(backend->Voices().empty());
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(backend->Voices().size(), 1u);
}

// Four calls are refused, with one warning each: Play without a clip, Play and PlayOneShot while
// inactive, and PlayOneShot with null.
TEST_F(AudioTest, PlayOnAnInactiveSourceOrWithoutAClipIsLoggedAndSkipped) {
    Debug::SetConsoleEnabled(false);
    LogCapture log;
    auto clip = Tone("x", 4410);
    source->Play();  // no clip
    object->SetActive(false);
    source->clip = clip.get();
    source->Play();
    source->PlayOneShot(clip.get());
    object->SetActive(true);
    source->PlayOneShot(nullptr);
    Debug::SetConsoleEnabled(true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(backend->Voices().empty());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 4);
}

TEST_F(AudioTest, ClockIsUnscaledAndSurvivesTimeScaleZero) {
    auto clip = Tone("music", 22050);
    source->clip = clip.get();
    source->Play();
    // Stops scaled game time, yet the 0.5-second clip still ends on frame 30. The value is static
    // and would carry over into later tests, so it is set back to 1 below.
    Time::timeScale = 0;
    world.StepFrames(29);
    EXPECT_TRUE(source->IsPlaying());
    world.StepFrames(1);
    EXPECT_FALSE(source->IsPlaying());
    Time::timeScale = 1;
}

TEST_F(AudioTest, SetTimeMovesThePlayheadAndStopRewinds) {
    auto clip = Tone("music", 44100);
    source->clip = clip.get();
    source->SetTime(0.5);  // before Play: where it starts
    source->Play();
    EXPECT_NEAR(source->time(), 0.5, 1e-9);
    EXPECT_NEAR(OnlyVoice()->offset, 0.5, 1e-9);
    world.Advance(0.25);
    // Jumping to 0.9 leaves 0.1 seconds, so the clip plays for five more frames and ends on the
    // sixth.
    source->SetTime(0.9);
    world.StepFrames(5);
    EXPECT_TRUE(source->IsPlaying());
    world.StepFrames(1);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    world.Advance(0.1);
    source->Stop();
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_TRUE(backend->Voices().empty());
}

// Both sources point to the same clip, and volume and loop carry over. The original is playing
// when copied, so a copied playback state would show here.
TEST_F(AudioTest, InstantiatedCopyKeepsSettingsButNotPlayback) {
    auto clip = Tone("music", 44100);
    source->clip = clip.get();
    source->SetVolume(0.3f);
    source->SetLoop(true);
    source->Play();
    auto* copy = Instantiate(*object)->GetComponent<AudioSource>();
    EXPECT_EQ(copy->clip, clip.get());
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    EXPECT_TRUE(copy->loop());
    EXPECT_FALSE(copy->IsPlaying());
}

TEST_F(AudioTest, VolumeFadeReachesTheDeviceEveryFrame) {
    // Ten seconds outlast the one-second fade, so the stop at the end must come from OnComplete
    // and not from the clip running out.
    auto clip = Tone("music", 441000);  // 10 s
    source->clip = clip.get();
    source->Play();
    DOFade(source, 0, 1).SetEase(Ease::Linear).OnComplete([this] { source->Stop(); });
    world.Advance(0.25);
    ASSERT_NE(OnlyVoice(), nullptr);
    // The linear fade from 1 to 0 has run for a quarter of its second: 1 - 0.25 = 0.75.
    EXPECT_NEAR(OnlyVoice()->volume, 0.75f, 1e-4f);
    source->SetMute(true);  // muting during a fade: silent now, the fade goes on underneath
    world.Advance(0.25);
    EXPECT_EQ(OnlyVoice()->volume, 0.0f);
    // The source's own volume follows the fade to 0.5 while the muted voice stays at 0, so the two
    // are checked apart.
    EXPECT_NEAR(source->volume(), 0.5f, 1e-4f);
    world.Advance(0.5);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
