// What a player sees first, through the real binary headless: the level's framing on phone and
// window shapes, the level caption and the way back a level, and the hint's preview leaving with
// the gameplay view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr double COLUMN = 9.0 / 16;  // the portrait shape the game keeps in wider windows

// The record's countryLib with the first `n` curated countries drawn.
json FlagsDrawn(int n) {
    json lib = json::object();
    for (int i = 0; i < n; ++i) {
        std::string name = CuratedCountry(i);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
        lib[name] = 1;
    }
    return lib;
}

struct Framing {
    double acrossWindow;  // world units across the whole window
    double acrossColumn;  // world units across the portrait column in its middle
};

Framing FramingOf(Game& game) {
    json snap = game.Send({{"cmd", "snapshot"}, {"path", "Main Camera"}});
    double size = snap["object"]["components"]["Camera"]["orthographicSize"];
    double w = snap["screen"]["width"], h = snap["screen"]["height"];
    double across = 2 * size / h;  // world units a pixel
    return {across * w, across * std::min(w, h * COLUMN)};
}

std::string TextAt(Game& game, const std::string& path) {
    json snap = game.Send({{"cmd", "snapshot"}, {"path", path}});
    return snap["object"]["components"]["Text"]["text"];
}
}  // namespace

// The level shows 6 units across and zooms in to 5, on a phone twice as tall as it is wide and in
// a square window, where the 6 units span the portrait column and the world goes on to the sides.
TEST(GameLook, LevelCameraShowsSixUnitsAcrossThenFiveZoomedIn) {
    struct Shape {
        const char* size;
        double window;  // units across the window at the normal framing
    } shapes[] = {{"480x960", 6}, {"720x720", 6 * 16.0 / 9}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.size);
        fs::path dir = FreshDir(std::string("framing-") + shape.size);
        Game game(dir, {"--size", shape.size});
        ASSERT_TRUE(game.proc.running());
        Framing start = FramingOf(game);
        EXPECT_NEAR(start.acrossColumn, 6, 1e-3);
        EXPECT_NEAR(start.acrossWindow, shape.window, 1e-3);
        game.Step(90);  // the level's 1 s zoom-in has ended
        ASSERT_EQ(game.State()["game"]["playState"], "Playing");
        EXPECT_NEAR(FramingOf(game).acrossColumn, 5, 1e-3);
        ASSERT_TRUE(Shot(game, std::string("look_framing_") + shape.size));
        EXPECT_EQ(game.proc.Quit(), 0);
        fs::remove_all(dir);
    }
}

// "LEVEL " and the number of the flag being drawn: 1 on a fresh record, 6 once five are drawn.
TEST(GameLook, LevelCaptionCountsTheFlagsDrawn) {
    struct Case {
        int drawn;
        const char* caption;
    } cases[] = {{0, "LEVEL 1"}, {5, "LEVEL 6"}};
    for (const Case& c : cases) {
        fs::path dir = FreshDir("caption-" + std::to_string(c.drawn));
        if (c.drawn > 0) WriteRecord(dir, {{"level", c.drawn}, {"maxLevel", c.drawn}, {"countryLib", FlagsDrawn(c.drawn)}});
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        game.Step(30);
        EXPECT_EQ(TextAt(game, "Canvas/TxtLevel"), c.caption);
        json shown = game.Send({{"cmd", "snapshot"}, {"path", "Canvas/TxtLevel"}});
        EXPECT_TRUE(shown["object"]["activeInHierarchy"].get<bool>());
        EXPECT_EQ(game.proc.Quit(), 0);
        fs::remove_all(dir);
    }
}

// The control beside the caption goes back a level; from level 0 that is the last level of the
// list, and the record is saved with it.
TEST(GameLook, PreviousLevelControlFromLevelZeroSavesTheLastLevel) {
    fs::path dir = FreshDir("previous");
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(30);
    ASSERT_EQ(game.State()["game"]["currentLevelIndex"], 0);
    int last = int(Catalog()["levelOrders"][0]["levels"].size()) - 1;
    ASSERT_GT(last, 0);

    Tap(game, "Canvas/BtnPreviousLevel");
    EXPECT_EQ(SavedRecord(dir)["level"], last) << "saved before the level starts";
    game.Step(30);
    json state = game.State();
    EXPECT_EQ(state["record"]["level"], last);
    EXPECT_EQ(state["record"]["maxLevel"], 0) << "going back never raises the furthest level";
    EXPECT_EQ(state["game"]["currentLevelIndex"], last);
    EXPECT_EQ(state["game"]["playState"], "Playing");
    EXPECT_EQ(state["game"]["level"]["country"], CuratedCountry(last));

    Tap(game, "Canvas/BtnPreviousLevel");
    EXPECT_EQ(SavedRecord(dir)["level"], last - 1);
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// The hint's preview belongs to the gameplay view: shown after the hint, gone under the win
// popup, and not on the map during the flight.
TEST(GameLook, HintPreviewGoesWithTheGameplayView) {
    fs::path dir = FreshDir("preview");
    WriteRecord(dir, {{"level", 4}, {"maxLevel", 4}, {"freeHintCount", 1}, {"countryLib", FlagsDrawn(4)}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(30);
    Tap(game, "Canvas/BtnHint");
    ASSERT_GE(FramesUntil(game, [](const json& s) { return s["flow"]["flagDemo"].get<bool>(); }), 0);
    game.Step(2);
    ASSERT_TRUE(Shot(game, "look_hint_preview"));

    ASSERT_EQ(FinishLastElement(game, false), "Win");
    game.Step(2);
    EXPECT_FALSE(game.State()["game"]["flow"]["flagDemo"].get<bool>()) << "the preview stays out of the win popup";
    ASSERT_GE(FramesUntil(game, [](const json& s) { return s["flow"]["view"] == "Map"; }), 0);
    for (int i = 0; i < 4; ++i) {  // through the take-off and the flight
        EXPECT_FALSE(game.State()["game"]["flow"]["flagDemo"].get<bool>()) << "the preview shows on the map";
        game.Step(60);
    }
    ASSERT_TRUE(Shot(game, "look_map_without_preview"));
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// After a loss the wrongly coloured area blinks while the lose popup is up, and shows its colour
// again when the flag starts over.
namespace {
std::string UpperName(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Three flags already drawn: past the first flag, whose colour tutorial lets only the right colour through.
void PastTheTutorial(const fs::path& dir) {
    json lib = json::object();
    for (int i = 0; i < 3; ++i) lib[UpperName(CuratedCountry(i))] = 1;
    WriteRecord(dir, {{"level", 3}, {"maxLevel", 3}, {"countryLib", lib}});
}
}  // namespace

TEST(GameLook, LosePopupBlinksTheWrongAreaBeforeTheRestart) {
    fs::path dir = FreshDir("lose-blink");
    PastTheTutorial(dir);
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    ASSERT_EQ(FinishLastElement(game, true), "Lose");
    json level = game.State()["game"]["level"];
    int wrong = -1;
    for (size_t i = 0; i < level["elements"].size(); ++i) {
        const json& e = level["elements"][i];
        if (e["type"] != "Line" && !SameColor(e["color"], e["correctColor"])) wrong = int(i);
    }
    ASSERT_GE(wrong, 0) << "no wrongly coloured area";
    json given = level["elements"][wrong]["color"];
    int asGiven = 0, blinked = 0;
    for (int f = 0; f < 60; ++f) {
        json g = game.State()["game"];
        ASSERT_TRUE(g["flow"]["lose"].get<bool>());
        const json& c = g["level"]["elements"][wrong]["color"];
        (SameColor(c, given) ? asGiven : blinked) += 1;
        if (f == 20) ASSERT_TRUE(Shot(game, "look_lose_blink"));
        game.Step(1);
    }
    EXPECT_GT(asGiven, 10);
    EXPECT_GT(blinked, 10) << "the wrong area does not blink";
    // Every other area keeps its colour through the blink.
    json after = game.State()["game"]["level"]["elements"];
    for (size_t i = 0; i < after.size(); ++i)
        if (int(i) != wrong && after[i]["drawn"].get<bool>())
            EXPECT_TRUE(SameColor(after[i]["color"], level["elements"][i]["color"])) << after[i]["name"];
    ASSERT_GE(FramesUntil(game, [](const json& s) { return s["playState"] == "Playing"; }), 0);
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// Every screen a player meets, at five window shapes (a landscape monitor, an old 4:3 screen, a
// square window, the reference phone, a tall phone), written to the screenshot folder for a look:
// the level, the reminder, the level selection, the palette with the hint's preview, the win and
// congratulation popups, the take-off, the flight, the landing with its draw button, and a loss.
TEST(GameLook, EveryScreenAtFiveWindowShapes) {
    for (const char* size : {"1280x720", "1024x768", "720x720", "540x960", "540x1170"}) {
        SCOPED_TRACE(size);
        auto shot = [&](Game& g, const std::string& screen) {
            ASSERT_TRUE(Shot(g, std::string("look_") + screen + "_" + size)) << screen;
        };
        fs::path dir = FreshDir(std::string("screens-") + size);
        WriteRecord(dir, {{"level", 6}, {"maxLevel", 6}, {"freeHintCount", 1}, {"countryLib", FlagsDrawn(6)}});
        Game game(dir, {"--size", size});
        ASSERT_TRUE(game.proc.running());
        game.Step(100);
        shot(game, "01_level");
        Tap(game, "Canvas/BtnHint");
        game.Step(90);
        EXPECT_TRUE(game.State()["game"]["flow"]["remember"].get<bool>());
        shot(game, "02_reminder");
        game.Step(120);
        Tap(game, "Canvas/BtnSelectLevel");
        game.Step(90);
        EXPECT_TRUE(game.State()["game"]["flow"]["selectLevel"].get<bool>());
        shot(game, "03_level_selection");
        Tap(game, "CanvasPopup/PopupSelectLevel/Body/BtnClose");
        game.Step(60);
        // On to the first colour, its palette open.
        for (int guard = 0; guard < 40; ++guard) {
            json g = game.State()["game"];
            if (g["pen"]["state"] == "WaitForPickColor" && g["palette"]["open"].get<bool>()) break;
            if (g["pen"]["state"] == "WaitForPickColor") game.Step(5);
            else game.Send({{"cmd", "draw"}});
        }
        EXPECT_TRUE(game.State()["game"]["flow"]["flagDemo"].get<bool>());
        shot(game, "04_palette_and_preview");
        ASSERT_EQ(game.Play()["playState"], "Win");
        game.Step(45);
        shot(game, "05_win");
        ASSERT_GE(FramesUntil(game, [](const json& s) { return s["flow"]["congratulation"].get<bool>(); }), 0);
        game.Step(45);
        shot(game, "06_congratulation");
        ASSERT_GE(FramesUntil(game, [](const json& s) { return s["flow"]["view"] == "Map"; }), 0);
        game.Step(20);
        shot(game, "07_take_off");
        game.Step(200);
        shot(game, "08_flight");
        bool landed = false;
        for (int f = 0; f < 1500 && !landed; f += 10) {
            json visit = game.Send({{"cmd", "snapshot"}, {"path", "GameManager"}})["state"]["map"]["visit"];
            landed = visit["drawButton"].get<bool>() && visit["drawButtonScale"].get<double>() > 0.99;
            if (!landed) game.Step(10);
        }
        ASSERT_TRUE(landed) << "the draw button never grew in";
        shot(game, "09_landed");
        EXPECT_EQ(game.proc.Quit(), 0);
        fs::remove_all(dir);

        fs::path loseDir = FreshDir(std::string("screens-lose-") + size);
        PastTheTutorial(loseDir);
        Game loser(loseDir, {"--size", size});
        ASSERT_EQ(FinishLastElement(loser, true), "Lose");
        loser.Step(45);
        shot(loser, "10_lose");
        EXPECT_EQ(loser.proc.Quit(), 0);
        fs::remove_all(loseDir);
    }
}
