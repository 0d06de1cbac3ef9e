// The adverts of the real flagtrail binary through drive mode, as a player meets them: an
// interstitial after a loss closed through its close button, a rewarded hint watched to its reward
// and one closed early, the failure panels, the no-internet popup and the watch-ads suggestion,
// with a screenshot of each to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/game/ads/LoopbackHttpServer.h"
#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr const char* INTERSTITIAL = "SdkTestAds/Interstitial";
constexpr const char* REWARDED = "SdkTestAds/Rewarded";

json Mediation(Game& game) { return game.State()["ads"]["networks"]["mediation"]; }
json Showing(Game& game) { return Mediation(game)["showing"]; }
bool Shown(Game& game, const std::string& path) {
    json o = game.Send({{"cmd", "snapshot"}, {"path", path}});
    return o["ok"].get<bool>() && o["object"]["activeInHierarchy"].get<bool>();
}
// A line of the log since the last snapshot contains `text`.
bool LogHas(Game& game, const std::string& text) {
    json answer = game.Send({{"cmd", "snapshot"}, {"path", "FirebaseManager/RemoteConfigManager"}});
    for (const json& line : answer["log"])
        if (line.get<std::string>().find(text) != std::string::npos) return true;
    return false;
}
// Frames until `done()`, at most `limit`; -1 when it never held.
template <class Done> int Until(Game& game, Done done, int limit = 600) {
    for (int frames = 0; frames <= limit; ++frames) {
        if (done()) return frames;
        game.Step(1);
    }
    return -1;
}

// A record of `flags` flags drawn, the level after them to play, and whatever else is given.
json Record(int flags, json more = json::object()) {
    json lib = json::object();
    for (int i = 0; i < flags; ++i) {
        std::string name = CuratedCountry(i);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
        lib[name] = 1;
    }
    json r = {{"level", flags}, {"maxLevel", flags}, {"countryLib", lib}};
    r.update(more);
    return r;
}

void WriteRemoteValues(const fs::path& dir, const json& values) {
    std::ofstream(dir / "data" / "remote_config.json") << values.dump();
}

// The hint button of a record with no free hint left asks for a rewarded advert.
void AskForAHint(Game& game) {
    ASSERT_GE(Until(game, [&] { return Mediation(game)["fullscreen"]["rewarded"]["loaded"].get<bool>(); }), 0)
        << "no rewarded advert loaded";
    Tap(game, "Canvas/BtnHint");
}
}  // namespace

// A loss: the lose popup, then (pacing allowing) the ad break and an interstitial; the level
// restarts only once the advert's close button is tapped.
TEST(AdsDrive, LossIsFollowedByAnInterstitialClosedThroughItsCloseButton) {
    fs::path dir = FreshDir("ads-loss");
    WriteRecord(dir, Record(1));
    WriteRemoteValues(dir, {{"min_session_seconds_to_show_ads", 0}, {"first_time_user_intertistial_interval", 0}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    ASSERT_EQ(FinishLastElement(game, true), "Lose");

    ASSERT_GE(Until(game, [&] { return Shown(game, "CanvasAds/PopupAdbreak"); }, 300), 0) << "no ad break after the loss";
    game.Step(4);
    ASSERT_TRUE(Shot(game, "ads_adbreak"));
    ASSERT_GE(Until(game, [&] { return !Showing(game).is_null(); }, 30), 0) << "no interstitial after the ad break";
    json showing = Showing(game);
    EXPECT_EQ(showing["format"], "interstitial");
    EXPECT_EQ(showing["placement"], "restart_level");
    EXPECT_EQ(showing["path"], INTERSTITIAL);
    game.Step(30);
    ASSERT_TRUE(Shot(game, "ads_interstitial"));
    game.Step(120);
    EXPECT_EQ(game.State()["game"]["playState"], "Lose") << "the level waits for the advert";

    Tap(game, std::string(INTERSTITIAL) + "/BtnClose");
    ASSERT_GE(FramesUntil(game, [](const json& g) { return g["playState"] == "Playing"; }, 30), 0)
        << "the level restarts once the advert has closed";
    EXPECT_TRUE(Showing(game).is_null());
    EXPECT_FALSE(Shown(game, "CanvasAds/PopupAdbreak"));
    EXPECT_FALSE(Shown(game, INTERSTITIAL));
    json ads = game.State()["ads"];
    EXPECT_EQ(ads["networks"]["mediation"]["fullscreen"]["interstitial"]["counters"]["closed"], 1);
    EXPECT_EQ(ads["manager"]["totalIntertistial"], 1);
    EXPECT_EQ(game.proc.Quit(), 0);
    EXPECT_EQ(SavedRecord(dir)["totalIntertistial"], 1) << "counted and saved as the advert started";
    fs::remove_all(dir);
}

// With no free hint left, the hint button plays a rewarded advert: the reminder shows the flag only
// once the countdown has paid.
TEST(AdsDrive, RewardedHintWatchedToItsReward) {
    fs::path dir = FreshDir("ads-hint");
    WriteRecord(dir, Record(4, {{"freeHintCount", 0}}));
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(30);
    AskForAHint(game);
    json showing = Showing(game);
    ASSERT_FALSE(showing.is_null());
    EXPECT_EQ(showing["format"], "rewarded");
    EXPECT_EQ(showing["path"], REWARDED);
    game.Step(120);
    json view = game.Send({{"cmd", "snapshot"}, {"path", REWARDED}})["object"]["components"]["TestAdView"];
    EXPECT_EQ(view["countdown"], "REWARD IN 3");
    ASSERT_TRUE(Shot(game, "ads_rewarded_countdown"));
    EXPECT_FALSE(game.State()["game"]["flow"]["remember"].get<bool>()) << "nothing before the reward";

    ASSERT_GE(Until(game, [&] { return Showing(game)["rewardEarned"].get<bool>(); }, 200), 0);
    game.Step(2);
    EXPECT_TRUE(game.State()["game"]["flow"]["remember"].get<bool>()) << "the hint came with the reward";
    Tap(game, std::string(REWARDED) + "/BtnClose");
    game.Step(5);
    EXPECT_TRUE(Showing(game).is_null());
    json state = game.State();
    EXPECT_EQ(state["record"]["freeHintCount"], 0);
    EXPECT_EQ(state["record"]["totalRewarded"], 1);
    EXPECT_EQ(state["ads"]["networks"]["mediation"]["fullscreen"]["rewarded"]["counters"]["rewarded"], 1);
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

TEST(AdsDrive, RewardedAdvertClosedEarlyPaysNothing) {
    fs::path dir = FreshDir("ads-early");
    WriteRecord(dir, Record(4, {{"freeHintCount", 0}}));
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(30);
    AskForAHint(game);
    ASSERT_EQ(Showing(game)["format"], "rewarded");
    game.Step(120);
    Tap(game, std::string(REWARDED) + "/BtnClose");
    game.Step(60 * 6);
    json state = game.State();
    EXPECT_TRUE(state["ads"]["networks"]["mediation"]["showing"].is_null());
    EXPECT_FALSE(state["game"]["flow"]["remember"].get<bool>());
    EXPECT_FALSE(state["game"]["flow"]["flagDemo"].get<bool>());
    json counters = state["ads"]["networks"]["mediation"]["fullscreen"]["rewarded"]["counters"];
    EXPECT_EQ(counters["rewarded"], 0);
    EXPECT_EQ(counters["closed"], 1);
    EXPECT_EQ(state["record"]["totalRewarded"], 1) << "counted as started, though it paid nothing";
    EXPECT_EQ(state["game"]["playState"], "Playing");
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// A rewarded advert that cannot be shown: offline the no-internet panel, online with nothing loaded
// the no-advert panel; each closes through its OK button.
TEST(AdsDrive, FailurePanelsExplainARewardedAdvertThatCannotShow) {
    struct Case {
        const char* name;
        json services;  // through the drive command, before the network has loaded anything
        const char* panel;
    } cases[] = {
        {"no_wifi", {{"reachable", false}}, "CanvasAds/NoRewardGroup/PanelNoWifi"},
        {"no_ads", {{"networks", {{"mediation", {{"rewarded", {{"fill", 0.0}}}}}}}}, "CanvasAds/NoRewardGroup/PanelNoAds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = FreshDir(std::string("ads-panel-") + c.name);
        WriteRecord(dir, Record(4, {{"freeHintCount", 0}}));
        WriteRemoteValues(dir, {{"allow_play_no_internet", true}});  // no no-internet popup over the game
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        // The remote values first: offline the fetch would fail and keep the defaults.
        ASSERT_GE(Until(game, [&] { return LogHas(game, "Remote configuration fetched"); }), 0);
        json answer = game.Send({{"cmd", "services"}, {"set", c.services}});
        ASSERT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        game.Step(60 * 4);
        EXPECT_FALSE(Mediation(game)["fullscreen"]["rewarded"]["loaded"].get<bool>());
        Tap(game, "Canvas/BtnHint");
        EXPECT_TRUE(Showing(game).is_null());
        EXPECT_TRUE(Shown(game, c.panel));
        game.Step(30);
        ASSERT_TRUE(Shot(game, std::string("ads_panel_") + c.name));
        Tap(game, std::string(c.panel) + "/BtnClose");
        game.Step(30);
        EXPECT_FALSE(Shown(game, "CanvasAds/NoRewardGroup"));
        json state = game.State();
        EXPECT_FALSE(state["game"]["flow"]["remember"].get<bool>()) << "no hint without an advert";
        EXPECT_EQ(state["record"]["totalRewarded"], 0);
        EXPECT_EQ(game.proc.Quit(), 0);
        fs::remove_all(dir);
    }
}

// The game's own advert popups that are not in the tests above: the no-internet popup (on the next
// frame offline, gone on the next frame online) and the watch-ads suggestion at the third loss of
// the run.
TEST(AdsDrive, NoInternetPopupAndWatchAdsSuggestion) {
    fs::path dir = FreshDir("ads-popups");
    WriteRecord(dir, Record(1));
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(30);
    ASSERT_TRUE(game.Send({{"cmd", "services"}, {"set", {{"reachable", false}}}})["ok"].get<bool>());
    EXPECT_FALSE(Shown(game, "CanvasAds/PopupNoInternet"));
    game.Step(1);
    EXPECT_TRUE(Shown(game, "CanvasAds/PopupNoInternet")) << "on the next frame";
    EXPECT_FALSE(game.State()["ads"]["reachable"].get<bool>());
    ASSERT_TRUE(Shot(game, "ads_no_internet"));
    ASSERT_TRUE(game.Send({{"cmd", "services"}, {"set", {{"reachable", true}}}})["ok"].get<bool>());
    game.Step(1);
    EXPECT_FALSE(Shown(game, "CanvasAds/PopupNoInternet"));

    for (int loss = 1; loss <= 2; ++loss) {
        ASSERT_EQ(FinishLastElement(game, true), "Lose");
        ASSERT_GE(FramesUntil(game, [](const json& g) { return g["playState"] == "Playing"; }, 300), 0);
        EXPECT_FALSE(Shown(game, "CanvasAds/PopupSuggetWatchAds")) << "loss " << loss;
    }
    ASSERT_EQ(FinishLastElement(game, true), "Lose");
    ASSERT_GE(Until(game, [&] { return Shown(game, "CanvasAds/PopupSuggetWatchAds"); }, 300), 0)
        << "the third loss in a row suggests a hint";
    game.Step(40);
    ASSERT_TRUE(Shot(game, "ads_suggestion"));
    EXPECT_TRUE(Showing(game).is_null()) << "instead of an interstitial";
    Tap(game, "CanvasAds/PopupSuggetWatchAds/SuggetBoard/BtnClose");
    game.Step(30);
    EXPECT_FALSE(Shown(game, "CanvasAds/PopupSuggetWatchAds"));
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// Autoplay closes the interstitials that open between levels through their close buttons and
// reports how many it closed.
TEST(AdsDrive, AutoplayClosesTheAdvertsThatOpenAndReportsThem) {
    fs::path dir = FreshDir("ads-autoplay");
    WriteRemoteValues(dir, {{"min_session_seconds_to_show_ads", 0},
                            {"first_time_user_intertistial_interval", 0},
                            {"min_level_to_show_ads", 0}});
    std::string cmd = std::string("'") + FLAGTRAIL_EXE + "' --headless --autoplay 3 --data-dir '" +
                      (dir / "data").string() + "' > '" + (dir / "out.txt").string() + "' 2> '" +
                      (dir / "stderr.txt").string() + "'";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    json summary = ReadJson(dir / "out.txt");
    EXPECT_TRUE(summary["ok"].get<bool>()) << summary.dump();
    EXPECT_EQ(summary["won"], 3);
    ASSERT_TRUE(summary["adverts"].is_number()) << summary.dump();
    std::ifstream err(dir / "stderr.txt");
    std::string logText((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    const std::string closing = "autoplay: closing the advert SdkTestAds/";
    int closings = 0;
    for (size_t at = logText.find(closing); at != std::string::npos; at = logText.find(closing, at + 1)) ++closings;
    EXPECT_GE(summary["adverts"].get<int>(), 1) << "an interstitial opened after a win";
    EXPECT_EQ(summary["adverts"], closings);
    // The interstitials, and the start-up app-open advert over the loading screen.
    EXPECT_EQ(SavedRecord(dir)["totalIntertistial"].get<int>() + 1, summary["adverts"].get<int>());
    EXPECT_NE(logText.find(closing + "AppOpen"), std::string::npos);
    fs::remove_all(dir);
}

// --remote-config URL: the remote values come from that server instead of the data folder's file.
TEST(AdsDrive, RemoteConfigUrlFromTheCommandLine) {
    adstest::LoopbackHttpServer server(R"({"min_session_seconds_to_show_ads": 12, "min_level_to_show_ads": 2.7})");
    ASSERT_TRUE(server.listening());
    fs::path dir = FreshDir("ads-remote-url");
    WriteRemoteValues(dir, {{"min_session_seconds_to_show_ads", 50}});  // the URL wins over the file
    Game game(dir, {"--remote-config", server.Url()});
    ASSERT_TRUE(game.proc.running());
    ASSERT_GE(Until(game, [&] { return LogHas(game, "Remote configuration fetched"); }), 0);
    game.Step(1);
    json manager = game.State()["ads"]["manager"];
    EXPECT_EQ(manager["minSessionSeconds"], 12);
    EXPECT_EQ(manager["minLevel"], 2) << "a whole number, truncated";
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}
