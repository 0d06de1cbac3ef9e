// Tutorials, rewards, achievements and titles on the real binary, stepped frame by frame through
// drive mode: what a new player is taught on a fresh record, the first gifts, the gift box after
// ten wins, the special offer and its advert, the daily reward's free gift on the wall clock
// (moved while the game runs and between runs), the achievement popup at its milestone and the
// traveller title's bands; with screenshots of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
constexpr int FPS = 60;
constexpr const char* DAILY_BUTTON = "Canvas/BtnDailyReward";
constexpr const char* FREE_CLAIM = "CanvasRewards/PopupDailyReward/Body/FreeGift/BtnClaim";
constexpr const char* DAILY_CLOSE = "CanvasRewards/PopupDailyReward/Body/BtnClose";
constexpr const char* OFFER = "Canvas/SpecialOffer";
constexpr const char* REWARDED_CLOSE = "SdkTestAds/Rewarded/BtnClose";
constexpr const char* ACHIEVEMENT_BUTTON = "Canvas/BtnAchievement";
constexpr const char* SKIP_BUTTON = "CanvasMap/PopupVisitNewCountry/BtnSkip";

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
    return s;
}

// `n` flags drawn, from curated level `from` on: countries no test here plays.
json Flags(int n, int from = 60) {
    json lib = json::object();
    for (int i = from; i < from + n; ++i) lib[Upper(CuratedCountry(i))] = 1;
    return lib;
}

json Rewards(Game& game) { return game.State()["rewards"]; }

// Steps until `done(full state)` holds, `chunk` frames at a time; the frames it took, or -1.
template <class Done>
int Until(Game& game, Done done, int limit, int chunk = 1) {
    for (int frames = 0; frames <= limit; frames += chunk) {
        if (done(game.State())) return frames;
        game.Step(chunk);
    }
    return -1;
}

// A full-screen test advert on screen: closes it (a rewarded one once it has paid, when `wait`).
bool CloseAdvert(Game& game, bool waitForReward = true) {
    json showing = game.State()["ads"]["networks"]["mediation"]["showing"];
    if (!showing.is_object() || !showing.contains("path")) return false;
    std::string path = showing["path"];
    if (waitForReward && path == "SdkTestAds/Rewarded") game.Step(6 * FPS);
    game.Send({{"cmd", "tap"}, {"path", path + "/BtnClose"}});
    game.Step(2);
    return true;
}

// Plays the level the record holds to a win, the congratulation and the flight, and starts the
// next level through the new-country popup's skip (or its draw button).
void WinAndMoveOn(Game& game) {
    json end = game.Play();
    ASSERT_EQ(end["playState"], "Win");
    for (int guard = 0; guard < 60 * 30; guard += 10) {
        json s = game.State();
        if (s["game"]["flow"]["view"] == "Map" && s["map"].is_object()) {
            const json& visit = s["map"]["visit"];
            std::string button = visit["skipCanClick"].get<bool>() ? SKIP_BUTTON
                                 : visit["drawButton"].get<bool>() && visit["drawButtonScale"].get<double>() >= 0.999
                                     ? "CanvasMap/PopupVisitNewCountry/BtnDrawCountry"
                                     : "";
            if (!button.empty() && !CloseAdvert(game)) {
                game.Send({{"cmd", "tap"}, {"path", button}});
                game.Step(2);
                if (game.State()["game"]["playState"] == "Playing") return;
            }
        } else {
            CloseAdvert(game);
        }
        game.Step(10);
    }
    ADD_FAILURE() << "the next level did not start";
}

// Taps a button made of pictures: the hit is the button or one of its own children.
void Press(Game& game, const std::string& path) {
    json tap = game.Send({{"cmd", "tap"}, {"path", path}});
    EXPECT_TRUE(tap["ok"].get<bool>()) << tap.dump();
    std::string hit = tap.value("hit", std::string());
    EXPECT_EQ(hit.rfind(path, 0), 0u) << "something lies over " << path << ": " << hit;
}

double Now(Game& game) { return game.Send({{"cmd", "step"}, {"frames", 0}})["time"].get<double>(); }

// Opens the daily reward, claims the free gift, lets it land and closes the popup; the game
// clock of the claim.
double ClaimFreeGift(Game& game) {
    Press(game, DAILY_BUTTON);
    game.Step(40);
    EXPECT_TRUE(Rewards(game)["daily"]["popup"]["free"]["usable"].get<bool>()) << Rewards(game).dump();
    Press(game, FREE_CLAIM);  // the claim is the tap's last frame
    double at = Now(game);
    EXPECT_EQ(Rewards(game)["daily"]["freeTimeRemain"], 600);
    EXPECT_GE(Until(game, [](const json& s) { return !s["rewards"]["gift"]["presenting"].get<bool>(); }, 10 * FPS, 10), 0);
    Press(game, DAILY_CLOSE);
    game.Step(40);
    return at;
}

// Steps to `from` + `seconds` - 2 frames, then frame by frame until the free gift is claimable;
// the game clock then, or -1 when not within 4 s more.
double ClaimableAt(Game& game, double from, double seconds) {
    int frames = int(std::lround((from + seconds - Now(game)) * FPS)) - 2;
    if (frames > 0) game.Step(frames);
    EXPECT_FALSE(Rewards(game)["daily"]["freeClaimable"].get<bool>()) << "claimable early";
    int more = Until(game, [](const json& st) { return st["rewards"]["daily"]["freeClaimable"].get<bool>(); }, 4 * FPS);
    return more < 0 ? -1 : Now(game);
}
}  // namespace

// A fresh record: the first colour element opens the palette, the hand comes 0.5 s later over the
// correct colour, the window lets only that button through, and its tap picks it.
TEST(TutorialDrive, HandPointsAtTheRightColourAfterItsDelayAndOnlyItsButtonTakesATap) {
    fs::path dir = FreshDir("tutorial");
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(2);
    for (int guard = 0; guard < 10 && game.State()["game"]["pen"]["state"] != "WaitForPickColor"; ++guard)
        ASSERT_TRUE(game.Send({{"cmd", "draw"}})["ok"].get<bool>());
    int waiting = Until(game, [](const json& s) { return s["tutorial"]["phase"] != "Idle"; }, 2 * FPS);
    ASSERT_GE(waiting, 0) << "no tutorial on the first flag";
    json t = game.State()["tutorial"];
    EXPECT_EQ(t["phase"], "Waiting");
    EXPECT_TRUE(t["mask"].get<bool>());
    json g = game.State()["game"];
    const json e = g["level"]["elements"][g["level"]["current"].get<int>()];
    json tapped = game.Send({{"cmd", "tap"}, {"path", "Canvas/BtnSetting"}});
    EXPECT_EQ(tapped["hit"], "CanvasTutorial/TutorialMask") << "nothing takes a tap while the hand is on its way";

    int pointing = Until(game, [](const json& s) { return s["tutorial"]["phase"] == "Pointing"; }, 2 * FPS);
    ASSERT_GE(pointing, 0);
    EXPECT_NEAR(pointing + 2, 30, 2) << "the hand comes 0.5 s after the palette opens";
    game.Step(50);  // the window has closed in
    t = game.State()["tutorial"];
    g = game.State()["game"];
    ASSERT_TRUE(g["palette"]["open"].get<bool>());
    int correct = ColorIndex(g["level"], e["correctColor"]);
    ASSERT_GE(correct, 0);
    std::string right = g["palette"]["buttons"][correct];
    EXPECT_EQ(t["target"], right) << "the hand points at the correct colour";
    EXPECT_EQ(t["dimmer"], "CanvasTutorial/PopupTutorial1");
    EXPECT_TRUE(t["hand"]["shown"].get<bool>());
    EXPECT_TRUE(t["popupTutorial1"]["blocks"].get<bool>());
    EXPECT_NEAR(t["popupTutorial1"]["alpha"].get<double>(), 0.96, 0.01);
    EXPECT_NEAR(t["popupTutorial1"]["windowScale"].get<double>(), 1, 1e-3);
    json target = game.Send({{"cmd", "snapshot"}, {"path", right}})["object"];
    for (int axis = 0; axis < 2; ++axis) {
        double at = target["position"][axis];
        EXPECT_NEAR(t["hand"]["position"][axis].get<double>(), at, 1) << "the hand taps on it";
        EXPECT_NEAR(t["popupTutorial1"]["window"][axis].get<double>(), at, 1) << "the window is on it";
    }
    ASSERT_TRUE(Shot(game, "tutorial_hand_first_flag"));

    // Only the window's button: the other colour, the buttons above and the drawing area are dark.
    for (size_t i = 0; i < g["palette"]["buttons"].size(); ++i) {
        if (int(i) == correct) continue;
        json tap = game.Send({{"cmd", "tap"}, {"path", g["palette"]["buttons"][i]}});
        EXPECT_NE(tap["hit"], g["palette"]["buttons"][i]) << "the dimmer lets another colour through";
        EXPECT_NE(tap["hit"].get<std::string>().find("CanvasTutorial/PopupTutorial1/"), std::string::npos) << tap.dump();
    }
    for (const char* other : {"Canvas/BtnSetting", "Canvas/BtnReplay", "Canvas/PenDrawArea"}) {
        json tap = game.Send({{"cmd", "tap"}, {"path", other}});
        EXPECT_NE(tap["hit"].get<std::string>().find("CanvasTutorial/PopupTutorial1/"), std::string::npos) << other;
    }
    EXPECT_EQ(game.State()["game"]["pen"]["state"], "WaitForPickColor") << "no colour was picked";

    Tap(game, right);
    game.Step(2);
    json after = game.State();
    EXPECT_EQ(after["tutorial"]["phase"], "Idle");
    EXPECT_FALSE(after["tutorial"]["hand"]["shown"].get<bool>());
    EXPECT_FALSE(after["tutorial"]["popupTutorial1"]["blocks"].get<bool>());
    EXPECT_EQ(after["game"]["pen"]["look"], "Brush");
    EXPECT_TRUE(SameColor(after["game"]["pen"]["color"], e["correctColor"], 1e-4)) << "the tap picked the colour";
    game.Step(60);
    EXPECT_FALSE(game.State()["tutorial"]["popupTutorial1"]["shown"].get<bool>()) << "gone at the end of its fade";

    // Left alone with the brush ready, the hold-to-draw overlay comes, and lets the hold through.
    int hold = Until(game, [](const json& s) { return s["tutorial"]["tapAndHold"]["shown"].get<bool>(); }, 4 * FPS);
    ASSERT_GE(hold, 0) << "no hold-to-draw overlay";
    game.Step(70);
    ASSERT_TRUE(Shot(game, "tutorial_hold_to_draw"));
    json held = game.Send({{"cmd", "hold"}, {"path", "Canvas/PenDrawArea"}, {"frames", 20}});
    EXPECT_TRUE(held["ok"].get<bool>());
    EXPECT_GT(game.State()["game"]["pen"]["currentIndex"].get<int>(), 0) << "the hold reached the drawing area";
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// The gifts of the second and third flag set the counts they give (3 auto-draws, 1 hint) rather
// than adding to what the record holds, then point the hand at their button.
TEST(GiftDrive, FirstGiftsSetTheCountsTheyGiveAndThenPointAtTheirButton) {
    struct Case {
        int flags;
        const char* field;
        int held, want;
        const char* button;
    } cases[] = {{1, "freeAutoDrawCount", 7, 3, "Canvas/ColorGroup/BtnAutoDraw"}, {2, "freeHintCount", 5, 1, "Canvas/BtnHint"}};
    for (const Case& c : cases) {
        fs::path dir = FreshDir("gift-" + std::to_string(c.flags));
        WriteRecord(dir, {{"level", c.flags}, {"maxLevel", c.flags}, {"countryLib", Flags(c.flags)}, {c.field, c.held}});
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        game.Step(2);
        bool shot = false, presented = false;
        for (int guard = 0; guard < 400; ++guard) {
            json s = game.State();
            const json& gift = s["rewards"]["gift"];
            if (gift["presenting"].get<bool>()) {
                if (!presented) {
                    EXPECT_EQ(s["record"][c.field], c.held) << "the count changes when the gift lands, not before";
                }
                presented = true;
                if (!shot && gift["boxOpen"].get<bool>() && !gift["items"].empty()) {
                    game.Step(15);
                    shot = bool(Shot(game, std::string("popup_gift_") + c.field));
                }
                game.Step(5);
                continue;
            }
            if (presented) break;
            if (s["game"]["pen"]["state"] == "WaitForPickColor") {
                game.Step(5);
                continue;
            }
            if (!game.AnswerPrompts(s)) {
                EXPECT_TRUE(game.Send({{"cmd", "draw"}})["ok"].get<bool>());
            }
        }
        ASSERT_TRUE(presented) << c.flags << " flags: no gift";
        EXPECT_TRUE(shot);
        json s = game.State();
        EXPECT_EQ(s["record"][c.field], c.want) << c.flags << " flags: the gift sets the count";
        EXPECT_EQ(SavedRecord(dir)[c.field], c.want) << "and saves it";
        int pointing = Until(game, [](const json& st) { return st["tutorial"]["phase"] == "Pointing"; }, 2 * FPS);
        ASSERT_GE(pointing, 0);
        EXPECT_EQ(game.State()["tutorial"]["target"], c.button) << "the hand points at the button the gift was for";
        if (c.flags == 2) {
            game.Step(45);
            ASSERT_TRUE(Shot(game, "tutorial_hint_button"));
        }
        EXPECT_EQ(game.proc.Quit(), 0);
        fs::remove_all(dir);
    }
}

// Ten wins in one run: when the next level starts the gift box opens its bar full, pays one
// auto-draw, and shows the bar empty again.
TEST(GiftBoxDrive, TenWinsInARunFillTheBarAndPayOneAutoDraw) {
    fs::path dir = FreshDir("giftbox");
    WriteRecord(dir, {{"level", 3}, {"maxLevel", 3}, {"countryLib", Flags(3, 100)}, {"freeAutoDrawCount", 4}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(2);
    for (int win = 1; win <= 10; ++win) {
        WinAndMoveOn(game);
        if (::testing::Test::HasFatalFailure()) return;
        json s = game.State();
        ASSERT_EQ(s["record"]["winCount"], win) << "win " << win;
        if (win < 10) {
            // Each level start shows the bar at wins / 10 for a moment.
            int open = Until(game, [](const json& st) { return st["rewards"]["giftBox"]["bar"].get<bool>(); }, FPS);
            ASSERT_GE(open, 0);
            game.Step(70);
            EXPECT_NEAR(Rewards(game)["giftBox"]["fill"].get<double>(), win / 10.0, 1e-3) << "win " << win;
        }
    }
    int full = Until(game, [](const json& st) { return st["rewards"]["giftBox"]["fill"].get<double>() >= 0.999; }, 3 * FPS);
    ASSERT_GE(full, 0) << "the bar did not fill";
    EXPECT_EQ(game.State()["record"]["freeAutoDrawCount"], 4);
    int gift = Until(game, [](const json& st) { return st["rewards"]["gift"]["presenting"].get<bool>(); }, FPS);
    ASSERT_GE(gift, 0) << "no gift for ten wins";
    game.Step(20);
    ASSERT_TRUE(Shot(game, "gift_box_bar_full"));
    int landed = Until(game, [](const json& st) { return !st["rewards"]["gift"]["presenting"].get<bool>(); }, 8 * FPS, 5);
    ASSERT_GE(landed, 0);
    json s = game.State();
    EXPECT_EQ(s["record"]["winCount"], 0);
    EXPECT_EQ(s["record"]["freeAutoDrawCount"], 5) << "one auto-draw";
    EXPECT_EQ(SavedRecord(dir)["freeAutoDrawCount"], 5);
    ASSERT_GE(Until(game, [](const json& st) { return st["rewards"]["giftBox"]["bar"].get<bool>(); }, 2 * FPS), 0);
    game.Step(70);
    EXPECT_NEAR(Rewards(game)["giftBox"]["fill"].get<double>(), 0, 1e-3) << "the bar shows 0 after the gift";
    game.Step(4 * FPS);
    EXPECT_EQ(Rewards(game)["giftBox"]["state"], "Giftbox_Close");
    EXPECT_EQ(game.State()["record"]["freeAutoDrawCount"], 5) << "paid once";
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// The special offer: shown from level 2, it closes when its advert starts; an advert closed
// before it pays gives nothing, one watched to the end gives six auto-draws; and it comes back
// SPECIAL_GIF_INTERVAL (120 s) after its close time plus its countdown.
TEST(SpecialOfferDrive, PaysSixAutoDrawsOnlyWhenItsAdvertPaysAndComesBackAtItsInterval) {
    fs::path dir = FreshDir("offer");
    WriteRecord(dir, {{"level", 3}, {"maxLevel", 3}, {"countryLib", Flags(3)}, {"freeAutoDrawCount", 2}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(2);
    json offer = Rewards(game)["specialOffer"];
    EXPECT_TRUE(offer["shown"].get<bool>()) << "shown from the start above level 1";
    EXPECT_FALSE(offer["usable"].get<bool>()) << "not while it slides in";
    game.Step(FPS * 3 / 2 + 2);
    offer = Rewards(game)["specialOffer"];
    EXPECT_TRUE(offer["usable"].get<bool>());
    EXPECT_NEAR(offer["x"].get<double>(), -285, 0.5);  // at rest in the band, right of the gift box
    EXPECT_NEAR(offer["alpha"].get<double>(), 1, 1e-3);
    ASSERT_TRUE(Shot(game, "special_offer"));

    // No advert to show: the offer stays, nothing is paid.
    game.Send({{"cmd", "services"}, {"set", {{"networks", {{"mediation", {{"rewarded", {{"fill", 0.0}, {"failShows", 1}}}}}}}}}});
    Press(game, OFFER);
    game.Step(5);
    EXPECT_TRUE(Rewards(game)["specialOffer"]["shown"].get<bool>()) << "no advert started: the offer stays open";
    EXPECT_EQ(game.State()["record"]["freeAutoDrawCount"], 2);
    game.Send({{"cmd", "tap"}, {"path", "CanvasAds/NoRewardGroup/PanelNoAds/BtnClose"}});
    game.Send({{"cmd", "tap"}, {"path", "CanvasAds/NoRewardGroup/PanelNoWifi/BtnClose"}});
    game.Send({{"cmd", "services"}, {"set", {{"networks", {{"mediation", {{"rewarded", {{"fill", 1.0}, {"failShows", 0}}}}}}}}}});
    game.Step(3 * FPS);  // a rewarded advert loads again

    // An advert closed before it pays: the offer is gone, nothing is given.
    Press(game, OFFER);
    double claimedAt = Now(game);
    game.Step(2);
    json s = game.State();
    ASSERT_TRUE(s["ads"]["networks"]["mediation"]["showing"].is_object()) << "no rewarded advert started";
    EXPECT_NEAR(s["rewards"]["specialOffer"]["lastGifTime"].get<double>(), claimedAt + 30, 0.05)
        << "lastGifTime: the close time plus the offer's 30 s countdown";
    game.Step(FPS);
    EXPECT_FALSE(Rewards(game)["specialOffer"]["shown"].get<bool>()) << "closed as soon as the advert started";
    game.Send({{"cmd", "tap"}, {"path", REWARDED_CLOSE}});
    game.Step(FPS);
    EXPECT_EQ(game.State()["record"]["freeAutoDrawCount"], 2) << "an advert closed early pays nothing";

    // Back SPECIAL_GIF_INTERVAL after lastGifTime (the close time plus the 30 s countdown).
    double lastGif = Rewards(game)["specialOffer"]["lastGifTime"];
    game.Step(int((lastGif + 120 - 2 - Now(game)) * FPS));
    EXPECT_FALSE(Rewards(game)["specialOffer"]["shown"].get<bool>()) << "not before its interval";
    int back = Until(game, [](const json& st) { return st["rewards"]["specialOffer"]["shown"].get<bool>(); }, 4 * FPS);
    ASSERT_GE(back, 0) << "the offer did not come back";
    EXPECT_NEAR(Now(game) - lastGif, 120, 2.0 / FPS) << "shown SPECIAL_GIF_INTERVAL after lastGifTime";

    // Watched to the end: six auto-draws, flown in by the gift popup.
    game.Step(FPS * 3 / 2 + 2);
    Press(game, OFFER);
    game.Step(2);
    EXPECT_EQ(game.State()["record"]["freeAutoDrawCount"], 2);
    ASSERT_TRUE(CloseAdvert(game, true));
    game.Step(2);
    s = game.State();
    EXPECT_EQ(s["record"]["freeAutoDrawCount"], 8) << "six auto-draws";
    EXPECT_EQ(SavedRecord(dir)["freeAutoDrawCount"], 8);
    EXPECT_EQ(s["rewards"]["gift"]["amount"], 6);
    EXPECT_TRUE(s["rewards"]["gift"]["presenting"].get<bool>());
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// The daily reward's free gift: claimable again exactly 600 s after a claim on the game's clock,
// with the wall clock put forward or back while the game runs taken as real time passing (or
// not), and the time between two runs counted by the wall clock.
TEST(DailyRewardDrive, FreeGiftClaimableAgain600SecondsAfterAClaim) {
    constexpr double FRAME = 1.0 / FPS;
    fs::path dir = FreshDir("daily");
    WriteRecord(dir, {{"level", 3}, {"maxLevel", 3}, {"countryLib", Flags(3)}});
    {
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        game.Step(FPS);
        json daily = Rewards(game)["daily"];
        EXPECT_TRUE(daily["button"]["shown"].get<bool>());
        EXPECT_TRUE(daily["button"]["highlight"].get<bool>()) << "never claimed: claimable";
        Press(game, DAILY_BUTTON);
        game.Step(40);
        ASSERT_TRUE(Shot(game, "popup_daily_reward"));
        Press(game, DAILY_CLOSE);
        game.Step(40);

        // On the game's clock alone: 600 s to the frame.
        double claimed = ClaimFreeGift(game);
        daily = Rewards(game)["daily"];
        EXPECT_FALSE(daily["freeClaimable"].get<bool>());
        EXPECT_FALSE(daily["button"]["highlight"].get<bool>());
        EXPECT_EQ(daily["button"]["counter"], "09:55") << "the button's countdown, " << Now(game) - claimed << " s on";
        EXPECT_NEAR(ClaimableAt(game, claimed, 600) - claimed, 600, 1.5 * FRAME);
        EXPECT_TRUE(Rewards(game)["daily"]["button"]["highlight"].get<bool>());

        // The wall clock put forward 300 s, 100 s after a claim: claimable 200 s later.
        claimed = ClaimFreeGift(game);
        game.Step(int((claimed + 100 - Now(game)) * FPS));
        game.Send({{"cmd", "wallclock"}, {"advance", 300}});
        EXPECT_NEAR(ClaimableAt(game, claimed, 300) - claimed, 300, 1.5 * FRAME) << "the clock put forward counts";

        // Put back an hour 100 s after a claim: the wait neither ends early nor grows.
        claimed = ClaimFreeGift(game);
        game.Step(int((claimed + 100 - Now(game)) * FPS));
        game.Send({{"cmd", "wallclock"}, {"advance", -3600}});
        game.Step(2);
        EXPECT_LE(Rewards(game)["daily"]["freeTimeRemain"].get<double>(), 500.0);
        EXPECT_NEAR(ClaimableAt(game, claimed, 600) - claimed, 600, 1.5 * FRAME) << "the clock put back gives and takes nothing";

        // The wall clock back where it was (itself a jump forward: the gift is ready), a claim,
        // and the game closes 100 s into its wait.
        game.Send({{"cmd", "wallclock"}, {"advance", 3300}});
        game.Step(2);
        claimed = ClaimFreeGift(game);
        game.Step(int((claimed + 100 - Now(game)) * FPS));
        EXPECT_EQ(game.proc.Quit(), 0);
    }
    json saved = SavedRecord(dir);
    EXPECT_NEAR(saved["dailyRewardInfo"]["freeTimeRemain"].get<double>(), 500, 0.1) << saved.dump();
    {
        // Between the runs the wall clock moved 300 s on: with the real seconds of the restart
        // that is all that counts, and the game clock does the rest.
        Game game(dir);
        game.Send({{"cmd", "wallclock"}, {"advance", 300}});
        game.Step(2);
        double remain = Rewards(game)["daily"]["freeTimeRemain"];
        EXPECT_LE(remain, 200.0);
        EXPECT_GT(remain, 190.0) << "only the time away counts";
        double start = Now(game);
        EXPECT_NEAR(ClaimableAt(game, start, remain) - start, remain, 1.5 * FRAME);
        double claimed = ClaimFreeGift(game);
        game.Step(int((claimed + 100 - Now(game)) * FPS));
        EXPECT_EQ(game.proc.Quit(), 0);
    }
    {
        // This run's wall clock is 300 s behind the last one's: put back between the runs. The
        // 500 s left stay 500 s, and an hour put back while running changes nothing either.
        Game game(dir);
        game.Step(2);
        double remain = Rewards(game)["daily"]["freeTimeRemain"];
        EXPECT_LE(remain, 500.0) << "never longer than what was left";
        EXPECT_GT(remain, 499.0) << "nothing taken off for a clock put back";
        game.Send({{"cmd", "wallclock"}, {"advance", -3600}});
        double start = Now(game);
        EXPECT_NEAR(ClaimableAt(game, start, remain) - start, remain, 1.5 * FRAME);
        EXPECT_EQ(game.proc.Quit(), 0);
    }
    fs::remove_all(dir);
}

// The fifth flag drawn presents "Flag Spotter" once the next level shows (not on the map), its
// claim opens the book, and the sixth flag presents nothing.
TEST(AchievementDrive, PopupOpensAtExactlyItsMilestoneAndNotAgain) {
    fs::path dir = FreshDir("achievement");
    WriteRecord(dir, {{"level", 4}, {"maxLevel", 4}, {"countryLib", Flags(4)}});
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    game.Step(2);
    EXPECT_FALSE(game.State()["achievements"]["popup"].get<bool>()) << "four flags meet no milestone";
    json end = game.Play();
    ASSERT_EQ(end["playState"], "Win");
    ASSERT_GE(Until(game, [](const json& s) { return s["game"]["flow"]["view"] == "Map"; }, 10 * FPS), 0);
    json a = game.State()["achievements"];
    EXPECT_EQ(a["flagsDrawn"], 5);
    EXPECT_EQ(a["presented"], "Flag Spotter");
    EXPECT_TRUE(a["waiting"].get<bool>()) << "it waits for the gameplay view";
    EXPECT_FALSE(a["popup"].get<bool>());

    // Through the flight: it shows once the next level is on screen, never over the map.
    for (int guard = 0; guard < 60 * 30 && !game.State()["achievements"]["popup"].get<bool>(); guard += 10) {
        json s = game.State();
        EXPECT_FALSE(s["game"]["flow"]["view"] == "Map" && s["achievements"]["popup"].get<bool>()) << "shown over the map";
        const json& visit = s["map"]["visit"];
        bool draw = visit["drawButton"].get<bool>() && visit["drawButtonScale"].get<double>() >= 0.999;
        if (s["game"]["flow"]["view"] == "Map" && draw && !CloseAdvert(game))
            game.Send({{"cmd", "tap"}, {"path", "CanvasMap/PopupVisitNewCountry/BtnDrawCountry"}});
        game.Step(10);
    }
    a = game.State()["achievements"];
    ASSERT_TRUE(a["popup"].get<bool>()) << a.dump();
    EXPECT_EQ(game.State()["game"]["flow"]["view"], "Gameplay");
    game.Step(2 * FPS + 30);  // the badge has grown, its title and text faded in
    a = game.State()["achievements"];
    EXPECT_EQ(a["popupTitle"], "Flag Spotter");
    ASSERT_TRUE(Shot(game, "popup_new_achievement"));
    Press(game, a["claimButton"]);
    game.Step(FPS + 10);
    a = game.State()["achievements"];
    EXPECT_FALSE(a["popup"].get<bool>());
    ASSERT_TRUE(a["book"]["shown"].get<bool>()) << "claiming opens the book";
    game.Step(FPS);
    a = game.State()["achievements"];
    EXPECT_EQ(a["book"]["entries"][1]["alpha"], 1) << "Flag Spotter reached";
    EXPECT_EQ(a["book"]["entries"][2]["alpha"], 0.25) << "Map Reader not yet";
    EXPECT_EQ(a["book"]["info"]["title"], "Map Reader") << "the detail shows the next one";
    EXPECT_NEAR(a["book"]["info"]["fill"].get<double>(), 0.5, 1e-3) << "5 of 10 flags";
    ASSERT_TRUE(Shot(game, "popup_achievement_book"));
    Press(game, a["book"]["closeButton"]);
    game.Step(FPS);
    EXPECT_FALSE(game.State()["achievements"]["book"]["shown"].get<bool>());

    // The sixth flag: nothing.
    end = game.Play();
    ASSERT_EQ(end["playState"], "Win");
    ASSERT_GE(Until(game, [](const json& s) { return s["game"]["flow"]["view"] == "Map"; }, 10 * FPS), 0);
    a = game.State()["achievements"];
    EXPECT_EQ(a["flagsDrawn"], 6);
    EXPECT_FALSE(a["waiting"].get<bool>());
    EXPECT_EQ(a["presented"], "Flag Spotter");
    EXPECT_EQ(game.proc.Quit(), 0);
    fs::remove_all(dir);
}

// The traveller title in the book at the edges of its bands, and past the last one.
TEST(TitleDrive, TitleAndBarAtTheEdgesOfTheBands) {
    struct Case {
        int level;
        const char* title;
        double bar;
    } cases[] = {{9, "", 0.9}, {10, "Tourist", 0}, {19, "Tourist", 0.9}, {20, "Traveller", 0},
                 {187, "Space explorer", 17.0 / 18}, {188, "", 0}};  // 188: the display stays as built
    for (const Case& c : cases) {
        fs::path dir = FreshDir("title-" + std::to_string(c.level));
        WriteRecord(dir, {{"level", c.level}, {"maxLevel", c.level}, {"countryLib", Flags(3)}});
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        game.Step(FPS);
        Press(game, ACHIEVEMENT_BUTTON);
        game.Step(FPS + 20);
        json book = game.State()["achievements"]["book"];
        ASSERT_TRUE(book["shown"].get<bool>()) << "level " << c.level;
        EXPECT_EQ(book["title"]["text"], c.title) << "level " << c.level;
        EXPECT_NEAR(book["title"]["bar"].get<double>(), c.bar, 1e-4) << "level " << c.level;
        if (c.level == 19) {
            ASSERT_TRUE(Shot(game, "popup_achievement_book_tourist"));
        }
        EXPECT_EQ(game.proc.Quit(), 0);
        fs::remove_all(dir);
    }
}
