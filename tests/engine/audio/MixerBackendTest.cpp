#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

int PlayingChannel() {
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) return ch;
    return -1;
}

// The mixer backend on SDL's dummy output: the same mixer calls as in the window, no sound card.
// The dummy device may eat samples at any speed, so only looping voices are asserted on.
TEST(MixerBackend, SourceDrivesLoopingMixerChannels) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioBackend::UseMixer());
    EXPECT_STREQ(AudioBackend::Current().Name(), "mixer");
    World world;
    auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
    auto clip = AudioClip::FromPcm("tone", std::vector<float>(44100, 0.1f), 1, 44100);
    source->clip = clip.get();
    source->SetLoop(true);
    source->Play();
    int ch = PlayingChannel();
    ASSERT_GE(ch, 0);
    source->SetVolume(0.5f);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2);
    source->SetMute(true);
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    SDL_Delay(2);  // SDL2_mixer marks a pause with SDL_GetTicks(), which reads 0 in SDL's first millisecond
    source->Pause();
    EXPECT_EQ(Mix_Paused(ch), 1);
    source->UnPause();
    EXPECT_EQ(Mix_Paused(ch), 0);
    world.Advance(2.5);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(Mix_Playing(ch), 1);
    source->SetTime(0.25);  // a looping voice restarted mid-clip: its tail, then whole loops
    world.Advance(1.0);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_GE(PlayingChannel(), 0);
    source->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);

    source->Play();
    ASSERT_GE(PlayingChannel(), 0);
    clip.reset();  // a clip that goes away is never read again
    EXPECT_EQ(Mix_Playing(-1), 0);
    source->clip = nullptr;
    AudioBackend::UseSilent();
}

}  // namespace
