// The start-up on the real binary: the world map is read in the background, yet drive mode's
// first questions about it, asked before the first frame, see the whole map, and the first level
// won as soon as it can be flies over the whole map to the next country.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
json World() {
    std::ifstream in(fs::path(FLAGTRAIL_PACK_DIR) / "map/world.json");
    return json::parse(in);
}

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return s;
}

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
}  // namespace

// Each kind of map question as the very first command of a run, before any frame.
TEST(StartupDrive, FirstMapQuestionsBeforeAnyFrameSeeTheWholeMap) {
    const json world = World();
    const int n = int(world["countries"].size());
    const std::string first = world["countries"][0]["name"];
    struct Case {
        const char* what;
        json command;
        std::function<void(const json&)> check;
    } cases[] = {
        {"the map's objects", {{"cmd", "snapshot"}, {"path", "MapRoot/Countries"}},
         [n](const json& a) {
             ASSERT_TRUE(a["ok"].get<bool>()) << a.dump();
             EXPECT_EQ(a["object"]["children"].size(), size_t(n));
         }},
        {"the map section", {{"cmd", "snapshot"}, {"path", "GameManager"}},
         [n](const json& a) {
             EXPECT_EQ(a["state"]["map"]["countries"], n);
             EXPECT_EQ(a["state"]["map"]["flagsShown"], 0);
         }},
        {"a country by path", {{"cmd", "tap"}, {"path", "MapRoot/Countries/" + first}},
         [first](const json& a) {
             // Found, and hidden with the map view: not "no object".
             EXPECT_EQ(a["error"], "tap: 'MapRoot/Countries/" + first + "' is not active") << a.dump();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = FreshDir("startup-first-question");
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        json answer = game.Send(c.command);
        EXPECT_EQ(answer["frame"], 0);
        c.check(answer);
        EXPECT_EQ(game.proc.Quit(), 0);
        const std::string log = ReadText(dir / "stderr.txt");
        EXPECT_EQ(Occurrences(log, "Map: " + std::to_string(n) + " countries"), 1) << "the map is placed once";
    }
}

// A new player wins the first level without a pause and flies off: the map is whole when the
// congratulation shows it, the flight goes to the second curated country, and the start-up's
// map work happened once.
TEST(StartupDrive, FirstLevelWonAtOnceFliesOverTheWholeMap) {
    const int n = int(World()["countries"].size());
    fs::path dir = FreshDir("startup-first-flight");
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(3);  // the first gameplay frame and the one after, when the map is put in place
    ASSERT_TRUE(Shot(game, "startup_gameplay") != nullptr);
    ASSERT_EQ(game.Play()["playState"], "Win");
    int toMap = FramesUntil(game, [](const json& g) { return g["flow"]["view"] == "Map"; }, 60 * 12);
    ASSERT_GE(toMap, 0) << "the congratulation never showed the map";
    json state = game.State();
    const json& map = state["map"];
    EXPECT_EQ(map["countries"], n);
    ASSERT_TRUE(map["destination"].is_object()) << "no flight started";
    EXPECT_EQ(Upper(map["destination"]["name"]), Upper(CuratedCountry(1)));
    EXPECT_TRUE(map["camera"]["active"].get<bool>());
    game.Step(60 * 4);
    EXPECT_TRUE(game.State()["map"]["visit"]["shown"].get<bool>()) << "the plane flew and the new-country popup opened";
    EXPECT_TRUE(Shot(game, "startup_map_in_flight") != nullptr);
    EXPECT_EQ(game.proc.Quit(), 0);
    const std::string log = ReadText(dir / "stderr.txt");
    EXPECT_EQ(Occurrences(log, "Map: " + std::to_string(n) + " countries"), 1);
    EXPECT_EQ(Occurrences(log, "missing country"), 0);
}
