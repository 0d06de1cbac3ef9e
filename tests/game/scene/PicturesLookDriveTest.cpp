// After the catalogue let the pictures of earlier levels go, the screens that show them again read
// them back from the pack: the map (the flag just drawn, sharp from its picture), the level
// selection (the thumbnails) and a replay of a level whose pictures went, drawing and won. Each is written to the
// screenshot folder to look at. With FLAGTRAIL_BASELINE_EXE naming another build of the game (one
// that keeps every picture, say), the same play runs on it too and every screen must be the same,
// pixel for pixel ("<screen>_baseline.png" beside each).
#include <cstdlib>
#include <map>
#include <string>

#include "tests/game/scene/DriveProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr int FIRST_LEVEL = 6;  // past the first flags' tutorials
constexpr int LEVELS = 5;       // the first level's pictures went two levels before the last starts
constexpr int PER_PAGE = 12;    // level buttons on a page of the level selection
constexpr const char* DRAW_BUTTON = "CanvasMap/PopupVisitNewCountry/BtnDrawCountry";

json DrawnBefore(int levels) {
    json lib = json::object();
    for (int i = 0; i < levels; ++i) {
        std::string name = CuratedCountry(i);
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        lib[name] = 1;
    }
    return lib;
}

bool Landed(Game& game) {
    json visit = game.Send({{"cmd", "snapshot"}, {"path", "GameManager"}})["state"]["map"]["visit"];
    return visit["drawButton"].get<bool>() && visit["drawButtonScale"].get<double>() > 0.999 &&
           visit["drawButtonAlpha"].get<double>() > 0.999;
}

// Plays the same levels on `exe` and writes the screens as "<screen><suffix>.png".
std::map<std::string, TexturePtr> PlayAndLook(const std::string& exe, const std::string& suffix) {
    std::map<std::string, TexturePtr> shots;
    fs::path dir = FreshDir("pictures" + suffix);
    WriteRecord(dir, {{"level", FIRST_LEVEL}, {"maxLevel", FIRST_LEVEL}, {"countryLib", DrawnBefore(FIRST_LEVEL)}});
    Game game(dir, {}, exe);
    EXPECT_TRUE(game.proc.running()) << exe;
    if (!game.proc.running()) return shots;
    // No advert between the levels: the screens must not depend on when one comes.
    EXPECT_TRUE(game.Send({{"cmd", "services"}, {"set", {{"networks", {{"mediation", {{"interstitial", {{"fill", 0.0}}}}}}}}}})["ok"]
                    .get<bool>());
    game.Step(30);
    auto shot = [&](const std::string& name) {
        TexturePtr t = Shot(game, name + suffix);
        EXPECT_TRUE(t) << name;
        shots[name] = t;
    };
    for (int i = 0; i < LEVELS; ++i) {
        SCOPED_TRACE("level " + std::to_string(FIRST_LEVEL + i));
        EXPECT_EQ(game.Play()["playState"], "Win");
        if (i == LEVELS - 1) {
            // The map takes off from the flag just drawn, shown sharp from its picture.
            int frames = FramesUntil(game, [](const json& s) { return s["flow"]["view"] == "Map"; });
            EXPECT_GE(frames, 0) << "no map after the win";
            game.Step(20);
            shot("pictures_map_take_off");
        }
        int frames = 0;
        while (!Landed(game) && frames < 3000) frames += game.Step(10)["stepped"].get<int>();
        EXPECT_TRUE(Landed(game)) << "the plane never landed";
        if (i == LEVELS - 1) shot("pictures_map_landed");
        Tap(game, DRAW_BUTTON);
        game.Step(60);
    }
    shot("pictures_gameplay");
    Tap(game, "Canvas/BtnSelectLevel");
    game.Step(90);  // faded in, pictures shown
    shot("pictures_level_selection");
    // The first level played here, whose pictures went levels ago.
    Tap(game, "CanvasPopup/PopupSelectLevel/Body/Grid/ButtonSelectLevel" + std::to_string(FIRST_LEVEL % PER_PAGE));
    game.Step(120);
    EXPECT_EQ(game.State()["game"]["level"]["country"], CuratedCountry(FIRST_LEVEL)) << "the replayed level";
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(game.Send({{"cmd", "draw"}})["ok"].get<bool>());
    game.Step(30);
    shot("pictures_replay");
    EXPECT_EQ(game.Play()["playState"], "Win");
    game.Step(45);  // the win popup with the finished flag
    shot("pictures_replay_win");
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
    return shots;
}
}  // namespace

TEST(PicturesLook, ScreensThatShowReleasedPicturesLookTheSame) {
    std::map<std::string, TexturePtr> now = PlayAndLook(FLAGTRAIL_EXE, "");
    ASSERT_EQ(now.size(), 6u);
    const char* baseline = std::getenv("FLAGTRAIL_BASELINE_EXE");
    if (!baseline || !*baseline) return;
    std::map<std::string, TexturePtr> before = PlayAndLook(baseline, "_baseline");
    for (auto& [name, shot] : now) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(shot && before[name]);
        ASSERT_EQ(shot->width(), before[name]->width());
        size_t differ = 0;
        const auto& a = shot->pixels();
        const auto& b = before[name]->pixels();
        for (size_t i = 0; i < a.size(); i += 4)
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++differ;
        EXPECT_EQ(differ, 0u) << "pixels differ from the baseline's";
    }
}
