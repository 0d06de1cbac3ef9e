// The backgrounds, the settings popup and the theme ticket, played through the real binary: a
// background bought with a rewarded advert in the chooser stays applied after a restart, the
// ticket on the flight unlocks one and starts the next level, and the settings switch the very
// next sound off (as the silent audio backend records it) while play stands still.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr const char* REWARDED = "SdkTestAds/Rewarded";
constexpr const char* CHOOSER = "CanvasSetting/PopupBackground";
constexpr const char* SETTING = "CanvasSetting/PopupSetting";
constexpr const char* TICKET = "CanvasMap/PopupVisitNewCountry/BtnTicket";
constexpr size_t PICTURE_BYTES = 432 * 768 * 3;  // one full background, three channels

json Full(Game& game) { return game.Send({{"cmd", "snapshot"}, {"path", "GameManager"}}); }
json Section(Game& game, const char* name) { return game.State()[name]; }
json Showing(Game& game) { return game.State()["ads"]["networks"]["mediation"]["showing"]; }
template <class Done> int Until(Game& game, Done done, int limit = 600) {
    for (int frames = 0; frames <= limit; ++frames) {
        if (done()) return frames;
        game.Step(1);
    }
    return -1;
}
json Button(const json& backgrounds, const std::string& id) {
    for (const json& b : backgrounds["chooser"]["buttons"])
        if (b["id"] == id) return b;
    return nullptr;
}
// Something started since the previous snapshot, and every voice of it started silent.
void ExpectAllMuted(const json& audio, const std::string& why) {
    ASSERT_FALSE(audio["started"].empty()) << why << ": no sound was asked for\n" << audio.dump();
    for (const json& v : audio["started"]) EXPECT_EQ(v["volume"], 0) << why << ": " << v.dump();
}
std::vector<int> Unlocked(const json& record) { return record["unlockedBackgrounds"].get<std::vector<int>>(); }

// Waits for a loaded rewarded advert, taps `path`, and watches the advert to its reward (or
// closes it early); the advert is gone when this returns.
void WatchRewarded(Game& game, const std::string& path, bool toTheEnd) {
    ASSERT_GE(Until(game, [&] { return game.State()["ads"]["networks"]["mediation"]["fullscreen"]["rewarded"]["loaded"].get<bool>(); }), 0)
        << "no rewarded advert loaded";
    Tap(game, path);
    json showing = Showing(game);
    ASSERT_FALSE(showing.is_null()) << "no advert after tapping " << path;
    EXPECT_EQ(showing["format"], "rewarded");
    if (toTheEnd) ASSERT_GE(Until(game, [&] { return Showing(game)["rewardEarned"].get<bool>(); }, 400), 0);
    else game.Step(30);
    Tap(game, std::string(REWARDED) + "/BtnClose");
    game.Step(3);
    ASSERT_TRUE(Showing(game).is_null());
}

// The first `flags` curated flags drawn and the next one to play: past the tutorials, and no
// achievement falls due with the next win.
json Record(int flags) {
    json lib = json::object();
    for (int i = 0; i < flags; ++i) {
        std::string name = CuratedCountry(i);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
        lib[name] = 1;
    }
    return {{"level", flags}, {"maxLevel", flags}, {"countryLib", lib}};
}
}  // namespace

TEST(BackgroundsDrive, ABackgroundBoughtInTheChooserIsAppliedSavedAndStillAppliedAfterARestart) {
    fs::path dir = FreshDir("backgrounds-chooser");
    WriteRecord(dir, Record(6));
    {
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        game.Step(60);
        json bg = Section(game, "backgrounds");
        EXPECT_EQ(bg["current"], "Deafult");
        EXPECT_EQ(bg["loadedBytes"], PICTURE_BYTES) << "the one in use holds its picture, no other";
        Tap(game, "Canvas/BtnBackground");
        bg = Section(game, "backgrounds");
        ASSERT_TRUE(bg["chooser"]["shown"].get<bool>());
        EXPECT_EQ(Button(bg, "Deafult")["useIcon"], true);
        EXPECT_EQ(Button(bg, "Japan")["adIcon"], true);

        // Closed early: nothing changes.
        WatchRewarded(game, std::string(CHOOSER) + "/Board/Grid/USA", false);
        bg = Section(game, "backgrounds");
        EXPECT_EQ(bg["current"], "Deafult");
        EXPECT_EQ(Button(bg, "USA")["adIcon"], true);

        WatchRewarded(game, std::string(CHOOSER) + "/Board/Grid/Japan", true);
        json state = game.State();
        bg = state["backgrounds"];
        EXPECT_EQ(bg["current"], "Japan");
        EXPECT_EQ(Button(bg, "Japan")["useIcon"], true);
        EXPECT_EQ(Button(bg, "Japan")["adIcon"], false);
        EXPECT_EQ(Button(bg, "Deafult")["useIcon"], false);
        EXPECT_EQ(state["record"]["backgroundId"], 1);
        EXPECT_EQ(Unlocked(state["record"]), (std::vector<int>{0, 1}));
        EXPECT_EQ(bg["loadedBytes"], PICTURE_BYTES) << "the sky's picture went when Japan's came";
        json view = game.Send({{"cmd", "snapshot"}, {"path", "BackgroundManager/Japan"}})["object"];
        EXPECT_TRUE(view["activeInHierarchy"].get<bool>());
        EXPECT_NE(view["components"]["SpriteRenderer"]["sprite"].get<std::string>().find("backgrounds/Japan.png"), std::string::npos);
        EXPECT_EQ(view["components"]["SpriteRenderer"]["alpha"], 1) << "a full-alpha tint over an opaque picture: drawn unblended";
        Tap(game, std::string(CHOOSER) + "/Board/BtnClose");
        EXPECT_FALSE(Section(game, "backgrounds")["chooser"]["shown"].get<bool>());
        EXPECT_EQ(game.proc.Quit(), 0);
    }
    json saved = SavedRecord(dir);
    EXPECT_EQ(saved["backgroundId"], 1);
    EXPECT_EQ(Unlocked(saved), (std::vector<int>{0, 1}));

    Game again(dir);
    ASSERT_TRUE(again.proc.running());
    again.Step(10);
    json bg = Section(again, "backgrounds");
    EXPECT_EQ(bg["current"], "Japan") << "applied again after the restart";
    for (const json& b : bg["list"]) EXPECT_EQ(b["shown"], b["id"] == "Japan") << b["id"];
    EXPECT_EQ(Unlocked(again.State()["record"]), (std::vector<int>{0, 1}));
    EXPECT_EQ(again.proc.Quit(), 0);
    fs::remove_all(dir);
}

TEST(BackgroundsDrive, TheTicketOnTheFlightUnlocksItsBackgroundAndStartsTheNextLevel) {
    fs::path dir = FreshDir("backgrounds-ticket");
    WriteRecord(dir, Record(6));
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    ASSERT_EQ(FinishLastElement(game, false), "Win");
    ASSERT_GE(FramesUntil(game, [](const json& g) { return g["flow"]["view"] == "Map"; }, 60 * 12), 0);
    ASSERT_GE(Until(game, [&] { return game.State()["map"]["visit"]["shown"].get<bool>(); }, 60 * 5), 0);
    json bg = Section(game, "backgrounds");
    ASSERT_TRUE(bg["ticket"]["shown"].get<bool>());
    ASSERT_TRUE(bg["ticket"]["offered"].is_string()) << "level 7 with every country locked: a ticket is offered";
    std::string offered = bg["ticket"]["offered"];
    EXPECT_NE(offered, "Deafult");
    ASSERT_GE(Until(game, [&] { return Section(game, "backgrounds")["ticket"]["alpha"].get<double>() >= 1; }, 120), 0);
    EXPECT_TRUE(Section(game, "backgrounds")["ticket"]["usable"].get<bool>());
    Shot(game, "backgrounds_ticket_button");

    WatchRewarded(game, TICKET, true);
    ASSERT_GE(FramesUntil(game, [](const json& g) { return g["playState"] == "Playing"; }, 120), 0) << "the next level starts";
    json state = game.State();
    EXPECT_EQ(state["game"]["flow"]["view"], "Gameplay");
    EXPECT_EQ(state["backgrounds"]["current"], offered);
    EXPECT_EQ(state["backgrounds"]["showCount"], 0);
    std::vector<int> unlocked = Unlocked(state["record"]);
    EXPECT_EQ(unlocked.size(), 2u);
    EXPECT_EQ(state["record"]["level"], 7);
    EXPECT_EQ(game.proc.Quit(), 0);
    EXPECT_EQ(Unlocked(SavedRecord(dir)), unlocked);
    fs::remove_all(dir);
}

TEST(BackgroundsDrive, SettingsPausePlayAndTheirSwitchesMuteTheVeryNextSound) {
    fs::path dir = FreshDir("backgrounds-settings");
    WriteRecord(dir, Record(6));
    {
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        game.Step(60);
        Section(game, "audio");  // what started so far
        Tap(game, "Canvas/BtnSetting");
        json full = Full(game);
        ASSERT_TRUE(full["state"]["backgrounds"]["setting"]["shown"].get<bool>());
        EXPECT_EQ(full["timeScale"], 0);
        json audio = full["state"]["audio"];
        ASSERT_EQ(audio["backend"], "silent");
        ASSERT_EQ(audio["started"].size(), 1u) << audio.dump();
        EXPECT_EQ(audio["started"][0]["clip"], "button_click");
        EXPECT_EQ(audio["started"][0]["volume"], 1) << "with Sound on the settings button clicks";
        double frozen = full["time"];
        game.Step(60);
        full = Full(game);
        EXPECT_EQ(full["time"], frozen) << "the game clock stands while the settings are up";
        EXPECT_GT(full["unscaledTime"].get<double>(), frozen);
        EXPECT_NEAR(full["state"]["backgrounds"]["setting"]["boardScale"].get<double>(), 1, 1e-3) << "grown on the real clock";
        Shot(game, "settings_popup");

        const std::string rows = std::string(SETTING) + "/SettingBoard/";
        Tap(game, rows + "RowSound/BtnSound");
        audio = Section(game, "audio");  // the switch's own click came before the switch
        EXPECT_EQ(audio["settings"]["Sound"], false);
        EXPECT_EQ(SavedRecord(dir)["dicSetting"]["Sound"], false) << "saved at once";

        Tap(game, rows + "RowMusic/BtnMusic");
        audio = Section(game, "audio");
        ExpectAllMuted(audio, "the very next sound after Sound went off");
        EXPECT_EQ(audio["settings"]["Music"], false);
        for (const json& v : audio["playing"])
            if (v["loop"].get<bool>()) EXPECT_EQ(v["volume"], 0) << v["clip"] << " is muted at once";

        Tap(game, rows + "BtnClose");
        EXPECT_EQ(Full(game)["timeScale"], 0) << "paused until the board has shrunk";
        game.Step(30);
        full = Full(game);
        EXPECT_FALSE(full["state"]["backgrounds"]["setting"]["shown"].get<bool>());
        EXPECT_EQ(full["timeScale"], 1);
        frozen = full["time"];
        game.Step(30);
        EXPECT_GT(Full(game)["time"].get<double>(), frozen) << "play runs again";
        EXPECT_EQ(game.proc.Quit(), 0);
    }
    EXPECT_EQ(SavedRecord(dir)["dicSetting"]["Sound"], false);
    EXPECT_EQ(SavedRecord(dir)["dicSetting"]["Music"], false);
    EXPECT_EQ(SavedRecord(dir)["dicSetting"]["Vibration"], true);

    // After a restart the switches read as saved, the music starts muted and a tap is silent
    // until Sound is on again.
    Game again(dir);
    ASSERT_TRUE(again.proc.running());
    again.Step(60);
    Section(again, "audio");
    Tap(again, "Canvas/BtnBackground");
    json audio = Section(again, "audio");
    ExpectAllMuted(audio, "Sound stays off after the restart");
    for (const json& v : audio["playing"])
        if (v["loop"].get<bool>()) EXPECT_EQ(v["volume"], 0) << v["clip"];
    Tap(again, std::string(CHOOSER) + "/Board/BtnClose");
    Tap(again, "Canvas/BtnSetting");
    json setting = Section(again, "backgrounds")["setting"];
    EXPECT_EQ(setting["buttons"]["Sound"]["sprite"], "ui/toggle_off.png");
    EXPECT_EQ(setting["buttons"]["Vibration"]["sprite"], "ui/toggle_on.png");
    Tap(again, std::string(SETTING) + "/SettingBoard/RowSound/BtnSound");
    Section(again, "audio");
    Tap(again, std::string(SETTING) + "/SettingBoard/BtnClose");
    audio = Section(again, "audio");
    ASSERT_FALSE(audio["started"].empty()) << audio.dump();
    EXPECT_EQ(audio["started"][0]["clip"], "button_click");
    EXPECT_EQ(audio["started"][0]["volume"], 1) << "Sound on again: the very next click sounds";
    EXPECT_EQ(again.proc.Quit(), 0);
    fs::remove_all(dir);
}
