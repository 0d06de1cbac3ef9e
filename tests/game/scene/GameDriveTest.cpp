// The real flagtrail binary playing the game headless: through drive mode as a player would
// (looking at each state before the next touch), through its screenshots, and under --autoplay.
#include <iterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Where the gameplay camera puts world points on the 540×960 screen.
struct View {
    // Camera centre and half extents in world units, with the frame size in pixels. ViewOf
    // overwrites all of these with what the running game reports.
    double cx = 0, cy = 0, halfH = 5, halfW = 5;
    int width = 540, height = 960;
    // The camera centre lands in the middle of the frame and one half extent away on its edge:
    // with halfW 5 and width 540, wx = cx gives 270 and wx = cx + 5 gives 540.
    double ScreenX(double wx) const { return (wx - cx) / halfW * width / 2 + width / 2.0; }
    // There is no flip: a higher world y gives a higher row, so row 0 is the lowest part of the
    // view. WorldY keeps the same direction.
    double ScreenY(double wy) const { return (wy - cy) / halfH * height / 2 + height / 2.0; }
    // Takes a pixel index and gives the world point at that pixel's centre, hence the 0.5. It is
    // therefore half a pixel off from being the exact inverse of ScreenX, which works on edges.
    double WorldX(double sx) const { return (sx + 0.5 - width / 2.0) / (width / 2.0) * halfW + cx; }
    double WorldY(double sy) const { return (sy + 0.5 - height / 2.0) / (height / 2.0) * halfH + cy; }
};

// Asks for the camera's own object, because Game::State only carries the tree below GameManager.
// The result holds for the moment of the call, so take it next to the screenshot it is meant to
// explain.
View ViewOf(Game& game) {
    json snap = game.Send({{"cmd", "snapshot"}, {"path", "Main Camera"}});
    View v;
    v.cx = snap["object"]["position"][0];
    v.cy = snap["object"]["position"][1];
    v.halfH = snap["object"]["components"]["Camera"]["orthographicSize"];
    v.width = snap["screen"]["width"];
    v.height = snap["screen"]["height"];
    // Only the half height is reported; the half width follows from the aspect ratio, e.g. 5 * 540
    // / 960 = 2.8125. halfH comes first in the product, which keeps the division in floating
    // point.
    v.halfW = v.halfH * v.width / v.height;
    return v;
}

// Straight-line distance between two colours with channels scaled from 0..1 to 0..255; alpha is
// ignored. A single channel off by 0.1 gives 25.5, which passes the limit of 30 used for finished
// flags but not the limit of 20 used for the stroke.
double Distance255(const Color& a, double r, double g, double b) {
    double dr = (a.r - r) * 255, dg = (a.g - g) * 255, db = (a.b - b) * 255;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

}  // namespace

// Starts without a save file, so the run begins at level 0 and goes through the first-flag
// prompts, which Play answers on the way.
TEST(GameDrive, PlaysTheFirstCuratedLevelFromStartToWin) {
    fs::path dir = FreshDir("win");
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(2);
    json start = game.State();
    EXPECT_EQ(start["game"]["playState"], "Playing");
    EXPECT_EQ(start["game"]["currentLevelIndex"], 0);
    EXPECT_EQ(start["game"]["level"]["country"], CuratedCountry(0));
    EXPECT_EQ(start["game"]["level"]["current"], 0);
    EXPECT_EQ(start["game"]["pen"]["look"], "Pen");

    json end = game.Play();
    EXPECT_EQ(end["playState"], "Win");
    const json& level = end["level"];
    // After the last element the index has moved one past the end, so it must not be used to look
    // up an element any more. Play checks for Win before it does such a lookup.
    EXPECT_EQ(level["current"], level["count"]);
    for (const json& e : level["elements"]) {
        EXPECT_TRUE(e["drawn"].get<bool>()) << e["name"];
        // Outlines are never picked from the palette and must be opaque black; colour elements are
        // held to the tighter tolerance that ColorIndex uses to find a colour in the palette.
        if (e["type"] == "Line") EXPECT_TRUE(SameColor(e["color"], json({0, 0, 0, 1}))) << e["name"];
        else EXPECT_TRUE(SameColor(e["color"], e["correctColor"], 1e-4)) << e["name"];
    }
    // Play returns only the game section, so the record needs a state of its own.
    json record = game.State()["record"];
    EXPECT_EQ(record["winCount"], 1);
    EXPECT_EQ(record["loseCount"], 0);
    // Quit waits for the process to end, so the save file read next is final. The destructor calls
    // Quit again later, which then finds no process and just returns the stored status.
    EXPECT_EQ(game.proc.Quit(), 0);
    json saved = SavedRecord(dir);
    EXPECT_EQ(saved["winCount"], 1) << "the win is saved when the flag is decided";
    EXPECT_EQ(saved["loseCount"], 0);
    fs::remove_all(dir);
}

TEST(GameDrive, OneWrongColourLosesTheLevelAndTheLossIsCountedAndSaved) {
    fs::path dir = FreshDir("lose");
    // The record has to be on disk before Game is constructed, since the constructor already
    // starts the process.
    WriteRecord(dir, {{"countryLib", PastTheFirstFlags()}});
    Game game(dir);
    game.Step(2);
    json start = game.State()["game"]["level"];
    int lastColor = -1;
    // Each colour element overwrites the one before, so the last one remains. Making the mistake
    // there means every earlier element was right and this one alone decides the loss.
    for (size_t i = 0; i < start["elements"].size(); ++i)
        if (start["elements"][i]["type"] != "Line") lastColor = int(i);
    // Also protects the call below: -1 means "no wrong colour" to Play, and the level would then
    // be won.
    ASSERT_GE(lastColor, 0);

    // The wrong colour is the palette entry after the correct one, wrapping at the end: with 3
    // colours and the correct one at index 2, (2 + 1) % 3 picks index 0.
    json end = game.Play(lastColor);
    EXPECT_EQ(end["playState"], "Lose");
    const json& wrong = end["level"]["elements"][lastColor];
    EXPECT_TRUE(wrong["drawn"].get<bool>());
    EXPECT_FALSE(SameColor(wrong["color"], wrong["correctColor"], 1e-4)) << "the wrong colour is what it shows";
    json record = game.State()["record"];
    EXPECT_EQ(record["loseCount"], 1);
    EXPECT_EQ(record["winCount"], 0);
    EXPECT_EQ(game.proc.Quit(), 0);
    json saved = SavedRecord(dir);
    EXPECT_EQ(saved["loseCount"], 1);
    EXPECT_EQ(saved["winCount"], 0);
    fs::remove_all(dir);
}

// Holds the brush down until half the path is done, takes a screenshot, then sorts the frame's
// pixels into inside and outside by the element's sprite and counts those that carry the correct
// colour on each side.
TEST(GameDrive, StrokeHalfWayThroughAColourElementIsClippedToTheElement) {
    fs::path dir = FreshDir("stroke");
    Game game(dir);
    game.Step(2);
    json start = game.State()["game"]["level"];
    int target = -1;
    for (size_t i = 0; i < start["elements"].size(); ++i)
        if (start["elements"][i]["type"] != "Line") target = int(i);
    ASSERT_GE(target, 0);

    // Everything before the last colour element, then its colour, then half its path.
    json g = game.Play(-1, target);
    // Play also returns when the level is decided or a draw fails, so make sure it stopped at the
    // wanted element.
    ASSERT_EQ(g["level"]["current"], target);
    game.Step(60);  // the brush glides in
    // A press without a release keeps the brush moving while frames are stepped; the draw command
    // would run the element to its end.
    ASSERT_TRUE(game.Send({{"cmd", "press"}, {"path", "Canvas/PenDrawArea"}})["ok"].get<bool>());
    json pen;
    // At most 600 rounds of 2 frames, so a brush that stops moving fails the check after the loop
    // instead of hanging the test.
    for (int i = 0; i < 600; ++i) {
        game.Step(2);
        pen = game.State()["game"]["pen"];
        // Doubling the index avoids the rounding of pointCount / 2: with 41 points the loop stops
        // at index 21, not 20.
        if (pen["currentIndex"].get<int>() * 2 >= pen["pointCount"].get<int>()) break;
    }
    ASSERT_GE(pen["currentIndex"].get<int>() * 2, pen["pointCount"].get<int>());
    // No frame is stepped from the last pen state until the release, so the pen position, the
    // picture, the element and the camera all belong to the same moment.
    fs::path shot = ShotDir() / "stroke_half_way.png";
    ASSERT_TRUE(game.Send({{"cmd", "screenshot"}, {"path", shot.string()}})["ok"].get<bool>());
    json e = game.State()["game"]["level"]["elements"][target];
    // If the finished sprite were already visible, the painted pixels counted below would come
    // from it and say nothing about the stroke.
    EXPECT_FALSE(e["drawn"].get<bool>()) << "the element's own sprite must not be showing yet";
    View view = ViewOf(game);
    game.Send({{"cmd", "release"}, {"path", "Canvas/PenDrawArea"}});

    TexturePtr frame = Texture::Load(shot.string());
    TexturePtr sprite = Texture::Load((PACK / e["sprite"].get<std::string>()).string());
    ASSERT_TRUE(frame && sprite);
    const double ppu = 160;
    double ex = e["position"][0], ey = e["position"][1];
    // Tells whether a world point lies on a visible part of the element, whose sprite is centred
    // on its position. With a sprite 320 pixels wide, wx = ex gives column 160 and wx = ex - 1
    // gives column 0.
    auto inside = [&](double wx, double wy) {
        // floor matters just left of the sprite: -0.5 becomes -1 and is rejected below, while a
        // plain cast would turn it into column 0.
        int u = int(std::floor((wx - ex) * ppu + sprite->width() / 2.0));
        int v = int(std::floor((wy - ey) * ppu + sprite->height() / 2.0));
        if (u < 0 || v < 0 || u >= sprite->width() || v >= sprite->height()) return false;
        // Nearly transparent pixels count as outside; 0.02 is about 5 of 255.
        return sprite->GetPixel(u, v).a > 0.02f;
    };
    double r = e["correctColor"][0], gr = e["correctColor"][1], b = e["correctColor"][2];
    double px = pen["position"][0], py = pen["position"][1];
    // World size of one frame pixel. It serves for both directions, because ViewOf derives halfW
    // from the aspect ratio and pixels are therefore square.
    double onePixel = 2 * view.halfW / view.width;
    int painted = 0, area = 0, outside = 0;
    for (int y = 0; y < frame->height(); ++y)
        for (int x = 0; x < frame->width(); ++x) {
            double wx = view.WorldX(x), wy = view.WorldY(y);
            // The brush's own bristles carry the colour too: leave the pen's picture out.
            bool underPen = wx > px - 0.15 && wx < px + 1.2 && wy > py - 0.15 && wy < py + 1.2;
            bool in = inside(wx, wy);
            // The element's edge, within two pixels either way, belongs to neither side.
            bool edge = in != inside(wx + 2 * onePixel, wy) || in != inside(wx - 2 * onePixel, wy) ||
                        in != inside(wx, wy + 2 * onePixel) || in != inside(wx, wy - 2 * onePixel);
            if (underPen || edge) continue;
            // Compares with the correct colour, which is also the one Play picked here, since no
            // wrongAt was given.
            bool colored = Distance255(frame->GetPixel(x, y), r, gr, b) < 20;
            if (in) {
                ++area;
                painted += colored;
            } else {
                outside += colored;
            }
        }
    // Keeps the share meaningful, and the division below away from zero, when the element is tiny
    // or hardly in view.
    ASSERT_GT(area, 1000);
    double share = double(painted) / area;
    // The limits are wide because half the path's points need not cover half the area. The upper
    // one would catch the whole element being filled at once.
    EXPECT_GT(share, 0.2) << "half-way the stroke covers a good part of the element";
    EXPECT_LT(share, 0.85) << "half-way the stroke cannot cover the whole element";
    // A few stray pixels are allowed, since other things on the screen may happen to come close to
    // the same colour.
    EXPECT_LE(outside, 10) << "stroke pixels outside the element: the mask does not clip";
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// The finished flag on screen against the content tool's composite of its elements.
class FinishedFlag : public ::testing::TestWithParam<int> {};

// Plays one flag to a win and compares every screen pixel in the flag's rectangle with the
// matching composite pixel. The parameter is the position in the curated level order.
TEST_P(FinishedFlag, AgreesWithTheContentToolsComposite) {
    int index = GetParam();
    std::string key = CuratedKey(index);
    fs::path dir = FreshDir("flag-" + key);
    // Both fields are set so that the game opens directly on the wanted flag; the country check
    // after Play confirms that it did.
    WriteRecord(dir, {{"level", index}, {"maxLevel", index}});
    Game game(dir);
    game.Step(2);
    json end = game.Play();
    ASSERT_EQ(end["playState"], "Win");
    ASSERT_EQ(end["level"]["country"], CuratedCountry(index));
    game.Step(240);  // praise, bursts and the parking pen are gone
    fs::path shot = ShotDir() / ("finished_" + key + ".png");
    ASSERT_TRUE(game.Send({{"cmd", "screenshot"}, {"path", shot.string()}})["ok"].get<bool>());
    View view = ViewOf(game);
    EXPECT_EQ(game.proc.Quit(), 0);

    TexturePtr frame = Texture::Load(shot.string());
    TexturePtr composite = Texture::Load((PACK / ".build" / "levels" / (key + ".cut.png")).string());
    ASSERT_TRUE(frame && composite);
    // The flag is 4.2 × 3.15 units at the origin, 160 composite pixels a unit.
    const double ppu = 160, halfW = composite->width() / ppu / 2, halfH = composite->height() / ppu / 2;
    // Rounds inwards so that only whole pixels of the flag are compared; the loops leave out x1
    // and y1. For a camera at the origin with half height 5 on 540 × 960, a half width of 2.1
    // spans 68.4 to 471.6, so columns 69 to 470.
    int x0 = int(std::ceil(view.ScreenX(-halfW))), x1 = int(std::floor(view.ScreenX(halfW)));
    int y0 = int(std::ceil(view.ScreenY(-halfH))), y1 = int(std::floor(view.ScreenY(halfH)));
    int agree = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Measures from the flag's left edge and takes the composite pixel under the screen
            // pixel's centre, without blending. The clamp keeps rounding at the border from
            // reaching past the image.
            int u = std::clamp(int((view.WorldX(x) + halfW) * ppu), 0, composite->width() - 1);
            int v = std::clamp(int((view.WorldY(y) + halfH) * ppu), 0, composite->height() - 1);
            Color want = composite->GetPixel(u, v);
            // A match adds 1. The tolerance absorbs small differences from scaling, and the 95 %
            // demanded below leaves room for edges where two colours meet.
            agree += Distance255(frame->GetPixel(x, y), want.r, want.g, want.b) <= 30;
            ++total;
        }
    // Guards against a high share from a small or empty rectangle, e.g. after a change of camera.
    // The example above gives 402 × 302 = 121404 pixels.
    ASSERT_GT(total, 100000);
    double share = double(agree) / total;
    EXPECT_GE(share, 0.95) << key << ": " << agree << " of " << total << " pixels agree";
    // Puts the measured share into the test report, under a name of its own for each flag, so a
    // slow drift can be seen before it fails.
    RecordProperty("agreement_" + key, std::to_string(share));
    fs::remove_all(dir);
}

// The first flag, one with a cross, and one with a detailed emblem further on.
INSTANTIATE_TEST_SUITE_P(Curated, FinishedFlag, ::testing::Values(0, 15, 28),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

// Runs the binary through the shell without drive mode, so the result is judged from its exit
// status, its standard output, the save file and the log.
TEST(GameAutoplay, PlaysNLevelsCorrectlyAndExitsWithTheRecordSaved) {
    fs::path dir = FreshDir("autoplay");
    // The paths are quoted for the shell. Output and log go to separate files because ReadJson
    // parses the whole of out.txt, and a log line in it would break the parse.
    std::string cmd = std::string("'") + FLAGTRAIL_EXE + "' --headless --autoplay 3 --data-dir '" +
                      (dir / "data").string() + "' > '" + (dir / "out.txt").string() + "' 2> '" +
                      (dir / "stderr.txt").string() + "'";
    // The value has the form waitpid gives, so it must be taken apart with the macros before it is
    // compared.
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    json summary = ReadJson(dir / "out.txt");
    EXPECT_TRUE(summary["ok"].get<bool>()) << summary.dump();
    EXPECT_EQ(summary["won"], 3);
    EXPECT_EQ(summary["lost"], 0);
    json saved = SavedRecord(dir);
    EXPECT_EQ(saved["level"], 2) << "moved on after the first two wins, the third left to play on";
    EXPECT_EQ(saved["maxLevel"], 2);
    EXPECT_EQ(saved["winCount"], 3);
    EXPECT_EQ(saved["loseCount"], 0);
    // Both moves went through the flight: each country left was recorded at take-off.
    json lib = saved["countryLib"];
    EXPECT_EQ(lib.size(), 2u) << lib.dump();
    for (int i = 0; i < 2; ++i) {
        std::string name = CuratedCountry(i);
        // Country names are stored in upper case. The lambda takes an unsigned char because
        // toupper is undefined for negative values, which bytes outside ASCII can have as plain
        // char.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
        // The default of -1 makes a missing country fail the comparison, without adding an empty
        // entry to lib as the index operator would.
        EXPECT_EQ(lib.value(name, -1), 1) << name << " in " << lib.dump();
    }
    std::ifstream err(dir / "stderr.txt");
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function.
    std::string logText((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    size_t landings = 0;
    // Counts the landing messages by searching on from just behind each find. Three levels need
    // only two moves, so two are expected.
    for (size_t at = logText.find("autoplay: landed"); at != std::string::npos; at = logText.find("autoplay: landed", at + 1))
        ++landings;
    EXPECT_EQ(landings, 2u) << "autoplay started each next level from the new-country popup";
    fs::remove_all(dir);
}

TEST(GameAutoplay, RefusesToPlayOnThePlayersOwnSave) {
    fs::path dir = FreshDir("refuse");
    std::string data = " --data-dir '" + (dir / "data").string() + "'";
    // Each case breaks one condition: no data directory, no --headless, and a level count of zero.
    // `data` begins with a space so that it can be appended directly.
    struct Case {
        std::string args;
    } cases[] = {{"--headless --autoplay 2"}, {"--autoplay 2" + data}, {"--headless --autoplay 0" + data}};
    for (const Case& c : cases) {
        std::string cmd = std::string("'") + FLAGTRAIL_EXE + "' " + c.args + " > /dev/null 2>&1";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        // Exactly 2 is expected, not just any failure, so a binary the shell could not start (127)
        // does not pass as a refusal.
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.args;
    }
    fs::remove_all(dir);
}

// Win popup, 2 s later the congratulation, 4 s after that Next: the map view and the record moved on.
TEST(GameFlow, WinOpensTheCongratulationTwoSecondsLaterAndNextFourSecondsAfterIt) {
    fs::path dir = FreshDir("flow-win");
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    // FinishLastElement returns on the first frame whose state is no longer Playing, so the frame
    // counts below start at the result itself.
    ASSERT_EQ(FinishLastElement(game, false), "Win");
    json flow = game.State()["game"]["flow"];
    EXPECT_TRUE(flow["win"].get<bool>());
    EXPECT_FALSE(flow["congratulation"].get<bool>());

    // At 60 frames a second 120 frames are 2 s. FramesUntil gives -1 when its limit runs out,
    // which the range check rejects as well.
    int toCongratulation = FramesUntil(game, [](const json& s) { return s["flow"]["congratulation"].get<bool>(); });
    EXPECT_NEAR(toCongratulation, 120, 2) << "frames from the win popup to the congratulation";
    flow = game.State()["game"]["flow"];
    EXPECT_FALSE(flow["win"].get<bool>()) << "the win popup hides itself before the congratulation";
    EXPECT_EQ(flow["view"], "Gameplay");
    // The win alone does not move the record on; the level changes only with Next.
    EXPECT_EQ(game.State()["record"]["level"], 0);

    // Nothing is tapped here, only frames pass, so this is the automatic Next.
    int toNext = FramesUntil(game, [](const json& s) { return s["flow"]["view"] == "Map"; });
    EXPECT_NEAR(toNext, 240, 2) << "frames from the congratulation to Next";
    json g = game.State()["game"];
    EXPECT_FALSE(g["flow"]["congratulation"].get<bool>());
    json record = game.State()["record"];
    EXPECT_EQ(record["level"], 1);
    EXPECT_EQ(record["maxLevel"], 1);
    EXPECT_EQ(record["winCount"], 1);
    json saved = SavedRecord(dir);  // Next saves at once, before the game quits
    EXPECT_EQ(saved["level"], 1);
    EXPECT_EQ(saved["maxLevel"], 1);
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// A loss shows the lose popup and, 2 s later, restarts the same flag with its outlines drawn.
TEST(GameFlow, LossRestartsTheLevelTwoSecondsLaterWithTheOutlinesDrawn) {
    fs::path dir = FreshDir("flow-lose");
    WriteRecord(dir, {{"countryLib", PastTheFirstFlags()}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    // With a wrong colour asked for, FinishLastElement goes back over trailing outlines to the
    // last element that takes a colour.
    ASSERT_EQ(FinishLastElement(game, true), "Lose");
    json lost = game.State()["game"];
    EXPECT_TRUE(lost["flow"]["lose"].get<bool>());
    std::string country = lost["level"]["country"];

    int toRestart = FramesUntil(game, [](const json& s) { return s["playState"] == "Playing"; });
    EXPECT_NEAR(toRestart, 120, 2) << "frames from the lose popup to the restart";
    json g = game.State()["game"];
    EXPECT_FALSE(g["flow"]["lose"].get<bool>());
    EXPECT_EQ(g["level"]["country"], country);
    EXPECT_EQ(g["currentLevelIndex"], 0);
    const json& elements = g["level"]["elements"];
    // Only the first colour element is kept. With outlines at 0 and 1 and a colour at 2, the
    // restart must stand at 2.
    int firstColour = -1, lines = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (elements[i]["type"] == "Line") {
            ++lines;
            EXPECT_TRUE(elements[i]["drawn"].get<bool>()) << elements[i]["name"] << " is not drawn after the restart";
        } else if (firstColour < 0) {
            firstColour = int(i);
        }
    }
    EXPECT_GT(lines, 0) << "the first flag has outlines";
    EXPECT_EQ(g["level"]["current"], firstColour) << "the restart goes on from the first colour";
    // Read after the restart, so it also shows that restarting does not count the loss a second
    // time.
    EXPECT_EQ(game.State()["record"]["loseCount"], 1);
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

namespace {
// Mean brightness of the frame's top-left corner, which the popups' dim covers and no card does.
double CornerBrightness(const TexturePtr& frame) {
    // Averages a grid of 14 × 14 samples, from 4 to 56 in steps of 4. The result lies in 0..1, so
    // the drop of 0.1 that the tests ask for is about 25 of 255.
    double sum = 0;
    int n = 0;
    for (int y = 4; y < 60; y += 4)
        for (int x = 4; x < 60; x += 4, ++n) {
            Color c = frame->GetPixel(x, y);
            sum += (c.r + c.g + c.b) / 3;
        }
    return sum / n;
}
}  // namespace

// The level selection, win, congratulation and lose screens, written for a look.
TEST(GameScreens, LevelSelectionAndResultScreens) {
    fs::path dir = FreshDir("screens");
    // Six flags drawn: the level button and the hint show, and the level selection has colour pictures.
    json lib = json::object();
    for (int i = 0; i < 6; ++i) {
        std::string name = CuratedCountry(i);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
        lib[name] = 1;
    }
    // Level, highest level and drawn flags have to fit together: six flags drawn, and the seventh,
    // index 6, to play.
    WriteRecord(dir, {{"level", 6}, {"maxLevel", 6}, {"countryLib", lib}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(30);
    // Taken before any popup opens; it is the reference brightness for all the dimmed screens
    // below.
    TexturePtr plain = Shot(game, "screen_gameplay");
    ASSERT_TRUE(plain);

    Tap(game, "Canvas/BtnSelectLevel");
    game.Step(90);  // faded in, pictures loaded
    EXPECT_TRUE(game.State()["game"]["flow"]["selectLevel"].get<bool>());
    TexturePtr select = Shot(game, "screen_select_level");
    ASSERT_TRUE(select);
    EXPECT_LT(CornerBrightness(select), CornerBrightness(plain) - 0.1) << "the level selection dims the game";
    Tap(game, "CanvasPopup/PopupSelectLevel/Body/BtnClose");
    game.Step(60);
    // The selection has to be gone before the level is played on, or it would still lie over the
    // game.
    EXPECT_FALSE(game.State()["game"]["flow"]["selectLevel"].get<bool>());

    ASSERT_EQ(FinishLastElement(game, false), "Win");
    game.Step(45);  // the tick has popped in
    TexturePtr win = Shot(game, "screen_win");
    ASSERT_TRUE(win);
    EXPECT_LT(CornerBrightness(win), CornerBrightness(plain) - 0.1) << "the win popup dims the game";
    // Only that the congratulation comes matters here; its timing is checked in the GameFlow
    // tests.
    ASSERT_GE(FramesUntil(game, [](const json& s) { return s["flow"]["congratulation"].get<bool>(); }), 0);
    game.Step(45);
    ASSERT_TRUE(Shot(game, "screen_congratulation"));
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);

    // The loss gets its own directory and process, because the first run has already won its level
    // and changed its record.
    fs::path loseDir = FreshDir("screens-lose");
    WriteRecord(loseDir, {{"countryLib", PastTheFirstFlags()}});
    Game loser(loseDir);
    ASSERT_EQ(FinishLastElement(loser, true), "Lose");
    loser.Step(45);
    TexturePtr lose = Shot(loser, "screen_lose");
    ASSERT_TRUE(lose);
    // The reference comes from the first run, which showed another flag; the comparison relies on
    // the corner looking alike in both.
    EXPECT_LT(CornerBrightness(lose), CornerBrightness(plain) - 0.1) << "the lose popup dims the game";
    EXPECT_EQ(loser.proc.Quit(), 0);
    fs::remove_all(loseDir);
}

// A free hint: the reminder card shows the target flag, then rests as the small preview, and the
// hint is spent and saved.
TEST(GameScreens, FreeHintShowsTheReminderThenLeavesThePreview) {
    fs::path dir = FreshDir("hint");
    json lib = json::object();
    for (int i = 0; i < 4; ++i) {
        std::string name = CuratedCountry(i);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
        lib[name] = 1;
    }
    WriteRecord(dir, {{"level", 4}, {"maxLevel", 4}, {"freeHintCount", 2}, {"countryLib", lib}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(30);
    json flow = game.State()["game"]["flow"];
    EXPECT_FALSE(flow["remember"].get<bool>());
    EXPECT_FALSE(flow["flagDemo"].get<bool>());

    Tap(game, "Canvas/BtnHint");
    // No frame is stepped after the tap, so the hint must be spent by the tap itself. The next
    // check reads the file while the game still runs, so the save cannot wait for the quit.
    EXPECT_EQ(game.State()["record"]["freeHintCount"], 1);
    EXPECT_EQ(SavedRecord(dir)["freeHintCount"], 1);
    // 90 frames are 1.5 s, the middle of the rest, so small shifts in timing do not matter to the
    // picture.
    game.Step(90);  // the card rests in the middle from 1 s to 2 s
    EXPECT_TRUE(game.State()["game"]["flow"]["remember"].get<bool>());
    ASSERT_TRUE(Shot(game, "screen_reminder"));

    // Counts from 1.5 s after the tap: 90 frames stepped above and 90 here make 180, which is 3 s.
    // Taking the screenshot steps no frame and does not disturb the count.
    int toPreview = FramesUntil(game, [](const json& s) { return s["flow"]["flagDemo"].get<bool>(); });
    EXPECT_NEAR(toPreview, 90, 2) << "frames from the card's rest to the preview (the hint ends at 3 s)";
    flow = game.State()["game"]["flow"];
    EXPECT_FALSE(flow["remember"].get<bool>()) << "the reminder hides itself once the preview shows";
    game.Step(2);
    ASSERT_TRUE(Shot(game, "screen_hint_preview"));
    EXPECT_EQ(game.State()["game"]["playState"], "Playing") << "the hint does not stop the level";
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}
