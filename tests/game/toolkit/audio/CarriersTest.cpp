/*
 * Plays sounds through the toolkit's audio components on the silent backend and checks which
 * voices start, which player carries them and when they end. The fixture supplies in-memory clips,
 * player templates and the pool, while WriteWav puts real files on disk for the tests that load by
 * path. Several tests build their object inactive, fill in the component's fields and then
 * activate it, because activation is when those fields are read. Time moves only when a test steps
 * or advances the world, so sounds started back to back overlap.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/content/ContentStore.h"
#include "engine/content/Resources.h"
#include "engine/ui/Button.h"
#include "game/toolkit/audio/AudioContent.h"
#include "game/toolkit/audio/AudioSystem.h"
#include "game/toolkit/audio/ButtonSound.h"
#include "game/toolkit/audio/SFXSystem.h"
#include "game/toolkit/audio/SoundManager.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/game/toolkit/audio/AudioFixture.h"

namespace {
// 16-bit mono PCM WAV of `frames` samples.
void WriteWav(const std::string& path, int frames, int rate) {
    // Both helpers copy the value's bytes as they lie in memory, which gives the little-endian
    // fields WAV wants only on a little-endian machine.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 36 bytes of remaining header plus two
    // per sample, so 2205 samples give 4446.
    u32(o, 36 + frames * 2);
    o.write("WAVEfmt ", 8);
    // A 16-byte format chunk: PCM, one channel, the rate, bytes per second, bytes per frame, bits
    // per sample. The comma operator runs the writes left to right, so the fields land in file
    // order.
    u32(o, 16), u16(o, 1), u16(o, 1), u32(o, rate), u32(o, rate * 2), u16(o, 2), u16(o, 16);
    o.write("data", 4);
    u32(o, frames * 2);
    // A square wave that flips sign every 20 samples, so one cycle is 40 samples, about 551 Hz at
    // a rate of 22050.
    for (int i = 0; i < frames; ++i) u16(o, static_cast<uint16_t>(static_cast<int16_t>(8000 * ((i / 20) % 2 ? 1 : -1))));
}
}  // namespace

TEST_F(AudioGameTest, ButtonSoundClicksEveryButtonUnderItOnceButNotLaterOnes) {
    auto* manager = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    manager->audioSource = PlayerTemplate("ClickPlayer");
    GameObject* panel = GameObject::Create("Panel");
    // Kept inactive until the buttons and the clip are in place, since the listeners are added
    // when the panel is first enabled.
    panel->SetActive(false);
    Button* shown = GameObject::Create("Play", panel->transform)->AddComponent<Button>();
    GameObject* hiddenObj = GameObject::Create("Hidden", panel->transform);
    Button* hidden = hiddenObj->AddComponent<Button>();
    hiddenObj->SetActive(false);
    auto* sound = panel->AddComponent<ButtonSound>();
    sound->buttonSound = Clip("click", 0.1);
    panel->SetActive(true);
    EXPECT_TRUE(sound->addedSound);
    panel->SetActive(false);
    panel->SetActive(true);  // enabled again: no second listener

    // No frame passes between the two clicks, so the first voice is still sounding at the second
    // one. That is why the count reaches 2 and the pool has to hold two players.
    shown->onClick.Invoke();
    EXPECT_EQ(VoicesOf(sound->buttonSound), 1);
    hidden->onClick.Invoke();
    EXPECT_EQ(VoicesOf(sound->buttonSound), 2) << "inactive buttons were given the click too";
    EXPECT_EQ(pool->allPools["ClickPlayer"].size(), 2u);

    // Buttons are collected once, at the first enable. One added afterwards has no listener, so
    // the count stays at the two voices already playing.
    Button* later = GameObject::Create("Later", panel->transform)->AddComponent<Button>();
    later->onClick.Invoke();
    EXPECT_EQ(VoicesOf(sound->buttonSound), 2);
}

TEST_F(AudioGameTest, AudioSystemChannelsFollowSoundButTheButtonChannelAlwaysPlays) {
    GameObject* parent = GameObject::Create("Systems");
    GameObject* g = GameObject::Create("AudioSystem", parent->transform);
    g->SetActive(false);
    auto* audio = g->AddComponent<AudioSystem>();
    audio->buttonSound = Clip("button", 0.1);
    g->SetActive(true);
    EXPECT_EQ(AudioSystem::Instance, audio);
    EXPECT_EQ(g->transform->parent(), nullptr) << "moved to the root to outlive scene loads";
    for (AudioSource* c : audio->chanels) ASSERT_NE(c, nullptr);
    EXPECT_TRUE(audio->chanelBgSong->loop());
    EXPECT_FLOAT_EQ(audio->chanelBgSong2->volume(), 0.6f);

    AudioClip* fx = Clip("fx", 0.3);
    AudioClip* other = Clip("other", 0.3);
    audio->PlaySound(fx, 2);
    EXPECT_TRUE(audio->chanels[2]->IsPlaying());
    audio->PlaySound(other, 2);
    EXPECT_EQ(VoicesOf(fx), 0) << "a new sound on a channel cuts the old one";
    EXPECT_EQ(VoicesOf(other), 1);

    SetSetting(SettingKey::Sound, false);
    audio->PlaySound(fx, 1);
    EXPECT_FALSE(audio->chanels[1]->IsPlaying());
    audio->PlayButtonSound();
    EXPECT_TRUE(audio->chanels[AudioSystem::BUTTON_CHANEL]->IsPlaying()) << "the button channel ignores Sound";
    // The order of these checks matters: the bad channel is tried with Sound off while the log has
    // no warning yet, and only then with Sound on, where it does warn.
    audio->PlaySound(fx, 7);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0) << "Sound off: not even looked at";
    SetSetting(SettingKey::Sound, true);
    audio->PlaySound(fx, 7);
    EXPECT_TRUE(log.ContainsSubstring("no channel 7"));

    GameObject* second = GameObject::Create("AudioSystem (2)");
    second->AddComponent<AudioSystem>();
    // The handle turns false once its object is destroyed, which the raw pointer could not show.
    // The duplicate goes within one frame and leaves Instance on the first system.
    Handle<GameObject> h(second);
    world.StepFrames(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(AudioSystem::Instance, audio);
}

TEST_F(AudioGameTest, AudioSystemLoadsResourceClipsByPathOnce) {
    TempPack dir;
    std::filesystem::create_directories(dir.Root() + "/Sounds");
    // 2205 samples at 22050 Hz last 0.1 s, the length checked below.
    WriteWav(dir.Root() + "/Sounds/pop.wav", 2205, 22050);
    Resources::AddSearchPath(dir.Root());
    AudioContent::Register(world.Module<ContentStore>());
    GameObject* g = GameObject::Create("AudioSystem");
    g->SetActive(false);
    auto* audio = g->AddComponent<AudioSystem>();
    audio->registeredClips = {"Sounds/pop"};
    g->SetActive(true);
    ASSERT_EQ(audio->clips.count("Sounds/pop"), 1u);
    AudioClip* pop = audio->clips["Sounds/pop"];
    EXPECT_NEAR(pop->length(), 0.1, 0.002);
    audio->PlaySound("Sounds/pop", 0);
    EXPECT_EQ(audio->chanels[0]->clip, pop);
    // A path that cannot be found is logged and leaves the channel's current clip alone.
    audio->PlaySound("Sounds/missing", 0);
    EXPECT_TRUE(log.Contains("AudioSystem: no sound resource Sounds/missing"));
    EXPECT_EQ(audio->chanels[0]->clip, pop);
    // The search path is set on Resources, not on this test's world, so it is taken out again
    // before the next test.
    Resources::RemoveSearchPath(dir.Root());
}

TEST_F(AudioGameTest, BackgroundSongsCrossFadeLinearlyAndANewerSongKeepsPlaying) {
    auto* audio = GameObject::Create("AudioSystem")->AddComponent<AudioSystem>();
    AudioClip* a = Clip("songA", 30);
    AudioClip* b = Clip("songB", 30);
    audio->FadeBackgroundSong(a);
    EXPECT_EQ(audio->backgroundChanel, 1);
    EXPECT_EQ(audio->chanelBgSong->clip, a) << "the first call fades in chanelBgSong";
    // The full fade takes 5 s up to 0.6, so halfway, at 2.5 s, the volume is 0.3. The next 2.6 s
    // carry it just past the end.
    world.Advance(2.5);
    EXPECT_NEAR(audio->chanelBgSong->volume(), 0.3f, 0.01f) << "linear";
    world.Advance(2.6);
    EXPECT_FLOAT_EQ(audio->chanelBgSong->volume(), 0.6f);

    audio->FadeBackgroundSong(b);
    EXPECT_EQ(audio->backgroundChanel, 0);
    EXPECT_TRUE(audio->chanelBgSong2->IsPlaying());
    world.Advance(1.0);
    audio->FadeBackgroundSong(a);  // back before the fades ended
    // This lands 5.5 s after the call for b, beyond the 5 s at which its fade-out would have
    // stopped the channel, but only 4.5 s into the newer fade. The further second finishes that
    // one and stops chanelBgSong2.
    world.Advance(4.5);            // b's fade-out was set to stop chanelBgSong at its end
    EXPECT_TRUE(audio->chanelBgSong->IsPlaying()) << "a newer call handed it a song: it plays on";
    world.Advance(1.0);
    EXPECT_FALSE(audio->chanelBgSong2->IsPlaying());
    EXPECT_FLOAT_EQ(audio->chanelBgSong->volume(), 0.6f);

    audio->SetBGM(false);
    EXPECT_TRUE(audio->chanelBgSong->mute());
    EXPECT_TRUE(audio->chanelBgSong2->mute());
}

TEST_F(AudioGameTest, SFXSystemRecyclesPlayersAfterTheClipAndIgnoresSound) {
    SetSetting(SettingKey::Sound, false);
    GameObject* g = GameObject::Create("SFX");
    g->SetActive(false);
    auto* sfx = g->AddComponent<SFXSystem>();
    sfx->audioPlayer = PlayerTemplate("SfxPlayer");
    AudioClip* hit = Clip("hit", 0.2);
    // The same name with twice the length: had it replaced the first clip, the player checked
    // below would still be busy at the twelfth frame.
    AudioClip* hitAgain = Clip("hit", 0.4);
    sfx->audioClips = {hit, Clip("swoosh", 0.5), hitAgain};
    g->SetActive(true);
    EXPECT_EQ(sfx->audioLibrary.size(), 2u);
    EXPECT_EQ(sfx->audioLibrary["hit"], hit);
    EXPECT_TRUE(log.Contains("SFXSystem: two clips named hit; the first one is kept"));

    sfx->Play("hit");
    sfx->Play("swoosh");
    ASSERT_EQ(sfx->enabledAudio.size(), 2u);
    AudioSource* first = sfx->enabledAudio[0];
    EXPECT_TRUE(first->IsPlaying()) << "Sound off does not matter here";
    EXPECT_FALSE(first->mute());
    // The 0.2 s clip lasts twelve frames of a sixtieth of a second, so its player is active after
    // eleven and back among the idle ones after one more. The 0.5 s swoosh keeps the other player
    // enabled.
    world.StepFrames(11);
    EXPECT_TRUE(first->gameObject->activeSelf());
    world.StepFrames(1);
    EXPECT_FALSE(first->gameObject->activeSelf());
    EXPECT_EQ(sfx->disabledAudio, std::vector<AudioSource*>{first});
    EXPECT_EQ(sfx->enabledAudio.size(), 1u);

    sfx->Play("swoosh");
    EXPECT_EQ(sfx->enabledAudio.back(), first) << "an idle player is reused";
    EXPECT_TRUE(sfx->disabledAudio.empty());
    sfx->Play("nothing");
    EXPECT_TRUE(log.Contains("SFXSystem: no clip named nothing in the library"));
}

// The store's sounds come back before they are decoded; played at once they start the same voice
// and end on the same frame as a clip loaded in full, and a WAV that will not decode says so once
// and plays as nothing.
TEST_F(AudioGameTest, PackSoundsPlayAtOnceAndEndOnTheirExactLength) {
    TempPack dir;
    std::filesystem::create_directories(dir.Root() + "/sounds");
    WriteWav(dir.Root() + "/sounds/chime.wav", 44100 / 4, 44100);  // 0.25 s
    WriteWav(dir.Root() + "/sounds/slow.wav", 11025 / 2, 11025);    // 0.5 s, resampled
    // The length is given because the text holds zero bytes that would otherwise cut it short. The
    // format chunk announces 16 bytes, but the file ends after two of them and has no samples.
    dir.Write("sounds/bad.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x34\x12", 22));
    ContentStore& store = world.Module<ContentStore>();
    store.SetRoot(dir.Root());
    AudioContent::Register(store);
    auto* src = GameObject::Create("Player")->AddComponent<AudioSource>();
    src->playOnAwake = false;
    for (const char* name : {"chime", "slow"}) {
        AudioClip* clip = AudioContent::LoadClip(store, std::string("sounds/") + name + ".wav");
        ASSERT_NE(clip, nullptr) << name;
        src->PlayOneShot(clip, 0.5f);
        ASSERT_FALSE(backend->Started().empty());
        EXPECT_EQ(backend->Started().back().clip, name);
        EXPECT_FLOAT_EQ(backend->Started().back().startVolume, 0.5f);
        // A second copy, loaded straight from the file, is the reference for both the samples and
        // the length.
        auto whole = AudioClip::Load(dir.Root() + "/sounds/" + name + ".wav");
        ASSERT_NE(whole, nullptr);
        EXPECT_EQ(clip->samples(), whole->samples()) << name;
        EXPECT_EQ(AudioContent::LoadClip(store, std::string("sounds/") + name + ".wav"), clip) << "loaded once";
        int frames = 0;
        while (src->IsPlaying() && frames < 600) world.Step(Time::STEP), ++frames;
        int expected = 0;  // the first frame whose clock reaches the clip's end
        while (expected * Time::STEP + 1e-6 < whole->length()) ++expected;
        EXPECT_EQ(frames, expected) << name;
    }
    AudioClip* bad = AudioContent::LoadClip(store, "sounds/bad.wav");
    ASSERT_NE(bad, nullptr) << "a WAV header is enough to hand the clip back";
    src->PlayOneShot(bad, 1);
    world.Step(Time::STEP);
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_DOUBLE_EQ(bad->length(), 0);
    // Playing the clip, stepping the world and asking for its length all came before this count,
    // and together they left a single warning. The two good sounds added none.
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("AudioClip: cannot load")) << "said once, when first needed";
}
