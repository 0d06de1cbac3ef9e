// The settings popup: each switch flips its setting in the record, saves it, tells the music at
// once and vibrates as the switch comes on; the popup pauses play from the moment it opens until
// its board has shrunk away, growing and shrinking on the real clock, with the banners beside it.
#include "tests/game/progression/backgrounds/BackgroundsFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameEvents.h"
#include "game/progression/backgrounds/ButtonSetting.h"
#include "game/progression/backgrounds/PopupSetting.h"
#include "game/services/IBanners.h"
#include "game/toolkit/audio/BackgroundMusic.h"
#include "game/toolkit/audio/Vibration.h"
#include "game/toolkit/audio/Vibrator.h"

namespace {
struct RecordingBanners : IBanners {
    // One list for all kinds of banner, so the tests can check the order of calls between kinds as
    // well as the calls themselves.
    std::vector<std::string> calls;
    Provide<IBanners> provide{this};
    void SetBannerVisible(bool v) override { calls.push_back(std::string("banner ") + (v ? "on" : "off")); }
    void SetMrecVisible(bool v, MrecPosition p) override {
        // The position is written when hiding too, hence entries such as "mrec off bottom".
        calls.push_back(std::string("mrec ") + (v ? "on" : "off") + (p == MrecPosition::Bottom ? " bottom" : " top"));
    }
    void SetCustomBannerVisible(bool v) override { calls.push_back(std::string("custom ") + (v ? "on" : "off")); }
    void SetNetworkMrecVisible(bool v) override { calls.push_back(std::string("network mrec ") + (v ? "on" : "off")); }
};
}  // namespace

class SettingsTest : public BackgroundsTest {
protected:
    void SetUp() override {
        BackgroundsTest::SetUp();
        // A counting vibrator lets the tests read how often a tap vibrated through
        // Vibration::count(). The count is shared by the whole program, so it is reset both here
        // and in TearDown.
        Vibration::SetVibrator(Vibrator::CreateCounting());
        Vibration::ResetCount();
        // Both sprites have the same picture, and the tests tell them apart by identity, so they
        // must stay two separate objects.
        on = Sprite::Create(Texture::White(), Rect(0, 0, 1, 1), {0.5f, 0.5f}, 100);
        off = Sprite::Create(Texture::White(), Rect(0, 0, 1, 1), {0.5f, 0.5f}, 100);
    }
    void TearDown() override {
        Vibration::ResetCount();
        BackgroundsTest::TearDown();
    }
    ButtonSetting* Switch(SettingKey key) {
        GameObject* g = GameObject::Create(std::string("Btn") + std::string(ToString(key)));
        // Kept inactive until the key and sprites are set, because the switch reads them once it
        // wakes and starts.
        g->SetActive(false);
        g->AddComponent<Image>();
        auto* b = g->AddComponent<ButtonSetting>();
        b->key = key;
        b->sprOn = on;
        b->sprOff = off;
        g->SetActive(true);
        Step();  // it starts
        return b;
    }
    // at() throws on a missing key where operator[] would add one, so reading a setting cannot
    // alter the record.
    bool Setting(SettingKey key) const { return Record().dicSetting->at(key); }
    SpritePtr on, off;
};

TEST_F(SettingsTest, ASwitchShowsTheRecordsValueWhenItStarts) {
    (*Record().dicSetting)[SettingKey::Music] = false;
    // Music was turned off in the record before this switch was made, and Sound keeps the fresh
    // record's value, on. One switch of each kind shows that the picture follows the record and is
    // not fixed.
    ButtonSetting* music = Switch(SettingKey::Music);
    ButtonSetting* sound = Switch(SettingKey::Sound);
    EXPECT_EQ(music->img->sprite, off);
    EXPECT_EQ(sound->img->sprite, on);
}

TEST_F(SettingsTest, EachSwitchFlipsOnlyItsSettingSavesItAndVibratesAsItComesOn) {
    struct Case {
        SettingKey key;
        bool vibrationOn;      // the Vibration setting before the tap that turns `key` back on
        int vibrationsOnAgain;
    };
    // Sound vibrates on coming back on if Vibration is on (1) and stays still if it is off (0).
    // The last row expects 1 because the tap itself turns Vibration on: the new value must be in
    // the record before the vibration is asked for.
    const Case cases[] = {{SettingKey::Sound, true, 1}, {SettingKey::Sound, false, 0}, {SettingKey::Music, true, 1},
                          {SettingKey::Vibration, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.key)) + (c.vibrationOn ? " with vibration on" : " with vibration off"));
        // The second row leaves Vibration off in its record. Without a new one, the next row's
        // check that the other settings are still on would fail.
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();
        ButtonSetting* b = Switch(c.key);
        // Made anew for each case, so the click count below starts from zero.
        Events events;
        b->OnCLick();  // off
        EXPECT_FALSE(Setting(c.key));
        EXPECT_EQ(b->img->sprite, off);
        for (SettingKey other : {SettingKey::Sound, SettingKey::Music, SettingKey::Vibration})
            if (other != c.key) EXPECT_TRUE(Setting(other)) << ToString(other);
        // The file keys settings by name, unlike background ids, which are saved as numbers.
        EXPECT_EQ(Saved()["dicSetting"][std::string(ToString(c.key))], false);
        EXPECT_EQ(events.Count("click button_setting_" + std::string(ToString(c.key))), 1);

        // Skipped for the Vibration row, where the first tap has already turned that setting off.
        if (c.key != SettingKey::Vibration) (*Record().dicSetting)[SettingKey::Vibration] = c.vibrationOn;
        // Drops whatever the tap that turned the switch off may have counted, so the check below
        // covers the second tap alone.
        Vibration::ResetCount();
        b->OnCLick();  // on again
        EXPECT_TRUE(Setting(c.key));
        EXPECT_EQ(b->img->sprite, on);
        EXPECT_EQ(Saved()["dicSetting"][std::string(ToString(c.key))], true);
        EXPECT_EQ(Vibration::count(), c.vibrationsOnAgain);
        DestroyImmediate(b->gameObject);
    }
}

TEST_F(SettingsTest, TheMusicSwitchMutesBothTracksAtOnce) {
    GameObject* g = GameObject::Create("Music");
    g->SetActive(false);
    auto* normal = GameObject::Create("MusicNormal", g->transform)->AddComponent<AudioSource>();
    auto* victory = GameObject::Create("MusicVictory", g->transform)->AddComponent<AudioSource>();
    auto* music = g->AddComponent<BackgroundMusic>();
    // Both sources are attached while the object is inactive, so the music has them when it wakes.
    music->audioNormal = normal;
    music->audioVictory = victory;
    g->SetActive(true);
    Step();
    ButtonSetting* b = Switch(SettingKey::Music);
    ASSERT_FALSE(normal->mute());
    // No frame is stepped between the tap and the checks: the switch has to reach the music during
    // the tap, not at the next update.
    b->OnCLick();
    EXPECT_TRUE(normal->mute());
    EXPECT_TRUE(victory->mute());
    b->OnCLick();
    EXPECT_FALSE(normal->mute());
    EXPECT_FALSE(victory->mute());
}

// Builds the popup around a board but leaves it inactive, so each test decides when it opens. Time
// is moved with Real(), since the game clock stops while the popup is up.
class PopupSettingTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        GameObject* g = GameObject::Create("PopupSetting");
        g->SetActive(false);
        board = GameObject::Create("SettingBoard", g->transform)->transform;
        // The full scale is 0.9 and not 1, so a popup that grew to a fixed scale of 1 would be
        // caught.
        board->SetLocalScale({0.9f, 0.9f, 1});
        popup = g->AddComponent<PopupSetting>();
        popup->settingBoard = board;
        popup->popupScale = {0.5f, 0.5f, 1};
        // The waits in the test below are picked around this value: at 0.15 the board is still
        // shrinking, and by 0.45 in all it has gone.
        popup->doSpeed = 0.3f;
    }
    // Real time passes while the game clock may stand still.
    void Real(double seconds) { world.Advance(seconds); }
    RecordingBanners banners;
    Transform* board = nullptr;
    PopupSetting* popup = nullptr;
};

TEST_F(PopupSettingTest, PlayStaysPausedUntilTheBoardHasShrunkAway) {
    Events events;
    popup->gameObject->SetActive(true);
    // Checked before any time passes: the pause, the event, the banners and the small starting
    // scale all belong to the activation itself.
    EXPECT_EQ(Time::timeScale, 0) << "opening pauses play";
    EXPECT_EQ(events.Count("appear popup_setting"), 1);
    EXPECT_EQ(banners.calls, (std::vector<std::string>{"mrec on bottom", "custom on"}));
    EXPECT_FLOAT_EQ(board->localScale().x, 0.5f);
    Real(0.5);  // grows on the real clock although the game clock stands
    EXPECT_FLOAT_EQ(board->localScale().x, 0.9f);
    float gameTime = Time::time;
    Real(2);
    EXPECT_FLOAT_EQ(Time::time, gameTime) << "the game clock is frozen while it is up";

    banners.calls.clear();
    popup->TurnOff();
    // The banners go as soon as closing begins, while play stays paused until the shrink ends.
    EXPECT_EQ(banners.calls, (std::vector<std::string>{"mrec off bottom", "custom off"}));
    Real(0.15);
    EXPECT_EQ(Time::timeScale, 0) << "still shrinking";
    EXPECT_TRUE(popup->gameObject->activeSelf());
    popup->TurnOff();  // a second tap during the shrink changes nothing
    Real(0.3);
    EXPECT_FALSE(popup->gameObject->activeSelf());
    EXPECT_EQ(Time::timeScale, 1);
    // The shrink leaves the board small, so its full scale has to be put back. Otherwise the next
    // opening could take the small scale as the one to grow to.
    EXPECT_FLOAT_EQ(board->localScale().x, 0.9f) << "ready to grow again next time";
    Real(0.5);
    EXPECT_GT(Time::time, gameTime) << "play runs again";

    // Opened again, it grows from the same small scale to the same full one.
    popup->gameObject->SetActive(true);
    EXPECT_FLOAT_EQ(board->localScale().x, 0.5f);
    Real(0.5);
    EXPECT_FLOAT_EQ(board->localScale().x, 0.9f);
}

TEST_F(PopupSettingTest, HiddenByAnyMeansItPutsTheBannersAway) {
    popup->gameObject->SetActive(true);
    banners.calls.clear();
    // The object is switched off directly, without TurnOff and its shrink, so the banners must be
    // put away by the deactivation itself.
    popup->gameObject->SetActive(false);
    EXPECT_EQ(banners.calls, (std::vector<std::string>{"mrec off bottom", "custom off"}));
}
