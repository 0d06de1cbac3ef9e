// Runs the real flagtrail binary headless in drive mode over the showcase, with a scripted
// session on stdin, and checks the answers and the screenshot it wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"

using nlohmann::json;

namespace {

// Gives each test an empty directory. The process id keeps test runs going on at the same time
// apart, and clearing first removes what an earlier process with the same id left behind.
std::filesystem::path TempDir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("flagtrail_drive_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// Feeds `commands` to `flagtrail <args>` and returns one parsed answer per command.
std::vector<json> Drive(const std::filesystem::path& dir, const std::string& args, const std::vector<json>& commands,
                        int& exitCode) {
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the program below reads it.
    std::ofstream(dir / "script.jsonl") << [&] {
        std::string s;
        for (auto& c : commands) s += c.dump() + "\n";
        return s;
    }();
    // The paths are quoted for the shell but `args` is not, so it splits into separate options.
    // Errors go to their own file, which keeps the answers one JSON value a line.
    std::string cmd = std::string("'") + FLAGTRAIL_EXE + "' " + args + " --data-dir '" + (dir / "data").string() +
                      "' < '" + (dir / "script.jsonl").string() + "' > '" + (dir / "answers.jsonl").string() +
                      "' 2> '" + (dir / "stderr.txt").string() + "'";
    // This is the status from std::system, not always the plain exit code, so the tests only
    // compare it with 0.
    exitCode = std::system(cmd.c_str());
    std::vector<json> out;
    std::ifstream in(dir / "answers.jsonl");
    // Parsing without exceptions turns a malformed line into a discarded value. The number of
    // answers stays right and the caller's checks fail on that entry.
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line, nullptr, false));
    return out;
}

// Looks at direct children only. The result points into `nodes`, which must outlive it.
const json* FindChild(const json& nodes, const std::string& name) {
    for (auto& n : nodes)
        if (n.value("name", "") == name) return &n;
    return nullptr;
}

}  // namespace

TEST(DriveMode, ScriptedShowcaseSessionGivesStateAndPicture) {
    auto dir = TempDir("showcase");
    std::string shot = (dir / "shot.png").string();
    // Answers are checked by their position in this list, so inserting a command shifts the
    // indexes used below.
    std::vector<json> script = {
        {{"cmd", "snapshot"}, {"id", 1}},
        {{"cmd", "step"}, {"seconds", 1.0}},
        {{"cmd", "snapshot"}, {"path", "Stroke"}},
        {{"cmd", "tap"}, {"path", "Flag"}},
        {{"cmd", "tap"}, {"path", "Nowhere/To/Be/Found"}},
        {{"cmd", "background"}},
        {{"cmd", "foreground"}},
        {{"cmd", "snapshot"}, {"path", "Masks/Inside/CircleMask"}},
        {{"cmd", "screenshot"}, {"path", shot}},
        {{"cmd", "bogus"}},
        {{"cmd", "quit"}},
        {{"cmd", "step"}},  // after quit: never answered
    };
    int code = -1;
    auto answers = Drive(dir, "--headless --drive --showcase --seed 7", script, code);
    // Both checks are fatal, because the code below indexes into the answers without testing their
    // number.
    ASSERT_EQ(code, 0);
    ASSERT_EQ(answers.size(), script.size() - 1) << "one answer a command, none after quit";

    // The tree as built, before any frame.
    const json& first = answers[0];
    EXPECT_TRUE(first["ok"].get<bool>());
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["frame"], 0);
    const json* masks = FindChild(first["objects"], "Masks");
    ASSERT_TRUE(masks);
    const json* inside = FindChild((*masks)["children"], "Inside");
    ASSERT_TRUE(inside);
    EXPECT_EQ((*inside)["components"]["SpriteRenderer"]["maskInteraction"], "VisibleInsideMask");
    EXPECT_NEAR((*inside)["position"][0].get<double>(), -1.35, 1e-4);
    EXPECT_TRUE(FindChild(first["objects"], "Main Camera"));
    EXPECT_GT(first["render"]["drawCalls"].get<int>(), 5);
    EXPECT_EQ(first["render"]["cameras"], 2);

    // One second: the pen has laid all nine points (12 a second, the first at once).
    EXPECT_EQ(answers[1]["stepped"], 60);
    EXPECT_EQ(answers[1]["frame"], 60);
    EXPECT_EQ(answers[2]["object"]["components"]["LineRenderer"]["positionCount"], 9);

    // A tap on a world object lands on its centre: (0.9, -2.3) on a 540x960 screen, 96 px a unit.
    EXPECT_TRUE(answers[3]["ok"].get<bool>());
    // The screen is 540 ÷ 96 = 5.625 units wide and 10 high, so adding half of each moves the
    // origin from the centre to the corner: x = 3.7125 × 96 = 356.4 and y = 2.7 × 96 = 259.2.
    EXPECT_NEAR(answers[3]["x"].get<double>(), (0.9 + 2.8125) * 96, 0.5);
    EXPECT_NEAR(answers[3]["y"].get<double>(), (-2.3 + 5) * 96, 0.5);
    EXPECT_EQ(answers[3]["frame"], 62) << "a tap is a press frame and a release frame";
    // An unknown path must be refused with the path in the message, and the session must carry on
    // to the commands after it.
    EXPECT_FALSE(answers[4]["ok"].get<bool>());
    EXPECT_NE(answers[4]["error"].get<std::string>().find("Nowhere/To/Be/Found"), std::string::npos);

    EXPECT_TRUE(answers[5]["background"].get<bool>());
    EXPECT_FALSE(answers[6]["background"].get<bool>());
    // The circle mask is tweened back and forth; and the log since the first snapshot tells of the trip.
    const json& circle = answers[7]["object"];
    EXPECT_NE(circle["position"][0].get<double>(), -1.35);
    std::vector<std::string> log = answers[7]["log"];
    EXPECT_NE(std::find(log.begin(), log.end(), "info: App went to the background"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "info: App came back to the foreground"), log.end());

    ASSERT_TRUE(answers[8]["ok"].get<bool>()) << answers[8].dump();
    EXPECT_EQ(answers[8]["width"], 540);
    EXPECT_EQ(answers[8]["height"], 960);
    EXPECT_FALSE(answers[9]["ok"].get<bool>());
    EXPECT_TRUE(answers[10]["ok"].get<bool>());

    // The picture: background where nothing is, the green bar inside mask B, and the same bar
    // hidden inside mask A, whose range does not hold the bar's order.
    TexturePtr png = Texture::Load(shot);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width(), 540);
    // The same world-to-pixel sum as for the tap, so (0.8, 1.5) reads pixel (346, 624).
    auto at = [&](float wx, float wy) { return png->GetPixel(int((wx + 2.8125f) * 96), int((wy + 5) * 96)); };
    // A tolerance of 0.02 is about five steps of an 8-bit channel, enough for rounding in the
    // saved image.
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
    };
    Color bg{0.11f, 0.13f, 0.20f}, green{0.35f, 0.90f, 0.45f};
    EXPECT_TRUE(near(png->GetPixel(5, 5), bg));
    EXPECT_TRUE(near(at(0.8f, 1.5f), green)) << "bar B inside mask B";
    EXPECT_TRUE(near(at(-0.8f, 1.5f), bg)) << "bar B under mask A only";
}

// Feeds text that is not JSON, a blank line, an array, a negative frame count and a press without
// a position, then a valid step to show that the session survived.
TEST(DriveMode, BadLinesAnswerErrorsAndTheSessionGoesOn) {
    auto dir = TempDir("bad");
    std::ofstream(dir / "script.jsonl") << "not json\n\n[1,2]\n{\"cmd\":\"step\",\"frames\":-3}\n"
                                           "{\"cmd\":\"press\"}\n{\"cmd\":\"step\",\"frames\":2}\n{\"cmd\":\"quit\"}\n";
    std::string cmd = std::string("'") + FLAGTRAIL_EXE + "' --headless --drive --showcase --data-dir '" +
                      (dir / "data").string() + "' < '" + (dir / "script.jsonl").string() + "' > '" +
                      (dir / "answers.jsonl").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<json> a;
    std::ifstream in(dir / "answers.jsonl");
    // Parsing here throws on malformed output, which fails the test: even the answer to a bad line
    // must be JSON.
    for (std::string line; std::getline(in, line);) a.push_back(json::parse(line));
    ASSERT_EQ(a.size(), 6u) << "the blank line is skipped";
    EXPECT_FALSE(a[0]["ok"].get<bool>());
    EXPECT_FALSE(a[1]["ok"].get<bool>());
    EXPECT_FALSE(a[2]["ok"].get<bool>());
    EXPECT_FALSE(a[3]["ok"].get<bool>());
    EXPECT_TRUE(a[4]["ok"].get<bool>());
    // Frame 2 after a step of 2 also shows that none of the refused lines advanced the game.
    EXPECT_EQ(a[4]["frame"], 2);
}

// Checks exit statuses outside a drive session: help succeeds, while a malformed size and an
// unknown scene both fail.
TEST(DriveMode, HelpAndBadOptions) {
    auto dir = TempDir("opts");
    std::string out = (dir / "out.txt").string();
    EXPECT_EQ(std::system((std::string("'") + FLAGTRAIL_EXE + "' --help > '" + out + "'").c_str()), 0);
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    EXPECT_NE(text.str().find("--headless"), std::string::npos);
    EXPECT_NE(std::system((std::string("'") + FLAGTRAIL_EXE + "' --size 12 2>/dev/null").c_str()), 0);
    // The options are well formed here, so the failure has to come from looking up the scene. The
    // frame limit keeps the run short if it should start after all.
    EXPECT_NE(std::system((std::string("'") + FLAGTRAIL_EXE + "' --headless --scene nosuch --frames 1 --data-dir '" +
                           (dir / "d").string() + "' 2>/dev/null").c_str()), 0);
}

TEST(DriveMode, TapByPathGoesThroughTheUiRaycaster) {
    auto dir = TempDir("uitap");
    // The second tap aims at the label, yet the hit reported below must be the button.
    std::vector<json> script = {
        {{"cmd", "step"}},
        {{"cmd", "tap"}, {"path", "UI/BurstButton"}},
        {{"cmd", "tap"}, {"path", "UI/BurstButton/Label"}},  // the label lets taps through to its button
        {{"cmd", "snapshot"}, {"path", "UI/Counter"}},
        {{"cmd", "snapshot"}, {"path", "Burst"}},
        {{"cmd", "quit"}},
    };
    int code = -1;
    auto a = Drive(dir, "--headless --drive --showcase", script, code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(a.size(), script.size());
    ASSERT_TRUE(a[1]["ok"].get<bool>()) << a[1].dump();
    EXPECT_EQ(a[1]["hit"], "UI/BurstButton");
    EXPECT_EQ(a[2]["hit"], "UI/BurstButton");
    // Two bursts prove that both taps reached the button's click handler, not just the raycaster.
    EXPECT_EQ(a[3]["object"]["components"]["Text"]["text"], "Bursts: 2");
    EXPECT_GE(a[4]["object"]["components"]["ParticleSystem"]["particleCount"].get<int>(), 120);
}

// Sends values that would change meaning if narrowed: 4294967296 is 0 in 32 bits, 4294967301 is 5,
// and 18446744073709551615 is -1 when read as signed.
TEST(DriveMode, NumbersOutOfRangeAndDeepCommandsAreRefusedNotWrapped) {
    auto dir = TempDir("ranges");
    // The arrays nest 50000 deep and the command object around them adds one, hence 50001 in the
    // expected message.
    std::string deepId = std::string(50000, '[') + std::string(50000, ']');
    struct Case {
        std::string line;
        std::string error;  // empty: accepted
    };
    // Kept as raw text so each number reaches the program exactly as written. Order matters, since
    // all cases share one session: the first wallclock advance of 3000000000 is accepted, and the
    // same again would bring the total to 6000000000, past the limit. The frame limit is 36000 s ×
    // 60.
    const Case cases[] = {
        {R"({"cmd":"step","frames":4294967296})", "step: frames must be a whole number 0..2160000, not 4294967296"},
        {R"({"cmd":"step","frames":4294967301})", "step: frames must be a whole number 0..2160000, not 4294967301"},
        {R"({"cmd":"step","frames":1.5})", "step: frames must be a whole number 0..2160000, not 1.5"},
        {R"({"cmd":"step","frames":-1})", "step: frames must be a whole number 0..2160000, not -1"},
        {R"({"cmd":"step","frames":"3"})", "step: frames must be a whole number 0..2160000, not \"3\""},
        {R"({"cmd":"step","seconds":1e300})", "step: seconds must be a number 0..36000, not 1e+300"},
        {R"({"cmd":"hold","x":10,"y":10,"frames":4294967296})", "hold: frames must be a whole number 0..2160000, not 4294967296"},
        {R"({"cmd":"hold","x":10,"y":10,"frames":18446744073709551615})",
         "hold: frames must be a whole number 0..2160000, not 18446744073709551615"},
        {R"({"cmd":"hold","x":10,"y":10,"seconds":1e300})", "hold: seconds must be a number 0..36000, not 1e+300"},
        {R"({"cmd":"hold","x":10,"y":10,"seconds":-0.5})", "hold: seconds must be a number 0..36000, not -0.5"},
        {R"({"cmd":"wallclock","advance":1e308})", "wallclock: advance must be a number -3155760000..3155760000, not 1e+308"},
        {R"({"cmd":"wallclock","advance":3000000000})", ""},
        {R"({"cmd":"wallclock","advance":3000000000})",
         "wallclock: the offset may reach 100 years (-3155760000..3155760000 s) either way; it is 3000000000.0"},
        {R"({"cmd":"tap","x":1e300,"y":10})", "tap: x must be a number -1000000..1000000, not 1e+300"},
        {R"({"cmd":"press","x":10,"y":-1e7})", "press: y must be a number -1000000..1000000, not -10000000.0"},
        {R"({"cmd":"hold","x":10,"y":10,"toX":1e39,"toY":0})", "hold: toX must be a number -1000000..1000000, not 1e+39"},
        {R"({"cmd":"step","id":)" + deepId + "}", "command nests 50001 levels deep; at most 64 are read"},
        {R"({"cmd":"step","id":)" + std::string(63, '[') + std::string(63, ']') + "}", ""},
        {R"({"cmd":"step","frames":2.0,"id":"two"})", ""},
    };
    std::ofstream script(dir / "script.jsonl");
    for (const Case& c : cases) script << c.line << "\n";
    script << R"({"cmd":"quit"})" << "\n";
    // This stream has a name and would stay open, so it must be closed before the program reads
    // the file.
    script.close();
    std::string cmd = std::string("'") + FLAGTRAIL_EXE + "' --headless --drive --showcase --data-dir '" +
                      (dir / "data").string() + "' < '" + (dir / "script.jsonl").string() + "' > '" +
                      (dir / "answers.jsonl").string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the session ends by itself, unharmed";
    std::vector<json> a;
    std::ifstream in(dir / "answers.jsonl");
    for (std::string line; std::getline(in, line);) a.push_back(json::parse(line, nullptr, false));
    // One answer for each case and one for the quit.
    ASSERT_EQ(a.size(), std::size(cases) + 1);
    int frame = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Cuts the text for failure messages, as the deeply nested line is over 100000 characters
        // long.
        std::string shown = c.line.substr(0, 80);
        ASSERT_TRUE(a[i].is_object()) << shown;
        EXPECT_EQ(a[i]["ok"], c.error.empty()) << shown << " -> " << a[i].dump().substr(0, 200);
        if (!c.error.empty()) {
            EXPECT_EQ(a[i].value("error", ""), c.error) << shown;
            EXPECT_EQ(a[i]["frame"], frame) << shown << ": a refused command runs no frame";
            EXPECT_FALSE(a[i].contains("id")) << shown;
        }
        // Accepted commands may run frames, so the count carried to the next case is taken from
        // the answer.
        frame = a[i]["frame"];
    }
    // Counting back from the quit answer, this is the id nested 63 deep. With its command object
    // that makes 64, the deepest level read, and it must come back unchanged.
    EXPECT_EQ(a[a.size() - 3]["id"], json::parse(std::string(63, '[') + std::string(63, ']')));
    // The frame count was written as 2.0: a whole number in floating-point form is accepted, where
    // 1.5 was refused.
    EXPECT_EQ(a[a.size() - 2]["stepped"], 2);
    EXPECT_EQ(a[a.size() - 2]["id"], "two");
}

// Rubs part of the cover through held drags, then checks the result twice: by the share the cover
// reports and by the colours in a screenshot.
TEST(DriveMode, ScratchCardRubbedHalfwayShowsThePrizeWhereItWasRubbed) {
    auto dir = TempDir("scratch");
    std::string shot = (dir / "scratch.png").string();
    // The card sits at (-1.85, -3.6): screen x 11..174, y 81..187. Rub its left half, row by row.
    std::vector<json> script = {{{"cmd", "step"}}};
    // Seven rows, y 88 to 172, each dragged from x 14 to 90; the card's middle is near x 92.
    for (int y = 88; y <= 182; y += 14)
        script.push_back({{"cmd", "hold"}, {"x", 14}, {"y", y}, {"frames", 8}, {"toX", 90}, {"toY", y}});
    script.push_back({{"cmd", "snapshot"}, {"path", "ScratchCard/Cover"}});
    script.push_back({{"cmd", "screenshot"}, {"path", shot}});
    script.push_back({{"cmd", "quit"}});
    int code = -1;
    auto a = Drive(dir, "--headless --drive --showcase", script, code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(a.size(), script.size());
    // The last three answers are the snapshot, the screenshot and the quit, so they are counted
    // from the end and do not depend on the number of rows.
    const json& cover = a[a.size() - 3]["object"]["components"]["PaintableObject"];
    double scratched = cover["drawPercent"].get<double>();
    // Half the card would be 0.5; the wide band leaves room for the brush's size and the card's
    // edges.
    EXPECT_GT(scratched, 0.35) << cover.dump();
    EXPECT_LT(scratched, 0.65) << cover.dump();
    // Each hold must release at its end, leaving no stroke in progress.
    EXPECT_FALSE(cover["isDrawing"].get<bool>());

    ASSERT_TRUE(a[a.size() - 2]["ok"].get<bool>()) << a[a.size() - 2].dump();
    TexturePtr png = Texture::Load(shot);
    ASSERT_TRUE(png);
    auto at = [&](float wx, float wy) { return png->GetPixel(int((wx + 2.8125f) * 96), int((wy + 5) * 96)); };
    // These fall at about x 44, inside the rubbed columns, and x 145, well to the right of them,
    // both at the card's middle height.
    Color rubbed = at(-2.35f, -3.6f), covered = at(-1.3f, -3.6f);
    Color teal{0.15f, 0.55f, 0.60f};
    EXPECT_LT(std::abs(rubbed.r - teal.r) + std::abs(rubbed.g - teal.g) + std::abs(rubbed.b - teal.b), 0.06f)
        << "the flag's first band shows where the cover was rubbed away";
    EXPECT_GT(covered.r, 0.65f) << "silver where it was not";
    // Nearly equal red and green, together with the brightness above, tell the silver cover from
    // the teal band.
    EXPECT_LT(std::abs(covered.r - covered.g), 0.05f);
}
