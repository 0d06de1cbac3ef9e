#include <gtest/gtest.h>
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
TEST(MixerBackend, SourceDrivesMixerChannelsAndTheClockStillDecidesTheEnd) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioBackend::UseMixer());
    EXPECT_STREQ(AudioBackend::Current().Name(), "mixer");
    World world;
    auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
    auto clip = AudioClip::FromPcm("tone", std::vector<float>(44100, 0.1f), 1, 44100);
    source->clip = clip.get();
    source->Play();
    int ch = PlayingChannel();
    ASSERT_GE(ch, 0);
    source->SetVolume(0.5f);
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME / 2);
    source->SetMute(true);
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    source->Pause();
    EXPECT_EQ(Mix_Paused(ch), 1);
    source->UnPause();
    EXPECT_EQ(Mix_Paused(ch), 0);
    world.Advance(1.0);  // the stepped clock outruns the device: the source cuts the channel itself
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Mix_Playing(-1), 0);

    source->PlayOneShot(clip.get());
    ASSERT_GE(PlayingChannel(), 0);
    clip.reset();  // a clip that goes away is never read again
    EXPECT_EQ(Mix_Playing(-1), 0);
    AudioBackend::UseSilent();
}

}  // namespace
