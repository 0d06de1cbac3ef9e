// The real binary's start-up through the loading screen and its app-open advert, and the app-open
// advert on return from the background, on the stepped clock with the wall clock moved by hand.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr const char* APP_OPEN = "SdkTestAds/AppOpen";

bool Shown(Game& game, const std::string& path) {
    json s = game.Send({{"cmd", "snapshot"}, {"path", path}});
    return s["ok"].get<bool>() && s["object"]["activeInHierarchy"].get<bool>();
}
json Loading(Game& game) { return game.State()["loading"]; }

// Frames (5 at a time) until `done`, at most `seconds` of game time; false when it never held.
template <class Done>
bool StepUntil(Game& game, Done done, double seconds) {
    for (int f = 0; f <= int(seconds * 60); f += 5) {
        if (done()) return true;
        game.Step(5);
    }
    return done();
}

// The third network's app-open advert (it serves by default) is loaded, ready for a show.
bool AppOpenReady(Game& game) {
    json appOpen = game.State()["ads"]["networks"]["yandex"]["fullscreen"]["appOpen"];
    return appOpen.is_object() && appOpen["loaded"].get<bool>();
}

void Away(Game& game, double seconds) {
    ASSERT_TRUE(game.Send({{"cmd", "background"}})["ok"].get<bool>());
    ASSERT_TRUE(game.Send({{"cmd", "wallclock"}, {"advance", seconds}})["ok"].get<bool>());
    ASSERT_TRUE(game.Send({{"cmd", "foreground"}})["ok"].get<bool>());
    game.Step(2);
}

int Count(const fs::path& events, const std::string& name, const std::string& placement) {
    std::ifstream in(events);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        json e = json::parse(l);
        n += e["event"] == name && e["params"]["placement"] == placement;
    }
    return n;
}
}  // namespace

TEST(LoadingDrive, StartsThroughTheLoadingScreenAndItsAppOpenAdvertToTheFirstLevel) {
    fs::path dir = FreshDir("loading-start");
    Game game(dir, {}, FLAGTRAIL_EXE, true);
    ASSERT_TRUE(game.proc.running());
    game.Step(30);
    json loading = Loading(game);
    ASSERT_TRUE(loading["screen"].is_object()) << loading.dump();
    EXPECT_TRUE(loading["screen"]["shown"].get<bool>());
    EXPECT_EQ(loading["screen"]["text"], "Loading...");
    EXPECT_GT(loading["screen"]["progress"].get<double>(), 0);
    EXPECT_LT(loading["screen"]["progress"].get<double>(), 1);
    EXPECT_FALSE(loading["loadComplete"].get<bool>());
    EXPECT_EQ(game.State()["game"]["playState"], "Prepare") << "the level waits for the loading screen";
    // A tap before the bar is full does nothing.
    Tap(game, "CanvasLoading/PopupLoading/BtnPlay");
    EXPECT_FALSE(Loading(game)["loadComplete"].get<bool>());
    game.Step(60);
    EXPECT_TRUE(Shot(game, "loading_screen"));

    // The second network's app-open advert ends the bar early; the third network, serving by
    // default, shows its own advert over the loading screen.
    ASSERT_TRUE(StepUntil(game, [&] { return Shown(game, APP_OPEN); }, 9)) << Loading(game).dump();
    EXPECT_LT(game.State()["ads"]["networks"]["yandex"]["fullscreen"]["appOpen"]["counters"]["shown"], 2);
    loading = Loading(game);
    EXPECT_TRUE(loading["screen"]["shown"].get<bool>()) << "the loading screen waits behind the advert";
    EXPECT_TRUE(loading["screen"]["loadFinished"].get<bool>());
    EXPECT_FALSE(loading["loadComplete"].get<bool>());
    EXPECT_EQ(game.State()["game"]["playState"], "Prepare");
    game.Step(30);
    EXPECT_TRUE(Shot(game, "app_open_start"));
    game.Step(120);
    EXPECT_EQ(game.State()["game"]["playState"], "Prepare") << "the level waits for the advert";

    Tap(game, std::string(APP_OPEN) + "/BtnClose");
    ASSERT_TRUE(StepUntil(game, [&] { return game.State()["game"]["playState"] == "Playing"; }, 2));
    EXPECT_TRUE(Loading(game)["loadComplete"].get<bool>());
    EXPECT_FALSE(Shown(game, APP_OPEN));
    ASSERT_TRUE(StepUntil(game, [&] { return !Loading(game)["screen"]["shown"].get<bool>(); }, 1.5))
        << "the loading screen fades out in a second";
    EXPECT_EQ(game.proc.Quit(), 0);
    EXPECT_EQ(Count(dir / "data" / "analytics.jsonl", "aoa_show_success", "loading"), 1);
    fs::remove_all(dir);
}

TEST(LoadingDrive, WithoutAnAppOpenAdvertTheLevelStartsAtTheBarsEnd) {
    fs::path dir = FreshDir("loading-no-advert");
    std::ofstream(dir / "data" / "services.json")
        << R"({"networks": {"admob": {"appOpen": {"fill": 0}}, "yandex": {"appOpen": {"fill": 0}}}})";
    Game game(dir, {}, FLAGTRAIL_EXE, true);
    ASSERT_TRUE(game.proc.running());
    // 7.5 s of bar: still loading just before its end, playing just after.
    game.Send({{"cmd", "step"}, {"seconds", 7.4}});
    EXPECT_FALSE(Loading(game)["loadComplete"].get<bool>());
    EXPECT_EQ(game.State()["game"]["playState"], "Prepare");
    game.Send({{"cmd", "step"}, {"seconds", 0.2}});
    EXPECT_TRUE(Loading(game)["loadComplete"].get<bool>());
    EXPECT_FALSE(Shown(game, APP_OPEN));
    ASSERT_TRUE(StepUntil(game, [&] { return game.State()["game"]["playState"] == "Playing"; }, 1));
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

TEST(LoadingDrive, BackAfterMoreThanFiveSecondsAwayShowsAnAppOpenAdvert) {
    fs::path dir = FreshDir("loading-background");
    Game game(dir, {}, FLAGTRAIL_EXE, true);
    ASSERT_TRUE(game.proc.running());
    ASSERT_TRUE(StepUntil(game, [&] { return Shown(game, APP_OPEN); }, 9));
    Tap(game, std::string(APP_OPEN) + "/BtnClose");
    ASSERT_TRUE(StepUntil(game, [&] { return game.State()["game"]["playState"] == "Playing"; }, 2));
    ASSERT_TRUE(StepUntil(game, [&] { return AppOpenReady(game); }, 10)) << "the app-open advert never loaded again";

    // Under five seconds of wall clock away: nothing. (The wall clock here is the real one moved
    // on, so the exact boundary is the unit tests'.)
    Away(game, 4.5);
    EXPECT_FALSE(Shown(game, APP_OPEN));
    EXPECT_EQ(game.State()["game"]["playState"], "Playing");

    // Six: the advert, over the level, until it is closed.
    Away(game, 6);
    ASSERT_TRUE(Shown(game, APP_OPEN)) << game.State()["ads"].dump();
    EXPECT_TRUE(Shot(game, "app_open_back"));
    Tap(game, std::string(APP_OPEN) + "/BtnClose");
    game.Step(2);
    EXPECT_FALSE(Shown(game, APP_OPEN));
    EXPECT_EQ(game.State()["game"]["playState"], "Playing");
    EXPECT_EQ(game.proc.Quit(), 0);
    EXPECT_EQ(Count(dir / "data" / "analytics.jsonl", "aoa_show_success", "background_resume"), 1);
    fs::remove_all(dir);
}

TEST(LoadingDrive, WithoutTheLoadingScreenNoAppOpenAdvertOnReturn) {
    fs::path dir = FreshDir("loading-skipped");
    Game game(dir);  // --no-loading
    ASSERT_TRUE(game.proc.running());
    game.Step(2);
    EXPECT_EQ(game.State()["game"]["playState"], "Playing") << "the level starts at once";
    EXPECT_FALSE(Loading(game)["screen"]["shown"].get<bool>());
    ASSERT_TRUE(StepUntil(game, [&] { return AppOpenReady(game); }, 10));
    game.State();  // the log so far
    Away(game, 6);
    EXPECT_FALSE(Shown(game, APP_OPEN));
    json log = game.Send({{"cmd", "snapshot"}, {"path", "GameManager"}})["log"];
    EXPECT_NE(std::find(log.begin(), log.end(), "error: Dont show app open on loading"), log.end()) << log.dump();
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}
