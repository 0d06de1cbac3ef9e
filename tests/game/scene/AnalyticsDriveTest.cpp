// The real flagtrail binary reporting what the player does: a loss with its interstitial, a hint
// through a rewarded advert, a win and the flight to the next level, every analytics and
// attribution line checked against a table; the drive snapshot's analytics section; the tracker
// across runs on the wall clock and an app update; the debug overlay and the review dialog in
// screenshots; flagtrail --events.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "tests/engine/services/RecordingHttpServer.h"
#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {
// The countryLib keys in the saved records are upper-case country names, so the tests pass
// CuratedCountry's result through here. The cast to unsigned char matters because std::toupper is
// undefined for negative char values, which the bytes of accented letters can be.
std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

constexpr const char* DRAW_BUTTON = "CanvasMap/PopupVisitNewCountry/BtnDrawCountry";

// An object counts as existing only when it is found and active together with its parents. The
// "ok" test comes first and short-circuits, so "object" is not read from an answer that failed.
bool Exists(Game& game, const std::string& path) {
    json s = game.Send({{"cmd", "snapshot"}, {"path", path}});
    return s["ok"].get<bool>() && s["object"]["activeInHierarchy"].get<bool>();
}

// Steps until the object at `path` is shown; false after `seconds`.
bool StepUntilShown(Game& game, const std::string& path, double seconds = 20) {
    // Time is counted in frames at 60 a second and polled every fifth one: the default 20 seconds
    // are 1200 frames, so at most 240 polls inside the loop. A hit can be noticed up to four
    // frames late.
    for (int f = 0; f < int(seconds * 60); f += 5) {
        if (Exists(game, path)) return true;
        game.Step(5);
    }
    // The loop ends on a step, so this last look covers the final five frames.
    return Exists(game, path);
}

// Same polling as StepUntilShown, but `done` gets the whole state, so a condition can combine its
// parts, such as "game" and "map". It is called once more after the last step.
template <class Done>
bool StepUntil(Game& game, Done done, double seconds = 20) {
    for (int f = 0; f < int(seconds * 60); f += 5) {
        if (done(game.State())) return true;
        game.Step(5);
    }
    return done(game.State());
}

// ordered_json keeps the members in the order they have in the file, which ExpectLines compares. A
// missing file gives an empty list; a blank or malformed line throws from parse and so fails the
// test.
std::vector<ordered_json> JsonLines(const fs::path& p) {
    std::vector<ordered_json> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(ordered_json::parse(l));
    return out;
}

// Runs the binary through the shell and returns its standard output only. The single quotes keep
// paths with spaces in one piece. If the process cannot be opened the result is empty, and the
// caller's searches then fail with that empty text shown.
std::string RunEvents(const fs::path& data) {
    std::string cmd = std::string("'") + FLAGTRAIL_EXE + "' --events --data-dir '" + data.string() + "'";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        // fread does not terminate the buffer, so exactly the n bytes read are appended; 0 ends
        // the loop.
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}
}  // namespace

// Each line's event (or ad-revenue source) and its parameters (or members): names in order,
// values equal and of the same JSON type; "<seconds>" stands for any double.
void ExpectLines(const std::vector<ordered_json>& got, const std::vector<std::pair<const char*, const char*>>& want) {
    // Not an ASSERT: with a missing or extra line the common part is still compared, and the first
    // mismatch below shows where the lists part.
    EXPECT_EQ(got.size(), want.size());
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        const ordered_json& line = got[i];
        const char* key = line.contains("adRevenue") ? "adRevenue" : "event";
        EXPECT_EQ(line[key], want[i].first) << "line " << i << ": " << line.dump();
        // Analytics lines hold their parameters under "params"; attribution lines are flat. For a
        // flat line, time and the name are removed so that only the members to compare are left:
        // {"time":0.0167,"event":"kb71mz"} becomes {}, matching "{}" in the table.
        ordered_json params = line.contains("params") ? line["params"] : line;
        if (!line.contains("params")) {
            params.erase("time");
            params.erase(key);
        }
        ordered_json expected = ordered_json::parse(want[i].second);
        std::vector<std::string> names, wanted;
        for (auto it = params.begin(); it != params.end(); ++it) names.push_back(it.key());
        for (auto it = expected.begin(); it != expected.end(); ++it) wanted.push_back(it.key());
        // The names are compared as lists, so a swapped, missing or extra parameter fails here
        // even if every expected value is right.
        EXPECT_EQ(names, wanted) << "line " << i << ": " << line.dump();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // params is not const, so a missing name yields null instead of throwing; it is then
            // reported as a mismatch and the loop goes on.
            const ordered_json& v = params[it.key()];
            if (*it == "<seconds>") {
                // A whole number fails here too: the elapsed time has to be written as a
                // floating-point value.
                EXPECT_TRUE(v.is_number_float() && v.get<double>() > 0) << "line " << i << ": " << line.dump();
                continue;
            }
            EXPECT_EQ(v, *it) << "line " << i << " " << it.key() << ": " << line.dump();
            // The value check alone is not enough, since nlohmann::json treats 3 and 3.0 as equal.
            // Comparing the types catches a level written as a double.
            EXPECT_EQ(v.type(), it->type()) << "line " << i << " " << it.key() << ": " << line.dump();
        }
    }
}

TEST(AnalyticsDrive, ALossAHintAndAWinReportEveryEventTypedAndInOrder) {
    fs::path dir = FreshDir("analytics-play");
    // The fourth flag, where the hint button shows; no free hint left, so it takes a rewarded advert.
    json lib = json::object();
    for (int i = 0; i < 3; ++i) lib[Upper(CuratedCountry(i))] = 1;
    WriteRecord(dir, {{"level", 3}, {"maxLevel", 3}, {"countryLib", lib}, {"freeHintCount", 0}});
    // Interstitials from the session's start.
    std::ofstream(dir / "data" / "remote_config.json")
        << R"({"min_session_seconds_to_show_ads": 0, "first_time_user_intertistial_interval": 0})";
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(2);
    // The snapshot's section: the events since the last snapshot, the gate, the tracker's record.
    json first = game.Send({{"cmd", "snapshot"}, {"path", "GameManager"}})["state"]["analytics"];
    EXPECT_TRUE(first["ready"].get<bool>());
    ASSERT_EQ(first["events"].size(), 1u) << first.dump();
    EXPECT_EQ(first["events"][0]["event"], "fathomline_first_open");
    EXPECT_EQ(first["attribution"], json::parse(R"([{"time":0.016666666666666666,"event":"kb71mz"}])"))
        << "the first level's start came before the check: attribution has it, analytics does not";
    EXPECT_EQ(first["tracker"]["sessionCount"], 1);
    EXPECT_EQ(first["tracker"]["level"], 3);
    EXPECT_EQ(game.Send({{"cmd", "snapshot"}, {"path", "GameManager"}})["state"]["analytics"]["events"], json::array());

    // A loss, and the interstitial after it.
    EXPECT_EQ(FinishLastElement(game, true), "Lose");
    ASSERT_TRUE(StepUntilShown(game, "SdkTestAds/Interstitial")) << "the loss's interstitial";
    game.Step(30);
    Tap(game, "SdkTestAds/Interstitial/BtnClose");
    ASSERT_TRUE(StepUntil(game, [](const json& s) { return s["game"]["playState"] == "Playing"; }));

    // A hint, paid by a rewarded advert watched to its end.
    Tap(game, "Canvas/BtnHint");
    ASSERT_TRUE(StepUntilShown(game, "SdkTestAds/Rewarded"));
    game.Send({{"cmd", "step"}, {"seconds", 5.5}});
    Tap(game, "SdkTestAds/Rewarded/BtnClose");
    game.Send({{"cmd", "step"}, {"seconds", 4}});

    // A win, its interstitial, the flight and the next level.
    EXPECT_EQ(FinishLastElement(game, false), "Win");
    ASSERT_TRUE(StepUntilShown(game, "SdkTestAds/Interstitial")) << "the win's interstitial";
    game.Step(30);
    Tap(game, "SdkTestAds/Interstitial/BtnClose");
    ASSERT_TRUE(StepUntil(game, [](const json& s) { return s["map"]["visit"]["drawButton"].get<bool>() &&
                                                          s["map"]["visit"]["drawButtonAlpha"].get<double>() > 0.99; }, 30));
    Tap(game, DRAW_BUTTON);
    game.Step(10);
    EXPECT_EQ(game.proc.Quit(), 0);

    const char* IRON_INTER = R"({"ad_platform":"ironSource","ad_source":"ironsource","ad_unit_name":"interstitial",)"
                             R"("ad_format":"standin-interstitial","currency":"USD","value":0.012})";
    // Every time a screen shows one of the mediation network's banners (the bottom one, the custom
    // top one or its MREC), and the first impression of each.
    const char* BANNER_SHOWN = R"({"ad_platform":"ironsource","placement":"bottom"})";
    std::vector<ordered_json> events = JsonLines(dir / "data" / "analytics.jsonl");
    ExpectLines(events,
                {
                    {"fathomline_first_open", "{}"},
                    {"banner_show_success", BANNER_SHOWN},  // the bottom banner loaded
                    {"ad_impression", R"({"ad_platform":"ironSource","ad_source":"ironsource","ad_unit_name":"banner",)"
                                      R"("ad_format":"standin-banner","currency":"USD","value":0.0006})"},
                    {"banner_show_success", BANNER_SHOWN},  // the custom banner loaded: the bottom one is chosen again
                    {"ui_appear", R"({"screen_name":"game","name":"popup_lose"})"},
                    {"level_failed", R"({"level":3,"time_spent":"<seconds>"})"},
                    {"will_show_interstitial", R"({"internet_available":"True","placement":"restart_level","has_ads":"True"})"},
                    {"inter_show_success", R"({"ad_platform":"ironsource","placement":"restart_level"})"},
                    {"inter_success", "{}"},
                    {"ad_impression", IRON_INTER},
                    {"banner_show_success", BANNER_SHOWN},  // the restarted level's view
                    {"level_start", R"({"level":3,"restart":"True"})"},
                    {"will_show_rewarded", R"({"internet_available":"True","placement":"hint","has_ads":"True"})"},
                    {"rewarded_show_success", R"({"ad_platform":"ironsource","placement":"hint"})"},
                    {"reward_success", "{}"},
                    {"button_click", R"({"screen_name":"game","name":"button_gameplay_hint"})"},
                    {"ad_impression", R"({"ad_platform":"ironSource","ad_source":"ironsource","ad_unit_name":"rewarded_video",)"
                                      R"("ad_format":"standin-rewarded","currency":"USD","value":0.025})"},
                    {"ui_appear", R"({"screen_name":"game","name":"popup_win"})"},
                    {"banner_show_success", R"({"ad_platform":"admob","placement":"mrec"})"},  // the win popup's MREC
                    {"level_passed", R"({"level":3,"time_spent":"<seconds>"})"},
                    {"banner_show_success", BANNER_SHOWN},  // the congratulation: the network's MREC
                    {"banner_show_success", BANNER_SHOWN},  // and its custom top banner
                    {"ui_appear", R"({"screen_name":"game","name":"popup_congratulation"})"},
                    {"ad_impression", R"({"ad_platform":"ironSource","ad_source":"ironsource","ad_unit_name":"mrec_unit",)"
                                      R"("ad_format":"standin-mrec","currency":"USD","value":0.0015})"},
                    {"ad_impression", R"({"ad_platform":"ironSource","ad_source":"ironsource","ad_unit_name":"top_banner_unit",)"
                                      R"("ad_format":"standin-banner","currency":"USD","value":0.0006})"},
                    {"banner_show_success", BANNER_SHOWN},  // the map view: the MREC and the top banner again
                    {"banner_show_success", BANNER_SHOWN},
                    {"button_click", R"({"screen_name":"game","name":"button_congratulation_next"})"},
                    {"will_show_interstitial", R"({"internet_available":"True","placement":"next_level","has_ads":"True"})"},
                    {"inter_show_success", R"({"ad_platform":"ironsource","placement":"next_level"})"},
                    {"inter_success", "{}"},
                    {"ad_impression", IRON_INTER},
                    {"ui_appear", R"({"screen_name":"game","name":"popup_visit_new_country"})"},
                    // The gameplay view's switches: the MREC on (the banner off), the banner on, the
                    // MREC off and the banner on again.
                    {"banner_show_success", R"({"ad_platform":"admob","placement":"mrec"})"},
                    {"banner_show_success", BANNER_SHOWN},
                    {"banner_show_success", BANNER_SHOWN},
                    {"level_start", R"({"level":4,"restart":"False"})"},  // the popup reports its tap after starting the level
                    {"button_click", R"({"screen_name":"game","name":"button_new_country_play"})"},
                });
    for (size_t i = 1; i < events.size(); ++i) EXPECT_GE(events[i]["time"], events[i - 1]["time"]) << "game-clock order";
    for (auto& e : events)
        if (e["event"] == "level_passed")
            EXPECT_NEAR(e["params"]["time_spent"].get<double>(), e["time"].get<double>(), 0.05)
                << "counted from the level's load at the start, not from its restart";

    ExpectLines(JsonLines(dir / "data" / "attribution.jsonl"),
                {
                    {"kb71mz", "{}"},
                    {"ironsource_sdk", R"({"revenue":0.0006,"currency":"USD","network":"ironsource","unit":"banner","placement":""})"},
                    {"p9e55e", "{}"},
                    {"ironsource_sdk", R"({"revenue":0.012,"currency":"USD","network":"ironsource","unit":"interstitial","placement":"restart_level"})"},
                    {"kb71mz", "{}"},
                    {"ironsource_sdk", R"({"revenue":0.025,"currency":"USD","network":"ironsource","unit":"rewarded_video","placement":""})"},
                    {"w8h3c6", "{}"},
                    {"admob_sdk", R"({"revenue":0.0017999999690800905,"currency":"USD"})"},  // the win popup's MREC, its micros as a float
                    {"ironsource_sdk", R"({"revenue":0.0015,"currency":"USD","network":"ironsource","unit":"mrec_unit","placement":"top_banner"})"},
                    {"ironsource_sdk", R"({"revenue":0.0006,"currency":"USD","network":"ironsource","unit":"top_banner_unit","placement":"top_banner"})"},
                    {"ironsource_sdk", R"({"revenue":0.012,"currency":"USD","network":"ironsource","unit":"interstitial","placement":"next_level"})"},
                    {"kb71mz", "{}"},
                });
    std::ifstream props(dir / "data" / "analytics_properties.json");
    EXPECT_EQ(ordered_json::parse(props).dump(),
              R"({"last_placement":"next_level","total_interstitial_ads":"2","total_rewarded_ads":"1","last_level":"4","level_max":"4"})");

    json tracker = ReadJson(dir / "data" / "fl_user_data");
    EXPECT_EQ(tracker["winloseDatas"], json::parse(R"({"3":{"winCount":1,"loseCount":1,"timeSpent":0}})"));
    EXPECT_EQ(tracker["level"], 4) << "the flags drawn, at the next level's start";
    EXPECT_EQ(tracker["revenue"]["interSuccess"], 2);
    EXPECT_EQ(tracker["revenue"]["rewardSuccess"], 1);
    EXPECT_EQ(tracker["properties"], json({"reward"}));

    std::string summary = RunEvents(dir / "data");
    for (const char* part : {"analytics.jsonl): 38", "ad_impression                   6", "level_start  level=4  restart=\"False\"",
                             "event kb71mz                    3", "revenue 0.053500 USD", "level_max"})
        EXPECT_NE(summary.find(part), std::string::npos) << part << "\n" << summary;
    fs::remove_all(dir);
}

namespace {
// This is a snapshot too, so it also takes the events waiting in the analytics section.
json Tracker(Game& game) { return game.Send({{"cmd", "snapshot"}, {"path", "GameManager"}})["state"]["analytics"]["tracker"]; }

// Each line must have an "event" member, because reading a missing key of a const json is
// undefined. That holds for analytics.jsonl but not for the ad-revenue lines of attribution.jsonl.
int Count(const std::vector<ordered_json>& lines, const std::string& event) {
    int n = 0;
    for (auto& l : lines) n += l["event"] == event;
    return n;
}
}  // namespace

// Four runs on one data folder: the first, one later the same day, one a day later on the wall
// clock (moved with `wallclock` before the first frame), and one after an app update.
TEST(AnalyticsDrive, TheTrackerCountsRunsDaysAndRetentionAndStartsOverAfterAnUpdate) {
    fs::path dir = FreshDir("analytics-tracker");
    // Expected values are totals over the folder's life, not per run: firstOpenEvents stays 1
    // because later runs add no such event to the same log.
    struct Run {
        const char* name;
        double wallclockAdvance;  // seconds
        int sessionCount, totalPlayDay, retentionType, firstOpenEvents;
    } runs[] = {
        {"first run", 0, 1, 1, 0, 1},
        {"the same day", 0, 2, 1, 0, 1},
        {"the next day", 86400, 3, 2, 1, 1},
    };
    std::string key;
    // The rows depend on each other and must run in this order, each process ending before the
    // next one opens the folder.
    for (auto& r : runs) {
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        if (r.wallclockAdvance != 0) EXPECT_TRUE(game.Send({{"cmd", "wallclock"}, {"advance", r.wallclockAdvance}})["ok"].get<bool>());
        game.Send({{"cmd", "step"}, {"seconds", 20.5}});  // past the first periodic save
        json t = Tracker(game);
        // The first run creates the id; every later run, the one after the update included, has to
        // keep it.
        if (key.empty()) key = t["id"];
        EXPECT_EQ(t["id"], key) << r.name;
        EXPECT_EQ(t["sessionCount"], r.sessionCount) << r.name;
        EXPECT_EQ(t["totalPlayDay"], r.totalPlayDay) << r.name;
        EXPECT_EQ(t["retentionType"], r.retentionType) << r.name;
        EXPECT_EQ(game.proc.Quit(), 0);
        json saved = ReadJson(dir / "data" / "fl_user_data");
        EXPECT_EQ(saved["sessionCount"], r.sessionCount) << "saved by the periodic save: " << r.name;
        // Play time adds up across runs: each contributes over 20 seconds, so the third run must
        // have saved more than 60.
        EXPECT_GT(saved["totalPlayTime"].get<double>(), 20.0 * r.sessionCount) << r.name;
        EXPECT_EQ(Count(JsonLines(dir / "data" / "analytics.jsonl"), "fathomline_first_open"), r.firstOpenEvents) << r.name;
    }

    // An update: the record was left by version 0.9.
    json old = ReadJson(dir / "data" / "fl_user_data");
    old["appVersion"] = "0.9.0";
    old["originalAppVersion"] = "0.9.0";
    // The temporary stream closes at the end of the statement, so the edited record is complete on
    // disk before the game starts.
    std::ofstream(dir / "data" / "fl_user_data") << old.dump();
    Game game(dir);
    // Three frames end long before a periodic save is due. The count of 1 found in the file
    // afterwards can therefore only come from a save made by the reset itself; otherwise the file
    // would still say 3.
    game.Step(3);
    json t = Tracker(game);
    EXPECT_EQ(t["id"], key);
    EXPECT_EQ(t["originalAppVersion"], "0.9.0");
    EXPECT_EQ(t["appVersion"], "1.0.0");
    // Without the reset this would be 4, the run after the three above.
    EXPECT_EQ(t["sessionCount"], 1);
    EXPECT_EQ(t["totalPlayDay"], 1);
    EXPECT_EQ(game.proc.Quit(), 0);
    EXPECT_EQ(Count(JsonLines(dir / "data" / "analytics.jsonl"), "fathomline_first_open"), 2) << "sent again after the update";
    EXPECT_EQ(ReadJson(dir / "data" / "fl_user_data")["sessionCount"], 1) << "the reset is saved at once";
    fs::remove_all(dir);
}

// The realtime database over REST: the binary's periodic save is a PUT of the record to the
// server the test runs, with the token as "auth" and never in the log.
TEST(AnalyticsDrive, WithADatabaseUrlThePeriodicSaveIsAPutToTheServer) {
    fs::path dir = FreshDir("analytics-rest");
    svctest::RecordingHttpServer server;
    // The token comes from the settings file and the address from the command line, so the run
    // also shows that the two sources are combined.
    std::ofstream(dir / "data" / "services.json") << R"({"database": {"accessToken": "drive-secret"}})";
    DriveProcess proc(FLAGTRAIL_EXE,
                      {"--headless", "--drive", "--data-dir", (dir / "data").string(), "--database-url", server.Url("/rtdb")},
                      (dir / "stderr.txt").string());
    ASSERT_TRUE(proc.running());
    proc.Send({{"cmd", "step"}, {"seconds", 20.5}});
    // The request travels in real time while the game moves only when stepped, so the loop does
    // both: one frame, then 2 ms of sleep. It gives up after 500 rounds, at least one second of
    // waiting and about 8.3 seconds of game time.
    for (int i = 0; i < 500 && server.Count() == 0; ++i) {
        proc.Send({{"cmd", "step"}, {"frames", 1}});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    json settings = proc.Send({{"cmd", "services"}})["settings"]["database"];
    EXPECT_EQ(proc.Quit(), 0);
    // An ASSERT because the first request is indexed below; it also fails if the record was sent
    // more than once.
    ASSERT_EQ(server.Count(), 1u);
    json record = ReadJson(dir / "data" / "fl_user_data");
    auto r = server.Requests()[0];
    EXPECT_EQ(r.method, "PUT");
    // The path is the base URL, then "userdata", the app version with its dots as underscores
    // (1.0.0 becomes 1_0_0), and the record's id.
    EXPECT_EQ(r.target, "/rtdb/userdata/1_0_0/" + record["id"].get<std::string>() + ".json?auth=drive-secret");
    // The local record file is written as well, and the body has to hold the same values.
    EXPECT_EQ(json::parse(r.body), record);
    EXPECT_EQ(settings["url"], server.Url("/rtdb"));
    EXPECT_EQ(settings["accessToken"], "(set)") << "drive answers never show the token";
    std::ifstream log(dir / "stderr.txt");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_EQ(text.find("drive-secret"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "data" / "tracker.db")) << "the REST store replaces the local one";
    fs::remove_all(dir);
}

TEST(AnalyticsDrive, TheHiddenControlOpensTheDebugOverlayAfterItsTapLimit) {
    fs::path dir = FreshDir("analytics-debug");
    Game game(dir);
    game.Step(180);  // the adverts have loaded
    const std::string group = "CanvasDebug/DebugConsole/TextDebugGroup";
    // The limit has to be exceeded, not just reached: ten taps leave the overlay closed and the
    // eleventh opens it.
    for (int i = 0; i < 10; ++i) Tap(game, "Canvas/BtnDebug");
    EXPECT_FALSE(Exists(game, group)) << "ten taps open nothing";
    Tap(game, "Canvas/BtnDebug");
    EXPECT_TRUE(Exists(game, group));
    Tap(game, group + "/BtnPanel");
    game.Step(40);
    EXPECT_TRUE(Exists(game, "CanvasDebug/DebugPanel"));
    // The components are searched as dumped text, so the check does not depend on which component
    // holds the string or under what member.
    json text = game.Send({{"cmd", "snapshot"}, {"path", group + "/Text"}})["object"]["components"];
    std::string overlay = text.dump();
    for (const char* part : {"has claim 0 = False", "ironsource inter availble = True", "ironsource reward available = "})
        EXPECT_NE(overlay.find(part), std::string::npos) << part << "\n" << overlay;
    std::string panel = game.Send({{"cmd", "snapshot"}, {"path", "CanvasDebug/DebugPanel/Text"}})["object"]["components"].dump();
    for (const char* part : {"FPS 60.0", "LEVEL 0", "INTERSTITIAL ready"}) EXPECT_NE(panel.find(part), std::string::npos) << part << "\n" << panel;
    TexturePtr shot = Shot(game, "analytics_debug_overlay");
    ASSERT_TRUE(shot);
    EXPECT_EQ(game.proc.Quit(), 0);
    EXPECT_EQ(ReadJson(dir / "data" / "prefs.json")["debugPanel"], 1) << "the panel's preference";
    fs::remove_all(dir);
}

// The review prompt after the second level is won, drawn by the review stand-in (told to show its
// dialog headless too), answered with five stars.
TEST(AnalyticsDrive, WinningTheSecondLevelPromptsForAReview) {
    fs::path dir = FreshDir("analytics-review");
    // Level 1 is the second level, and the first country is recorded as drawn, as it would be
    // after winning level 0.
    WriteRecord(dir, {{"level", 1}, {"maxLevel", 1}, {"countryLib", {{Upper(CuratedCountry(0)), 1}}}});
    std::ofstream(dir / "data" / "services.json") << R"({"review": {"dialog": "always"}})";
    Game game(dir);
    EXPECT_EQ(FinishLastElement(game, false), "Win");
    ASSERT_TRUE(StepUntilShown(game, "SdkReview/Dialog", 10)) << "the congratulation launches the prepared prompt";
    game.Step(2);
    TexturePtr shot = Shot(game, "analytics_review_dialog");
    ASSERT_TRUE(shot);
    // The card in the middle of the screen: white beside the first star (PNG row 470 of 960).
    Color card = shot->GetPixel(60, shot->height() - 1 - 470);
    // The channels run from 0 to 1, so pure white sums to 3.0 and 2.9 leaves little room for
    // anything else.
    EXPECT_GT(card.r + card.g + card.b, 2.9f) << "the white card";
    // GetPixel counts rows from the bottom while PNG rows count from the top: in an image 960
    // high, row 490 is y = 960 - 1 - 490 = 469.
    Color star = shot->GetPixel(shot->width() / 2, shot->height() - 1 - 490);
    // It is enough that the pixel is clearly not the card's white; the star's exact colour is left
    // open.
    EXPECT_LT(star.r + star.g + star.b, 2.7f) << "the middle star";
    Tap(game, "SdkReview/Dialog/Stars/Star5");
    game.Step(5);
    EXPECT_FALSE(Exists(game, "SdkReview/Dialog"));
    EXPECT_EQ(game.proc.Quit(), 0);
    std::ifstream log(dir / "stderr.txt");
    std::string lines((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(lines.find("Review dialog: 5 of 5 stars"), std::string::npos);
    EXPECT_NE(lines.find("Call review success!"), std::string::npos);
    // This line must be absent: the prompt had been prepared by the time the congratulation
    // launched it.
    EXPECT_EQ(lines.find("info is not ready"), std::string::npos);
    fs::remove_all(dir);
}
