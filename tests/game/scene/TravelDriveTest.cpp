// The trip between two flags on the real binary: the win, the congratulation, the map view, the
// plane's flight frame by frame, the new-country popup and its draw and skip buttons, and the
// next level they start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr double FPS = 60;     // the stepped clock
constexpr int SLACK = 3;       // frames either way
constexpr const char* DRAW_BUTTON = "CanvasMap/PopupVisitNewCountry/BtnDrawCountry";
constexpr const char* SKIP_BUTTON = "CanvasMap/PopupVisitNewCountry/BtnSkip";

// From the map switch: the start zoom (0.7 s) and the real-time wait (0.25 s) before the plane moves.
constexpr double MOVE_AT = 0.7 + 0.25;
// From the plane's Move: the growth (1 s after it, for 1 s), then the turn (0.6 s).
constexpr double GROWTH_FROM = 1.0, GROWTH_TO = 2.0, FLIGHT_FROM = 2.6;
constexpr double LANDING_ZOOM = 1.2;

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return s;
}

double Dist(const json& a, const json& b) {
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[1].get<double>() - b[1].get<double>());
}

double FlyTime(double distance) { return 1.5 + 1.7 * std::min(distance / 150, 1.0); }

int Frames(double seconds) { return int(std::lround(seconds * FPS)); }

// Same heading, whatever turn of the circle the angle is written in.
bool SameAngle(double a, double b, double tol = 0.05) {
    double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360 - d) < tol;
}

// Plays the level the record holds to a win and steps until the congratulation's Next shows the
// map; the whole state of that first map frame.
json WinAndFlyOff(Game& game) {
    EXPECT_EQ(FinishLastElement(game, false), "Win");
    int frames = FramesUntil(game, [](const json& g) { return g["flow"]["view"] == "Map"; }, 60 * 12);
    EXPECT_GE(frames, 0) << "the congratulation never switched to the map";
    return game.State();
}

// The state of every frame from the map switch on: [0] is the switch frame. `onFrame` sees each
// one as it comes (to take a picture at a chosen frame); stepping stops after `count` frames.
std::vector<json> Tape(Game& game, const json& first, int count, const std::function<void(int, const json&)>& onFrame = {}) {
    std::vector<json> tape{first};
    if (onFrame) onFrame(0, first);
    for (int i = 1; i < count; ++i) {
        game.Step(1);
        tape.push_back(game.State());
        if (onFrame) onFrame(i, tape.back());
    }
    return tape;
}

// The first frame of the tape from `from` on where `done(map section)` holds, or -1.
template <class Done>
int FirstFrame(const std::vector<json>& tape, Done done, int from = 0) {
    for (int i = std::max(from, 0); i < int(tape.size()); ++i)
        if (done(tape[i]["map"])) return i;
    return -1;
}

// What a flight must look like, worked out from the map switch frame.
struct Flight {
    json start, destination;  // plane position at the switch; where it must land
    double sizeNext = 0, heading = 0, flytime = 0;
    int move = 0, flying = 0, landing = 0, settled = 0;  // frames from the switch
};

Flight Expect(const json& atSwitch) {
    Flight f;
    const json& map = atSwitch["map"];
    f.start = map["plane"]["position"];
    f.destination = map["destination"]["position"];
    f.sizeNext = map["destination"]["sizeCountry"];
    f.heading = std::atan2(f.destination[1].get<double>() - f.start[1].get<double>(),
                           f.destination[0].get<double>() - f.start[0].get<double>()) * 180 / M_PI;
    f.flytime = FlyTime(Dist(f.start, f.destination));
    f.move = Frames(MOVE_AT);
    f.flying = f.move + Frames(FLIGHT_FROM);
    f.landing = f.flying + Frames(f.flytime);
    f.settled = f.flying + Frames(1.5 * f.flytime);
    return f;
}

// The flight's timeline on the tape, each moment within SLACK frames of where it belongs.
// Returns the measured frames so a caller can report them.
struct Measured {
    int growthStart = -1, growthEnd = -1, turned = -1, flying = -1, trail = -1, landed = -1, difficulty = -1,
        drawButton = -1, settled = -1;
};

Measured CheckTimeline(const std::vector<json>& tape, const Flight& f) {
    Measured m;
    const double scale0 = tape[0]["map"]["plane"]["scale"];
    const double rotation0 = tape[0]["map"]["plane"]["rotation"];
    m.growthStart = FirstFrame(tape, [&](const json& map) { return std::abs(map["plane"]["scale"].get<double>() - scale0) > 1e-3; });
    // The growth eases out into scale 3, so its end shows best as the start of the turn after it.
    m.growthEnd = FirstFrame(tape, [&](const json& map) { return !SameAngle(map["plane"]["rotation"], rotation0, 1e-3); });
    m.turned = FirstFrame(tape, [&](const json& map) { return SameAngle(map["plane"]["rotation"], f.heading - 90); },
                          m.growthEnd);
    m.flying = FirstFrame(tape, [](const json& map) { return map["visit"]["shown"].get<bool>(); });
    m.landed = FirstFrame(tape, [&](const json& map) { return Dist(map["plane"]["position"], f.destination) < 1e-3; },
                          m.flying);
    // The move's own start (trail, shadow, smoke) comes with the move tween's first step.
    m.trail = FirstFrame(tape, [&](const json& map) {
        const json& trail = map["plane"]["trail"];
        return trail.size() == 2 && Dist(trail[0], f.start) < 1e-3;
    });
    m.difficulty = FirstFrame(tape, [](const json& map) {
        return map["difficulty"]["shown"].get<bool>() && map["difficulty"]["alpha"].get<double>() > 0;
    });
    m.drawButton = FirstFrame(tape, [](const json& map) { return map["visit"]["drawButton"].get<bool>(); });
    m.settled = FirstFrame(
        tape, [&](const json& map) { return std::abs(map["plane"]["scale"].get<double>() - f.sizeNext * 0.2) < 5e-4; },
        m.landed);

    EXPECT_NEAR(m.growthStart, f.move + Frames(GROWTH_FROM), SLACK) << "the plane's growth starts 1 s after Move";
    EXPECT_NEAR(m.growthEnd, f.move + Frames(GROWTH_TO), SLACK) << "the plane reaches scale 3 2 s after Move, then turns";
    if (m.growthEnd >= 0) {
        EXPECT_NEAR(tape[m.growthEnd]["map"]["plane"]["scale"].get<double>(), 3, 1e-3);
    }
    EXPECT_NEAR(m.turned, f.flying, SLACK) << "the turn to heading - 90 ends 2.6 s after Move";
    EXPECT_NEAR(m.flying, f.flying, SLACK) << "the popup opens as the move starts, 2.6 s after Move";
    EXPECT_NEAR(m.landed, f.landing, SLACK) << "the plane lands flytime " << f.flytime << " s after the move starts";
    EXPECT_NEAR(m.trail, f.flying, SLACK) << "the trail starts with the move, at the plane's take-off point";
    // Against the landing worked out from the flight time: the plane can look landed a frame before
    // its move ends (an easing's last step is under the snapshot's rounding when the flight time
    // ends just past a frame), and the banner comes with the end of the move.
    EXPECT_NEAR(m.difficulty, f.landing, 1) << "the difficulty banner starts to fade in with the landing";
    EXPECT_NEAR(m.drawButton, m.landed + Frames(LANDING_ZOOM), SLACK) << "the draw button comes when the landing zoom ends";
    EXPECT_NEAR(m.settled, f.settled, SLACK) << "the plane settles at sizeCountry x 0.2 at 2.6 s + 1.5 flytime";

    // Before the turn has ended the plane sits at the origin, and the popup is still closed.
    for (int i = 0; i < std::min(m.flying, int(tape.size())); ++i) {
        const json& map = tape[i]["map"];
        EXPECT_LT(Dist(map["plane"]["position"], f.start), 1e-3) << "frame " << i << ": the plane left before its move";
        EXPECT_FALSE(map["visit"]["shown"].get<bool>()) << "frame " << i;
        EXPECT_EQ(map["difficulty"]["alpha"], 0) << "frame " << i << ": the banner shows before the landing";
    }
    if (m.flying >= 0) {
        const json& plane = tape[m.flying]["map"]["plane"];
        EXPECT_TRUE(plane["sound"].get<bool>()) << "the engine sound starts with the move";
    }
    if (m.landed >= 0) {
        const json& plane = tape[m.landed]["map"]["plane"];
        if (plane["trail"].size() == 2) {
            EXPECT_LT(Dist(plane["trail"][1], f.destination), 1e-3) << "the trail reaches the landing";
        }
        EXPECT_LE(plane["trailWidth"].get<double>(), 0.2 + 1e-6);
    }
    if (m.drawButton >= 0) {
        const json& camera = tape[m.drawButton]["map"]["camera"];
        EXPECT_TRUE(camera["active"].get<bool>());
        EXPECT_NEAR(camera["size"].get<double>(), std::max(f.sizeNext, 1.0), 1e-2) << "the landing zoom ends on the destination";
    }
    const json& last = tape.back()["map"]["plane"];
    EXPECT_LT(Dist(last["position"], f.destination), 1e-3);
    EXPECT_NEAR(last["scale"].get<double>(), f.sizeNext * 0.2, 1e-3);
    return m;
}

std::string Describe(const Measured& m, const Flight& f) {
    return "move " + std::to_string(f.move) + ", growth " + std::to_string(m.growthStart) + "-" + std::to_string(m.growthEnd) +
           ", turned " + std::to_string(m.turned) + ", flying " + std::to_string(m.flying) + ", trail " +
           std::to_string(m.trail) + ", landed " +
           std::to_string(m.landed) + " (expected " + std::to_string(f.landing) + "), difficulty " +
           std::to_string(m.difficulty) + ", draw button " + std::to_string(m.drawButton) + ", settled " +
           std::to_string(m.settled) + " (expected " + std::to_string(f.settled) + "), flytime " + std::to_string(f.flytime);
}

// Long enough to see the plane settle, the draw button grow in and the travel figure finish.
int TapeLength(const Flight& f) { return std::max({f.settled, f.landing + Frames(LANDING_ZOOM + 1.0), f.flying + Frames(4)}) + 12; }
}  // namespace

// A fresh record: the first curated flag won, the congratulation, the map, the long flight to the
// next country, and the popup's draw button starting that level.
TEST(TravelDrive, WholeLoopFromTheFirstWinToTheNextLevel) {
    fs::path dir = FreshDir("travel-loop");
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    const std::string from = Upper(CuratedCountry(0)), to = Upper(CuratedCountry(1));

    ASSERT_EQ(FinishLastElement(game, false), "Win");
    ASSERT_GE(FramesUntil(game, [](const json& g) { return g["flow"]["congratulation"].get<bool>(); }), 0);
    EXPECT_EQ(game.State()["game"]["flow"]["view"], "Gameplay") << "the congratulation shows over the drawn flag";
    int toMap = FramesUntil(game, [](const json& g) { return g["flow"]["view"] == "Map"; });
    EXPECT_NEAR(toMap, 240, 2) << "Next comes 4 s after the congratulation";
    json atSwitch = game.State();
    ASSERT_TRUE(atSwitch["map"].is_object());
    ASSERT_TRUE(atSwitch["map"]["destination"].is_object()) << "no flight started";

    // The country just drawn enters the record as finished, in memory and on disk, at the switch.
    json record = atSwitch["record"];
    EXPECT_EQ(record["level"], 1);
    EXPECT_EQ(record["countryLib"], json({{from, 1}}));
    EXPECT_EQ(SavedRecord(dir)["countryLib"], json({{from, 1}}));
    EXPECT_EQ(Upper(atSwitch["map"]["destination"]["name"]), to);
    EXPECT_TRUE(atSwitch["map"]["camera"]["active"].get<bool>());

    Flight f = Expect(atSwitch);
    EXPECT_NEAR(f.flytime, 3.2, 1e-9) << "the first two curated countries lie 150 units or more apart";
    bool midShot = false, landedShot = false;
    std::vector<json> tape = Tape(game, atSwitch, TapeLength(f), [&](int i, const json& s) {
        if (i == f.flying + Frames(f.flytime / 2)) midShot = bool(Shot(game, "map_mid_flight"));
        if (!landedShot && s["map"]["visit"]["drawButton"].get<bool>() &&
            s["map"]["visit"]["drawButtonScale"].get<double>() >= 0.999 &&
            s["map"]["visit"]["drawButtonAlpha"].get<double>() >= 0.999)
            landedShot = bool(Shot(game, "map_after_landing"));
    });
    EXPECT_TRUE(midShot);
    EXPECT_TRUE(landedShot);
    Measured m = CheckTimeline(tape, f);
    RecordProperty("timeline", Describe(m, f));
    std::cout << "long flight: " << Describe(m, f) << "\n";

    // The skip goes by the record's level when the popup opens: Next has already moved it to the
    // level flown to (1), so even the first flight offers it.
    ASSERT_GE(m.flying, 0);
    EXPECT_EQ(tape[m.flying]["record"]["level"], 1);
    int skippable = FirstFrame(tape, [](const json& map) { return map["visit"]["skipCanClick"].get<bool>(); });
    EXPECT_NEAR(skippable, m.flying + Frames(1.7), SLACK) << "the skip is ready 1.7 s after the popup opens";
    const json& end = tape.back()["map"];
    EXPECT_EQ(atSwitch["map"]["flagsShown"], 0);
    EXPECT_EQ(end["flagsShown"], 1) << "the country left shows its flag once its reveal is over";
    EXPECT_EQ(end["visit"]["title"], "DRAW " + to);
    EXPECT_EQ(end["visit"]["travel"], "TRAVEL MAP 0.98%") << "one country of 204 behind, the second reached";
    EXPECT_EQ(end["difficulty"]["country"], to);
    EXPECT_GT(end["difficulty"]["stars"].get<int>(), 0);
    EXPECT_EQ(end["visit"]["drawButtonScale"], 1);

    Tap(game, DRAW_BUTTON);
    int toPlay = FramesUntil(game, [](const json& g) { return g["playState"] == "Playing" && g["flow"]["view"] == "Gameplay"; }, 60);
    EXPECT_GE(toPlay, 0) << "the draw button did not start the next level";
    json next = game.State();
    EXPECT_EQ(Upper(next["game"]["level"]["country"]), to);
    EXPECT_EQ(next["game"]["currentLevelIndex"], 1);
    EXPECT_EQ(next["record"]["level"], 1);
    EXPECT_FALSE(next["map"]["visit"]["shown"].get<bool>()) << "the popup closes with the level's start";
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// A short hop between neighbours, from a country the record already holds (as Playing): the
// flight time follows the distance, and the flight leaves the record and the save file alone.
TEST(TravelDrive, ShortFlightFromACountryAlreadyInTheRecordLeavesTheSaveAlone) {
    fs::path dir = FreshDir("travel-short");
    const std::string first = Upper(CuratedCountry(0)), from = Upper(CuratedCountry(1)), to = Upper(CuratedCountry(2));
    const json lib = {{first, 1}, {from, 2}};
    WriteRecord(dir, {{"level", 1}, {"maxLevel", 1}, {"countryLib", lib}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    json atSwitch = WinAndFlyOff(game);
    ASSERT_TRUE(atSwitch["map"].is_object() && atSwitch["map"]["destination"].is_object()) << "no flight started";
    EXPECT_EQ(Upper(atSwitch["map"]["destination"]["name"]), to);
    EXPECT_EQ(atSwitch["record"]["countryLib"], lib) << "an entry already there keeps its state";
    json saved = SavedRecord(dir);
    EXPECT_EQ(saved["countryLib"], lib);
    EXPECT_EQ(saved["level"], 2) << "Next has moved the record on";
    const auto savedAt = fs::last_write_time(dir / "data" / "user_data");

    Flight f = Expect(atSwitch);
    EXPECT_LT(f.flytime, 2.5) << "neighbours: a short flight";
    std::vector<json> tape = Tape(game, atSwitch, TapeLength(f));
    Measured m = CheckTimeline(tape, f);
    RecordProperty("timeline", Describe(m, f));
    std::cout << "short flight: " << Describe(m, f) << "\n";
    EXPECT_EQ(tape.back()["map"]["visit"]["travel"], "TRAVEL MAP 1.47%") << "two countries of 204 behind, the third reached";

    EXPECT_EQ(atSwitch["map"]["flagsShown"], 1) << "only the finished entry is painted when the map starts";
    EXPECT_EQ(tape.back()["map"]["flagsShown"], 2) << "the country left is revealed, whatever its entry says";
    EXPECT_EQ(tape.back()["record"]["countryLib"], lib);
    EXPECT_EQ(SavedRecord(dir), saved) << "the flight saved the record again";
    EXPECT_TRUE(fs::last_write_time(dir / "data" / "user_data") == savedAt) << "the save file was written during the flight";
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// From the second level on the skip fades in 1 s after the popup opens, over 0.7 s; a tap while it
// fades does nothing, a tap after it starts the next level at once.
TEST(TravelDrive, SkipFadesInOnLaterFlightsAndThenStartsTheNextLevelAtOnce) {
    fs::path dir = FreshDir("travel-skip");
    const std::string first = Upper(CuratedCountry(0)), to = Upper(CuratedCountry(2));
    WriteRecord(dir, {{"level", 1}, {"maxLevel", 1}, {"countryLib", {{first, 1}}}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    json atSwitch = WinAndFlyOff(game);
    ASSERT_TRUE(atSwitch["map"].is_object());
    int opened = FramesUntil(game, [&](const json&) { return game.State()["map"]["visit"]["shown"].get<bool>(); }, 60 * 5);
    ASSERT_GE(opened, 0) << "the popup never opened";

    // Popup open: frame 0 here. Invisible for 1 s, then a 0.7 s fade, clickable when it ends.
    const int fadeFrom = Frames(1.0), fadeTo = Frames(1.7), tapAt = Frames(1.35);
    std::vector<json> tape{game.State()};
    while (int(tape.size()) <= tapAt) {
        game.Step(1);
        tape.push_back(game.State());
    }
    int rising = FirstFrame(tape, [](const json& map) { return map["visit"]["skipAlpha"].get<double>() > 0; });
    EXPECT_NEAR(rising, fadeFrom, SLACK) << "the skip starts to fade in 1 s after the popup opens";
    for (int i = 0; i < int(tape.size()); ++i) {
        EXPECT_FALSE(tape[i]["map"]["visit"]["skipCanClick"].get<bool>()) << "frame " << i << ": clickable before the fade ends";
        if (i < fadeFrom - SLACK) {
            EXPECT_EQ(tape[i]["map"]["visit"]["skipAlpha"], 0) << "frame " << i;
        }
    }
    double mid = tape.back()["map"]["visit"]["skipAlpha"];
    EXPECT_GT(mid, 0.2);
    EXPECT_LT(mid, 0.9);

    json tap = game.Send({{"cmd", "tap"}, {"path", SKIP_BUTTON}});
    EXPECT_TRUE(tap["ok"].get<bool>()) << tap.dump();
    EXPECT_EQ(tap["hit"], SKIP_BUTTON) << "the tap during the fade must reach the button to test it";
    game.Step(3);
    json after = game.State();
    EXPECT_EQ(after["game"]["flow"]["view"], "Map") << "a tap during the fade started something";
    EXPECT_NE(after["game"]["playState"], "Playing");
    EXPECT_TRUE(after["map"]["visit"]["shown"].get<bool>());

    int clickable = FramesUntil(game, [&](const json&) { return game.State()["map"]["visit"]["skipCanClick"].get<bool>(); }, 120);
    ASSERT_GE(clickable, 0) << "the skip never became clickable";
    int clickableAt = tapAt + 2 + 3 + clickable;  // frames since the popup opened
    EXPECT_NEAR(clickableAt, fadeTo, SLACK) << "clickable when the 0.7 s fade ends";
    EXPECT_NEAR(game.State()["map"]["visit"]["skipAlpha"].get<double>(), 1, 1e-3);
    std::cout << "skip: popup opened " << opened << " frames after the switch, fade from " << rising << ", clickable at "
              << clickableAt << ", alpha mid-fade " << mid << "\n";

    Tap(game, SKIP_BUTTON);
    json started = game.State();
    EXPECT_EQ(started["game"]["flow"]["view"], "Gameplay");
    EXPECT_EQ(started["game"]["playState"], "Playing");
    EXPECT_EQ(Upper(started["game"]["level"]["country"]), to);
    EXPECT_EQ(started["game"]["currentLevelIndex"], 2);
    EXPECT_EQ(started["record"]["level"], 2);
    EXPECT_FALSE(started["map"]["visit"]["shown"].get<bool>());
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// A flight back to a flag left undrawn at level 0 (the first curated flag skipped, the second
// won): the record is at level 0 when the popup opens, so no skip is offered all the way, and a tap
// where it sits does nothing.
TEST(TravelDrive, NoSkipWhenTheFlightLeadsToLevelZero) {
    fs::path dir = FreshDir("travel-noskip");
    const std::string first = Upper(CuratedCountry(0));
    WriteRecord(dir, {{"level", 1}, {"maxLevel", 1}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    json atSwitch = WinAndFlyOff(game);
    ASSERT_TRUE(atSwitch["map"].is_object() && atSwitch["map"]["destination"].is_object()) << "no flight started";
    EXPECT_EQ(Upper(atSwitch["map"]["destination"]["name"]), first);
    EXPECT_EQ(atSwitch["record"]["level"], 0) << "the first undrawn flag is the next one";

    Flight f = Expect(atSwitch);
    std::vector<json> tape = Tape(game, atSwitch, TapeLength(f));
    int opened = FirstFrame(tape, [](const json& map) { return map["visit"]["shown"].get<bool>(); });
    ASSERT_GE(opened, 0) << "the popup never opened";
    EXPECT_EQ(tape[opened]["record"]["level"], 0);
    for (int i = opened; i < int(tape.size()); ++i) {
        EXPECT_EQ(tape[i]["map"]["visit"]["skipAlpha"], 0) << "frame " << i - opened << " after the popup opened";
        EXPECT_FALSE(tape[i]["map"]["visit"]["skipCanClick"].get<bool>()) << "frame " << i - opened;
    }
    ASSERT_TRUE(tape.back()["map"]["visit"]["drawButton"].get<bool>()) << "the flight did not finish on the tape";

    json tap = game.Send({{"cmd", "tap"}, {"path", SKIP_BUTTON}});
    EXPECT_TRUE(tap["ok"].get<bool>()) << tap.dump();
    game.Step(3);
    json after = game.State();
    EXPECT_EQ(after["game"]["flow"]["view"], "Map") << "the hidden skip started a level";
    EXPECT_NE(after["game"]["playState"], "Playing");

    Tap(game, DRAW_BUTTON);
    ASSERT_GE(FramesUntil(game, [](const json& g) { return g["playState"] == "Playing"; }, 60), 0);
    json next = game.State()["game"];
    EXPECT_EQ(Upper(next["level"]["country"]), first);
    EXPECT_EQ(next["currentLevelIndex"], 0);
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}
