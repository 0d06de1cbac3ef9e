/*
 * Checks how SoundManager plays clips through pooled players. PlayClipOneShot takes a player made
 * from the audioSource template, sets its volume and mute state, and the player deactivates itself
 * when the clip ends, which makes it free for reuse. PlayClip and GetAudioSource take theirs from
 * a pool chosen by audioSourceName. The tests follow this through the pool's lists, the active
 * flags and the backend's voices.
 */
#include "engine/content/ContentStore.h"
#include "engine/content/Resources.h"
#include "game/toolkit/audio/AudioContent.h"
#include "game/toolkit/audio/SoundManager.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/game/toolkit/audio/AudioFixture.h"

namespace {
class SoundManagerTest : public AudioGameTest {
protected:
    void SetUp() override {
        AudioGameTest::SetUp();
        manager = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        manager->audioSource = PlayerTemplate("OneShotPlayer");
    }
    // Lists busy and idle players alike, in creation order. It uses find because operator[] would
    // add an empty list, and a later test expects allPools to stay empty.
    std::vector<GameObject*> Players() const {
        std::vector<GameObject*> out;
        auto it = pool->allPools.find("OneShotPlayer");
        if (it != pool->allPools.end())
            for (auto& h : it->second) out.push_back(h.Get());
        return out;
    }
    SoundManager* manager = nullptr;
};
}  // namespace

TEST_F(SoundManagerTest, APooledPlayerFreesItselfOnTheFrameItsClipEnds) {
    // A clip of 0.5 s lasts 30 frames at 60 a second, so its player is active after 29 and free
    // after one more. The last case repeats this with time scale 0.
    struct Case { double seconds; int lastActiveFrame; float timeScale; } cases[] = {
        {0.5, 29, 1}, {0.1, 5, 1}, {1.0, 59, 1}, {0.5, 29, 0}};  // the clip clock ignores time scale
    for (auto [seconds, lastActive, timeScale] : cases) {
        AudioClip* clip = Clip("chime", seconds);
        Time::timeScale = timeScale;
        manager->PlayClipOneShot(clip, 0.4f);
        auto players = Players();
        ASSERT_FALSE(players.empty());
        // Starts from the newest player, then prefers an active one, since the pool may also hold
        // idle players.
        GameObject* player = players.back();
        for (GameObject* p : players)
            if (p->activeInHierarchy()) player = p;
        auto* source = player->GetComponent<AudioSource>();
        EXPECT_FLOAT_EQ(source->volume(), 0.4f);
        EXPECT_FALSE(source->mute());
        EXPECT_EQ(VoicesOf(clip), 1);
        world.StepFrames(lastActive);
        EXPECT_TRUE(player->activeSelf()) << seconds << " s, frame " << lastActive;
        EXPECT_EQ(VoicesOf(clip), 1) << seconds;
        world.StepFrames(1);
        EXPECT_FALSE(player->activeSelf()) << seconds << " s, frame " << lastActive + 1;
        EXPECT_EQ(VoicesOf(clip), 0);
        // Put back before the next case and for the checks after the loop.
        Time::timeScale = 1;
    }
    EXPECT_EQ(Players().size(), 1u) << "one after the other, the same player each time";
}

TEST_F(SoundManagerTest, WithSoundOffTheOneShotStillHoldsAPlayerForItsLengthMuted) {
    SetSetting(SettingKey::Sound, false);
    AudioClip* clip = Clip("click", 0.25);
    manager->PlayClipOneShot(clip, 1);
    ASSERT_EQ(Players().size(), 1u);
    GameObject* player = Players()[0];
    EXPECT_TRUE(player->GetComponent<AudioSource>()->mute());
    // VoiceVolumeOf gives -1 when the clip has no voice, so 0 proves that a voice exists and is
    // muted.
    EXPECT_EQ(VoiceVolumeOf(clip), 0.0f);
    // 0.25 s is 15 frames, so the muted player must still be held after 14.
    world.StepFrames(14);
    EXPECT_TRUE(player->activeSelf());
    world.StepFrames(1);
    EXPECT_FALSE(player->activeSelf());

    SetSetting(SettingKey::Sound, true);
    manager->PlayClipOneShot(clip, 1);
    EXPECT_FALSE(player->GetComponent<AudioSource>()->mute()) << "the reused player follows the setting again";
    EXPECT_EQ(VoiceVolumeOf(clip), 1.0f);
}

TEST_F(SoundManagerTest, OverlappingOneShotsTakeOnePlayerEachAndTheFirstFreeIsReused) {
    std::vector<AudioClip*> played;
    // The clips last 0.1 s to 1.0 s and all start on the same frame, so no player is free in time
    // to be shared.
    for (int i = 1; i <= 10; ++i) {
        played.push_back(Clip("fx" + std::to_string(i), 0.1 * i));
        manager->PlayClipOneShot(played.back(), 1);
    }
    auto players = Players();
    ASSERT_EQ(players.size(), 10u);
    for (GameObject* p : players) EXPECT_TRUE(p->activeSelf());
    // At 0.55 s the clips of 0.1 to 0.5 s have ended. At 1.05 s the longest has ended too.
    world.Advance(0.55);
    int active = 0;
    for (GameObject* p : players) active += p->activeSelf();
    EXPECT_EQ(active, 5) << "the five clips of 0.6 s and more still sound";
    world.Advance(0.5);
    for (GameObject* p : players) EXPECT_FALSE(p->activeSelf());

    AudioClip* next = Clip("next", 0.2);
    manager->PlayClipOneShot(next, 1);
    EXPECT_EQ(Players().size(), 10u);
    EXPECT_TRUE(players[0]->activeSelf()) << "first free in creation order";
    EXPECT_EQ(VoicesOf(next), 1);
    EXPECT_EQ(VoicesOf(played[0]), 0) << "a reused player does not replay its last clip";
}

// With playOnAwake set, a copy could start the template's clip, or a reused player its last one,
// as soon as it is activated. The voice counts show that neither is left sounding.
TEST_F(SoundManagerTest, APlayOnAwakeTemplateWithAClipSoundsOnlyTheClipAskedFor) {
    AudioSource* awake = PlayerTemplate("AwakePlayer", true);
    AudioClip* stray = Clip("stray", 1.0);
    awake->clip = stray;
    manager->audioSource = awake;
    AudioClip* first = Clip("first", 0.1);
    AudioClip* second = Clip("second", 0.1);
    manager->PlayClipOneShot(first, 1);
    EXPECT_EQ(VoicesOf(stray), 0) << "a new copy wakes with the template's clip";
    EXPECT_EQ(VoicesOf(first), 1);
    // Long enough for the 0.1 s clip to end, so the second call can take the same player again.
    world.Advance(0.2);
    manager->PlayClipOneShot(second, 1);
    EXPECT_EQ(VoicesOf(first), 0);
    EXPECT_EQ(VoicesOf(stray), 0);
    EXPECT_EQ(VoicesOf(second), 1);
}

TEST_F(SoundManagerTest, WithoutClipTemplateOrPoolNothingHappens) {
    manager->PlayClipOneShot(nullptr, 1);
    EXPECT_TRUE(Players().empty());
    manager->audioSource = nullptr;
    manager->PlayClipOneShot(Clip("x", 0.1), 1);
    // Without a template the pool isn't touched at all: not even an empty list is added.
    EXPECT_TRUE(pool->allPools.empty());
    EXPECT_EQ(manager->GetAudioSource(nullptr), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(SoundManagerTest, TheByNamePoolGivesLoopingAndUnstartedPlayers) {
    // The template is a prefab file here, found by its name through the search path, so the path
    // and the content types must be registered before the first request.
    TempPack dir;
    dir.Write("LoopPlayer.prefab.json",
              R"({"name": "LoopPlayer", "components": [{"type": "AudioSource", "playOnAwake": false, "volume": 0.5}]})");
    Resources::AddSearchPath(dir.Root());
    AudioContent::Register(world.Module<ContentStore>());
    manager->audioSourceName = "LoopPlayer";
    SetSetting(SettingKey::Sound, false);

    AudioClip* hum = Clip("hum", 0.5);
    manager->PlayClip(hum);
    auto& players = pool->allPools["LoopPlayer"];
    ASSERT_EQ(players.size(), 1u);
    AudioSource* looping = players[0]->GetComponent<AudioSource>();
    EXPECT_TRUE(looping->loop());
    EXPECT_TRUE(looping->mute()) << "Sound is off";
    // PlayClip takes no volume, so the prefab's 0.5 stays.
    EXPECT_FLOAT_EQ(looping->volume(), 0.5f);
    world.Advance(2.0);
    EXPECT_TRUE(looping->IsPlaying()) << "a loop outlives its clip's length";

    AudioClip* tap = Clip("tap", 0.1);
    // The looping player is still busy, so a second one is handed out. It has the clip set but
    // isn't started, which is left to the caller.
    AudioSource* idle = manager->GetAudioSource(tap);
    ASSERT_NE(idle, nullptr);
    EXPECT_NE(idle, looping);
    EXPECT_EQ(idle->clip, tap);
    EXPECT_FALSE(idle->IsPlaying());
    manager->audioSourceName = "NoSuchPlayer";
    EXPECT_EQ(manager->GetAudioSource(tap), nullptr);
    // Taken out again because the search paths are static and would outlast this test.
    Resources::RemoveSearchPath(dir.Root());
}
