// The real flagtrail binary reporting what the player does: a loss with its interstitial, a hint
// through a rewarded advert, a win and the flight to the next level, every analytics and
// attribution line checked against a table; the drive snapshot's analytics section; the tracker
// across runs on the wall clock and an app update; the debug overlay and the review dialog in
// screenshots; flagtrail --events.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {
std::string Upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

constexpr const char* DRAW_BUTTON = "CanvasMap/PopupVisitNewCountry/BtnDrawCountry";

bool Exists(Game& game, const std::string& path) {
    json s = game.Send({{"cmd", "snapshot"}, {"path", path}});
    return s["ok"].get<bool>() && s["object"]["activeInHierarchy"].get<bool>();
}

// Steps until the object at `path` is shown; false after `seconds`.
bool StepUntilShown(Game& game, const std::string& path, double seconds = 20) {
    for (int f = 0; f < int(seconds * 60); f += 5) {
        if (Exists(game, path)) return true;
        game.Step(5);
    }
    return Exists(game, path);
}

template <class Done>
bool StepUntil(Game& game, Done done, double seconds = 20) {
    for (int f = 0; f < int(seconds * 60); f += 5) {
        if (done(game.State())) return true;
        game.Step(5);
    }
    return done(game.State());
}

std::vector<ordered_json> JsonLines(const fs::path& p) {
    std::vector<ordered_json> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);) out.push_back(ordered_json::parse(l));
    return out;
}

std::string RunEvents(const fs::path& data) {
    std::string cmd = std::string("'") + FLAGTRAIL_EXE + "' --events --data-dir '" + data.string() + "'";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}
}  // namespace

// Each line's event (or ad-revenue source) and its parameters (or members): names in order,
// values equal and of the same JSON type; "<seconds>" stands for any double.
void ExpectLines(const std::vector<ordered_json>& got, const std::vector<std::pair<const char*, const char*>>& want) {
    EXPECT_EQ(got.size(), want.size());
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        const ordered_json& line = got[i];
        const char* key = line.contains("adRevenue") ? "adRevenue" : "event";
        EXPECT_EQ(line[key], want[i].first) << "line " << i << ": " << line.dump();
        ordered_json params = line.contains("params") ? line["params"] : line;
        if (!line.contains("params")) {
            params.erase("time");
            params.erase(key);
        }
        ordered_json expected = ordered_json::parse(want[i].second);
        std::vector<std::string> names, wanted;
        for (auto it = params.begin(); it != params.end(); ++it) names.push_back(it.key());
        for (auto it = expected.begin(); it != expected.end(); ++it) wanted.push_back(it.key());
        EXPECT_EQ(names, wanted) << "line " << i << ": " << line.dump();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const ordered_json& v = params[it.key()];
            if (*it == "<seconds>") {
                EXPECT_TRUE(v.is_number_float() && v.get<double>() > 0) << "line " << i << ": " << line.dump();
                continue;
            }
            EXPECT_EQ(v, *it) << "line " << i << " " << it.key() << ": " << line.dump();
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
    std::vector<ordered_json> events = JsonLines(dir / "data" / "analytics.jsonl");
    ExpectLines(events,
                {
                    {"fathomline_first_open", "{}"},
                    {"ui_appear", R"({"screen_name":"game","name":"popup_lose"})"},
                    {"level_failed", R"({"level":3,"time_spent":"<seconds>"})"},
                    {"will_show_interstitial", R"({"internet_available":"True","placement":"restart_level","has_ads":"True"})"},
                    {"inter_show_success", R"({"ad_platform":"ironsource","placement":"restart_level"})"},
                    {"inter_success", "{}"},
                    {"ad_impression", IRON_INTER},
                    {"level_start", R"({"level":3,"restart":"True"})"},
                    {"will_show_rewarded", R"({"internet_available":"True","placement":"hint","has_ads":"True"})"},
                    {"rewarded_show_success", R"({"ad_platform":"ironsource","placement":"hint"})"},
                    {"reward_success", "{}"},
                    {"button_click", R"({"screen_name":"game","name":"button_gameplay_hint"})"},
                    {"ad_impression", R"({"ad_platform":"ironSource","ad_source":"ironsource","ad_unit_name":"rewarded_video",)"
                                      R"("ad_format":"standin-rewarded","currency":"USD","value":0.025})"},
                    {"ui_appear", R"({"screen_name":"game","name":"popup_win"})"},
                    {"level_passed", R"({"level":3,"time_spent":"<seconds>"})"},
                    {"ui_appear", R"({"screen_name":"game","name":"popup_congratulation"})"},
                    {"button_click", R"({"screen_name":"game","name":"button_congratulation_next"})"},
                    {"will_show_interstitial", R"({"internet_available":"True","placement":"next_level","has_ads":"True"})"},
                    {"inter_show_success", R"({"ad_platform":"ironsource","placement":"next_level"})"},
                    {"inter_success", "{}"},
                    {"ad_impression", IRON_INTER},
                    {"ui_appear", R"({"screen_name":"game","name":"popup_visit_new_country"})"},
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
                    {"p9e55e", "{}"},
                    {"ironsource_sdk", R"({"revenue":0.012,"currency":"USD","network":"ironsource","unit":"interstitial","placement":"restart_level"})"},
                    {"kb71mz", "{}"},
                    {"ironsource_sdk", R"({"revenue":0.025,"currency":"USD","network":"ironsource","unit":"rewarded_video","placement":""})"},
                    {"w8h3c6", "{}"},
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
    for (const char* part : {"analytics.jsonl): 24", "ad_impression                   3", "level_start  level=4  restart=\"False\"",
                             "event kb71mz                    3", "revenue 0.049000 USD", "level_max"})
        EXPECT_NE(summary.find(part), std::string::npos) << part << "\n" << summary;
    fs::remove_all(dir);
}
