// Damaged saves and damaged packs on the real binary: whatever is wrong, the game starts, logs
// what it found, and the player can play on (or, with no level to play at all, reads on screen
// that the content is damaged and how to repair it). The record stays whole wherever it could be
// read; where it could not, defaults are written over it.
#include <cctype>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr const char* DRAW_BUTTON = "CanvasMap/PopupVisitNewCountry/BtnDrawCountry";

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string Nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

// The pack of the build, as links, in dir/pack: a case damages its own copy.
fs::path CopyPack(const fs::path& dir) {
    fs::path copy = dir / "pack";
    fs::path from = fs::canonical(PACK);
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        fs::path to = copy / fs::relative(e.path(), from);
        if (e.is_directory()) fs::create_directories(to);
        else fs::create_symlink(e.path(), to);
    }
    return copy;
}

// The template of `key` cut off half-way, as a download or a disk that gave out leaves it.
void Truncate(const fs::path& pack, const std::string& key) {
    fs::path file = pack / "levels" / (key + ".json");
    std::string whole = ReadText(fs::canonical(file));
    fs::remove(file);
    WriteText(file, whole.substr(0, whole.size() / 2));
}

json Countries(int n) {
    json lib = json::object();
    for (int i = 0; i < n; ++i) lib["PLACE " + std::to_string(100000 + i)] = 1;
    return lib;
}

struct Case {
    const char* name;
    // Writes the save file into dir/data and damages dir/pack when the case runs over a copy.
    std::function<void(const fs::path& dir)> prepare;
    bool ownPack;
    std::vector<std::string> logLines;  // each a line of the log, in this order
    std::string country;                // the level played; "" where the notice must show instead
    bool travelOn;                      // win, fly and start the next level too
    std::string nextCountry;
    // The save file once the game has started, before anything was played.
    std::function<void(const std::string& savedText, const std::string& writtenText)> startRecord;
    // The record as the game holds it after the win.
    std::function<void(const json& record)> afterWin;
};

void ExpectDefaults(const std::string& saved, const std::string&) {
    json r = json::parse(saved, nullptr, false);
    ASSERT_TRUE(r.is_object()) << saved.substr(0, 200);
    EXPECT_EQ(r["level"], 0);
    EXPECT_EQ(r["countryLib"], json::object());
}
// What was readable is kept: every value written is still there, unchanged (the game may save the
// record again at start-up, with its other fields filled in).
void ExpectUntouched(const std::string& saved, const std::string& written) {
    json s = json::parse(saved, nullptr, false), w = json::parse(written, nullptr, false);
    ASSERT_TRUE(s.is_object()) << saved;
    if (!w.is_object()) return;  // what was written needed mending (a lone surrogate): the case checks its values
    for (auto it = w.begin(); it != w.end(); ++it) EXPECT_EQ(s[it.key()], *it) << it.key() << " in " << saved;
}

// The lines appear in `log` in this order (other lines may lie between).
void ExpectLinesInOrder(const std::string& log, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << "no line \"" << line << "\" (after the earlier ones) in the log";
        if (found != std::string::npos) at = found + line.size();
    }
}

const std::string DEEP = "JSON text nests deeper than 100 levels";
const std::vector<std::string> DEEP_LINES = {"[info] load file from data", "[error] " + DEEP,
                                             "[info] cannot load, try restore old data", "[error] " + DEEP,
                                             "[info] old data is null"};
}  // namespace

TEST(DamagedInput, NoCrashTheLogSaysWhatItFoundAndThePlayerPlaysOn) {
    const int huge = INT_MAX;
    const std::string surrogate = R"({"level":2,"countryLib":{"JAPAN":1,"CH\ud800AD":1},"totalRewarded":6})";
    const Case cases[] = {
        {"save nested deep at the top",
         [](const fs::path& d) { WriteText(d / "data" / "user_data", Nested(60000, "[", "", "]")); }, false, DEEP_LINES,
         CuratedCountry(0), false, "", ExpectDefaults, nullptr},
        {"save nested deep inside level",
         [](const fs::path& d) {
             WriteText(d / "data" / "user_data", R"({"level":)" + Nested(60000, "[", "", "]") + R"(,"countryLib":{"PERU":1}})");
         },
         false, DEEP_LINES, CuratedCountry(0), false, "", ExpectDefaults, nullptr},
        {"save nested deep as objects",
         [](const fs::path& d) { WriteText(d / "data" / "user_data", Nested(60000, R"({"level":)", "1", "}")); }, false,
         DEEP_LINES, CuratedCountry(0), false, "", ExpectDefaults, nullptr},
        {"negative level",
         [](const fs::path& d) { WriteRecord(d, {{"level", -3}, {"maxLevel", 7}, {"countryLib", {{"JAPAN", 1}}}}); }, false,
         {"[info] load success"}, CuratedCountry(201), false, "", ExpectUntouched,
         [](const json& r) {
             EXPECT_EQ(r["level"], -3) << "the controller does not move the record";
             EXPECT_EQ(r["maxLevel"], 7);
             EXPECT_TRUE(r["countryLib"].contains("JAPAN"));
         }},
        {"huge level",
         [huge](const fs::path& d) { WriteRecord(d, {{"level", huge}, {"maxLevel", huge}}); }, false,
         {"[info] load success"}, CuratedCountry(huge % 204), false, "", ExpectUntouched,
         [huge](const json& r) { EXPECT_EQ(r["level"], huge); }},
        {"lone surrogate in a country",
         [surrogate](const fs::path& d) { WriteText(d / "data" / "user_data", surrogate); }, false,
         {"[warning] JSON text: unpaired surrogate \\ud800 at byte 38 read as U+FFFD", "[info] load success"},
         CuratedCountry(2), false, "", ExpectUntouched,
         [](const json& r) {
             EXPECT_EQ(r["level"], 2);
             EXPECT_EQ(r["totalRewarded"], 6);
             EXPECT_EQ(r["countryLib"], json({{"JAPAN", 1}, {"CH\xEF\xBF\xBD" "AD", 1}}));
         }},
        {"100,000 countries",
         [](const fs::path& d) { WriteRecord(d, {{"level", 5}, {"countryLib", Countries(100000)}}); }, false,
         {"[info] load success"}, CuratedCountry(5), false, "", ExpectUntouched,
         [](const json& r) {
             EXPECT_EQ(r["countryLib"].size(), 100000u);
             EXPECT_EQ(r["level"], 5);
         }},
        {"truncated template",
         [](const fs::path& d) {
             Truncate(d / "pack", CuratedKey(0));
             // The third flag already drawn: the flight after the stand-in level goes to the fourth.
             std::string third = CuratedCountry(2);
             for (char& ch : third) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
             WriteRecord(d, {{"level", 0}, {"countryLib", {{third, 1}}}});
         },
         true,
         {"[error] Fail to load reference of " + CuratedKey(0),
          "[error] Level 0 (" + CuratedKey(0) + ") cannot be loaded; level 1 (" + CuratedKey(1) + ") is played instead"},
         CuratedCountry(1), true, CuratedCountry(3), ExpectUntouched,
         [](const json& r) { EXPECT_EQ(r["level"], 0) << "the damaged level stays the one to try first"; }},
        {"missing map",
         [](const fs::path& d) { fs::remove(d / "pack" / "map" / "world.json"); }, true,
         {"[info] file not found, create new file", "[error] Map: cannot read"}, CuratedCountry(0), true,
         CuratedCountry(1), nullptr, nullptr},
        {"missing catalogue",
         [](const fs::path& d) {
             fs::remove(d / "pack" / "catalog.json");
             WriteRecord(d, {{"level", 4}, {"countryLib", {{"JAPAN", 1}}}});
         },
         true,
         {"[info] load success", "[error] PackCatalog: cannot read catalog.json",
          "[error] Content damaged: the level catalogue (catalog.json) cannot be read in"},
         "", false, "", ExpectUntouched, nullptr},
        {"every template missing",
         [](const fs::path& d) {
             for (const auto& e : fs::directory_iterator(d / "pack" / "levels"))
                 if (e.path().extension() == ".json") fs::remove(e.path());
         },
         true,
         {"[error] Fail to load reference of " + CuratedKey(0), "[error] No level of the active list can be loaded (204 tried)",
          "[error] Content damaged: no level of the pack can be loaded"},
         "", false, "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = FreshDir(std::string("damaged-") + std::to_string(&c - cases));
        if (c.ownPack) CopyPack(dir);
        c.prepare(dir);
        std::string written = ReadText(dir / "data" / "user_data");
        std::vector<std::string> extra;
        if (c.ownPack) extra = {"--pack", (dir / "pack").string()};
        Game game(dir, extra);
        ASSERT_TRUE(game.proc.running());

        if (c.country.empty()) {
            // No level can be played: the notice, on screen, over everything (once every level has
            // been tried, one a frame).
            game.Step(300);
            json state = game.State()["game"];
            EXPECT_EQ(state["playState"], "Prepare");
            json panel = game.Send({{"cmd", "snapshot"}, {"path", "CanvasNotice/Panel"}});
            ASSERT_TRUE(panel["ok"].get<bool>()) << panel.dump().substr(0, 300);
            EXPECT_TRUE(panel["object"]["activeInHierarchy"].get<bool>());
            TexturePtr shot = Shot(game, "content_damaged_" + std::to_string(&c - cases));
            ASSERT_TRUE(shot);
            int red = 0;  // the title's letters, in the upper middle of the screen
            for (int y = shot->height() * 55 / 100; y < shot->height() * 75 / 100; ++y)
                for (int x = 0; x < shot->width(); ++x) {
                    Color p = shot->GetPixel(x, y);
                    red += p.r > 0.6f && p.g < 0.4f && p.b < 0.4f;
                }
            EXPECT_GT(red, 2000) << "the title is not on screen";
            Color corner = shot->GetPixel(2, 2);
            EXPECT_GT(corner.r + corner.g + corner.b, 2.7f) << "the panel covers the whole screen";
        } else {
            int frames = FramesUntil(game, [](const json& g) { return g["playState"] == "Playing"; }, 60 * 10);
            ASSERT_GE(frames, 0) << "no level started";
            json state = game.State();
            EXPECT_EQ(state["game"]["level"]["country"], c.country);
            if (c.startRecord) c.startRecord(ReadText(dir / "data" / "user_data"), written);
            ASSERT_EQ(FinishLastElement(game, false), "Win") << "the level can be played to its end";
            if (c.afterWin) c.afterWin(game.State()["record"]);
            if (c.travelOn) {
                ASSERT_GE(FramesUntil(game, [](const json& g) { return g["flow"]["view"] == "Map"; }, 60 * 12), 0);
                ASSERT_GE(FramesUntil(game, [&](const json&) {
                              json map = game.State()["map"];
                              return map.is_object() && map["visit"]["drawButton"].get<bool>() &&
                                     map["visit"]["drawButtonScale"].get<double>() >= 0.999;
                          }, 60 * 15), 0)
                    << "the flight's popup never offered the next level";
                Tap(game, DRAW_BUTTON);
                ASSERT_GE(FramesUntil(game, [](const json& g) {
                              return g["playState"] == "Playing" && g["flow"]["view"] == "Gameplay";
                          }, 60 * 5), 0);
                EXPECT_EQ(game.State()["game"]["level"]["country"], c.nextCountry);
            }
        }
        if (c.country.empty() && c.startRecord) c.startRecord(ReadText(dir / "data" / "user_data"), written);
        EXPECT_EQ(game.proc.Quit(), 0) << "the run ends normally";
        ExpectLinesInOrder(ReadText(dir / "stderr.txt"), c.logLines);
        fs::remove_all(dir);
    }
}
