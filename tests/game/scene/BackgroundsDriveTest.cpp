// The backgrounds, the settings popup and the theme ticket, played through the real binary: a
// background bought with a rewarded advert in the chooser stays applied after a restart, the
// ticket on the flight unlocks one and starts the next level, and the settings switch the very
// next sound off (as the silent audio backend records it) while play stands still.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/game/scene/DriveProcess.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// These object paths must match the names in the running game's scene tree, since taps and
// snapshots find their targets by path.
constexpr const char* REWARDED = "SdkTestAds/Rewarded";
constexpr const char* CHOOSER = "CanvasSetting/PopupBackground";
constexpr const char* SETTING = "CanvasSetting/PopupSetting";
constexpr const char* TICKET = "CanvasMap/PopupVisitNewCountry/BtnTicket";
// Works out to 995,328 bytes. Comparing the loaded total with exactly this number shows that one
// picture is in memory, neither none nor two.
constexpr size_t PICTURE_BYTES = 432 * 768 * 3;  // one full background, three channels

// The whole answer, for tests that need `timeScale`, `time` or `unscaledTime`, which sit beside
// `state` and not inside it.
json Full(Game& game) { return game.Send({{"cmd", "snapshot"}, {"path", "GameManager"}}); }
// Each call asks the game again and returns a copy, so a value kept from before a tap or a step
// goes stale. Reading also empties the list of started sounds, which is why some calls below
// ignore the result.
json Section(Game& game, const char* name) { return game.State()[name]; }
// Null while no fullscreen advert is up, so callers check for null before they read its members.
json Showing(Game& game) { return game.State()["ads"]["networks"]["mediation"]["showing"]; }
// Checks before it steps, so a condition that already holds returns 0 and the game does not move.
// Failure is -1, which is why callers assert that the result is at least 0. The limit counts
// frames at 60 a second: 600 is ten seconds, and 120 is two.
template <class Done> int Until(Game& game, Done done, int limit = 600) {
    for (int frames = 0; frames <= limit; ++frames) {
        if (done()) return frames;
        game.Step(1);
    }
    return -1;
}
json Button(const json& backgrounds, const std::string& id) {
    for (const json& b : backgrounds["chooser"]["buttons"])
        if (b["id"] == id) return b;
    // An unknown id gives a null value, and a member read from it is null too, so a comparison
    // with true or false fails as an ordinary expectation.
    return nullptr;
}
// Something started since the previous snapshot, and every voice of it started silent.
void ExpectAllMuted(const json& audio, const std::string& why) {
    // The check for an empty list comes first because the loop below would pass without looking at
    // anything. The audio passed in has to come from one snapshot taken after the tap, as a second
    // one would no longer list the sound.
    ASSERT_FALSE(audio["started"].empty()) << why << ": no sound was asked for\n" << audio.dump();
    for (const json& v : audio["started"]) EXPECT_EQ(v["volume"], 0) << why << ": " << v.dump();
}
// The order is kept, so comparing with {0, 1} also checks that the newly unlocked id was added
// after the first one.
std::vector<int> Unlocked(const json& record) { return record["unlockedBackgrounds"].get<std::vector<int>>(); }

// Waits for a loaded rewarded advert, taps `path`, and watches the advert to its reward (or
// closes it early); the advert is gone when this returns.
void WatchRewarded(Game& game, const std::string& path, bool toTheEnd) {
    // An advert loads some time after the start, so tapping at once could find none. An ASSERT in
    // this helper returns from the helper alone: the failure is recorded, but the calling test
    // runs on.
    ASSERT_GE(Until(game, [&] { return game.State()["ads"]["networks"]["mediation"]["fullscreen"]["rewarded"]["loaded"].get<bool>(); }), 0)
        << "no rewarded advert loaded";
    Tap(game, path);
    json showing = Showing(game);
    ASSERT_FALSE(showing.is_null()) << "no advert after tapping " << path;
    EXPECT_EQ(showing["format"], "rewarded");
    // Up to 400 frames, about 6.7 seconds, for the reward to be earned. The early close comes
    // after 30 frames, half a second, before any reward.
    if (toTheEnd) ASSERT_GE(Until(game, [&] { return Showing(game)["rewardEarned"].get<bool>(); }, 400), 0);
    else game.Step(30);
    Tap(game, std::string(REWARDED) + "/BtnClose");
    // A few frames for the close to take effect before the check that the advert has gone.
    game.Step(3);
    ASSERT_TRUE(Showing(game).is_null());
}

// The first `flags` curated flags drawn and the next one to play: past the tutorials, and no
// achievement falls due with the next win.
json Record(int flags) {
    // Levels count from zero, so Record(6) marks flags 0 to 5 as drawn and puts level 6, the
    // seventh flag, in play. No background fields are written, which leaves the game to fill in
    // its defaults.
    json lib = json::object();
    for (int i = 0; i < flags; ++i) {
        std::string name = CuratedCountry(i);
        // The library's keys are upper-case names. The character is taken as unsigned because
        // toupper is undefined for negative values.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
        lib[name] = 1;
    }
    return {{"level", flags}, {"maxLevel", flags}, {"countryLib", lib}};
}
}  // namespace

// Follows one purchase through the places it must reach: the chooser's icons, the record in
// memory, the picture on screen, the file on disk and a second run. An advert closed early comes
// first, to show that the tap alone buys nothing.
TEST(BackgroundsDrive, ABackgroundBoughtInTheChooserIsAppliedSavedAndStillAppliedAfterARestart) {
    fs::path dir = FreshDir("backgrounds-chooser");
    WriteRecord(dir, Record(6));
    {
        // The inner block ends this run before the second one opens the same data folder.
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        game.Step(60);
        json bg = Section(game, "backgrounds");
        EXPECT_EQ(bg["current"], "Deafult");
        EXPECT_EQ(bg["loadedBytes"], PICTURE_BYTES) << "the one in use holds its picture, no other";
        Tap(game, "Canvas/BtnBackground");
        bg = Section(game, "backgrounds");
        ASSERT_TRUE(bg["chooser"]["shown"].get<bool>());
        EXPECT_EQ(Button(bg, "Deafult")["useIcon"], true);
        EXPECT_EQ(Button(bg, "Japan")["adIcon"], true);

        // Closed early: nothing changes.
        WatchRewarded(game, std::string(CHOOSER) + "/Board/Grid/USA", false);
        // Read again after the advert, because the earlier copy would still show the old state and
        // the check would prove nothing.
        bg = Section(game, "backgrounds");
        EXPECT_EQ(bg["current"], "Deafult");
        EXPECT_EQ(Button(bg, "USA")["adIcon"], true);

        WatchRewarded(game, std::string(CHOOSER) + "/Board/Grid/Japan", true);
        // One snapshot serves the chooser, the record and the loaded bytes, so all of them
        // describe the same frame.
        json state = game.State();
        bg = state["backgrounds"];
        EXPECT_EQ(bg["current"], "Japan");
        EXPECT_EQ(Button(bg, "Japan")["useIcon"], true);
        EXPECT_EQ(Button(bg, "Japan")["adIcon"], false);
        EXPECT_EQ(Button(bg, "Deafult")["useIcon"], false);
        // The record stores a background by its position in the list: 0 is "Deafult" and 1 is
        // Japan. The starting record named no unlocked ones, so the 0 below comes from the game's
        // own default.
        EXPECT_EQ(state["record"]["backgroundId"], 1);
        EXPECT_EQ(Unlocked(state["record"]), (std::vector<int>{0, 1}));
        EXPECT_EQ(bg["loadedBytes"], PICTURE_BYTES) << "the sky's picture went when Japan's came";
        json view = game.Send({{"cmd", "snapshot"}, {"path", "BackgroundManager/Japan"}})["object"];
        EXPECT_TRUE(view["activeInHierarchy"].get<bool>());
        EXPECT_NE(view["components"]["SpriteRenderer"]["sprite"].get<std::string>().find("backgrounds/Japan.png"), std::string::npos);
        EXPECT_EQ(view["components"]["SpriteRenderer"]["alpha"], 1) << "a full-alpha tint over an opaque picture: drawn unblended";
        Tap(game, std::string(CHOOSER) + "/Board/BtnClose");
        EXPECT_FALSE(Section(game, "backgrounds")["chooser"]["shown"].get<bool>());
        EXPECT_EQ(game.proc.Quit(), 0);
    }
    // Read from disk after the process has quit, so this checks what was written and not what the
    // game held in memory.
    json saved = SavedRecord(dir);
    EXPECT_EQ(saved["backgroundId"], 1);
    EXPECT_EQ(Unlocked(saved), (std::vector<int>{0, 1}));

    Game again(dir);
    ASSERT_TRUE(again.proc.running());
    again.Step(10);
    json bg = Section(again, "backgrounds");
    EXPECT_EQ(bg["current"], "Japan") << "applied again after the restart";
    // Checks the whole list, so a second background left showing behind Japan would fail as well.
    for (const json& b : bg["list"]) EXPECT_EQ(b["shown"], b["id"] == "Japan") << b["id"];
    EXPECT_EQ(Unlocked(again.State()["record"]), (std::vector<int>{0, 1}));
    EXPECT_EQ(again.proc.Quit(), 0);
    // Reached when no ASSERT has returned early, so a run stopped by one leaves its folder behind
    // to look at.
    fs::remove_all(dir);
}

// Which background the ticket offers is left open: the test reads the offer and then expects that
// same one to be applied. It wins a level, waits for the flight to show the visit popup, and pays
// for the ticket with a rewarded advert.
TEST(BackgroundsDrive, TheTicketOnTheFlightUnlocksItsBackgroundAndStartsTheNextLevel) {
    fs::path dir = FreshDir("backgrounds-ticket");
    WriteRecord(dir, Record(6));
    Game game(dir);
    ASSERT_TRUE(game.proc.running());
    ASSERT_EQ(FinishLastElement(game, false), "Win");
    // Up to twelve seconds for the win's popups to give way to the map, then up to five more below
    // for the visit popup.
    ASSERT_GE(FramesUntil(game, [](const json& g) { return g["flow"]["view"] == "Map"; }, 60 * 12), 0);
    ASSERT_GE(Until(game, [&] { return game.State()["map"]["visit"]["shown"].get<bool>(); }, 60 * 5), 0);
    json bg = Section(game, "backgrounds");
    ASSERT_TRUE(bg["ticket"]["shown"].get<bool>());
    ASSERT_TRUE(bg["ticket"]["offered"].is_string()) << "level 7 with every country locked: a ticket is offered";
    std::string offered = bg["ticket"]["offered"];
    EXPECT_NE(offered, "Deafult");
    // The ticket fades in, so the test waits for full alpha before it expects the button to be
    // usable and taps it.
    ASSERT_GE(Until(game, [&] { return Section(game, "backgrounds")["ticket"]["alpha"].get<double>() >= 1; }, 120), 0);
    EXPECT_TRUE(Section(game, "backgrounds")["ticket"]["usable"].get<bool>());
    Shot(game, "backgrounds_ticket_button");

    WatchRewarded(game, TICKET, true);
    ASSERT_GE(FramesUntil(game, [](const json& g) { return g["playState"] == "Playing"; }, 120), 0) << "the next level starts";
    json state = game.State();
    EXPECT_EQ(state["game"]["flow"]["view"], "Gameplay");
    EXPECT_EQ(state["backgrounds"]["current"], offered);
    EXPECT_EQ(state["backgrounds"]["showCount"], 0);
    std::vector<int> unlocked = Unlocked(state["record"]);
    // The default background and the one from the ticket. The id itself is not checked here, as
    // the offer can differ.
    EXPECT_EQ(unlocked.size(), 2u);
    // The record began at level 6, and the win moved it on by one.
    EXPECT_EQ(state["record"]["level"], 7);
    EXPECT_EQ(game.proc.Quit(), 0);
    EXPECT_EQ(Unlocked(SavedRecord(dir)), unlocked);
    fs::remove_all(dir);
}

// Sound checks here depend on the order of reads: each snapshot lists what started since the one
// before. The test therefore empties the list, makes one tap, and reads once to see that tap's
// click by itself.
TEST(BackgroundsDrive, SettingsPausePlayAndTheirSwitchesMuteTheVeryNextSound) {
    fs::path dir = FreshDir("backgrounds-settings");
    WriteRecord(dir, Record(6));
    {
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        game.Step(60);
        Section(game, "audio");  // what started so far
        Tap(game, "Canvas/BtnSetting");
        // Pause state and audio come from a single snapshot, because asking twice would leave the
        // second answer without the click.
        json full = Full(game);
        ASSERT_TRUE(full["state"]["backgrounds"]["setting"]["shown"].get<bool>());
        EXPECT_EQ(full["timeScale"], 0);
        json audio = full["state"]["audio"];
        ASSERT_EQ(audio["backend"], "silent");
        ASSERT_EQ(audio["started"].size(), 1u) << audio.dump();
        EXPECT_EQ(audio["started"][0]["clip"], "button_click");
        EXPECT_EQ(audio["started"][0]["volume"], 1) << "with Sound on the settings button clicks";
        double frozen = full["time"];
        game.Step(60);
        full = Full(game);
        EXPECT_EQ(full["time"], frozen) << "the game clock stands while the settings are up";
        // The unscaled clock has to move on during the same 60 frames. Otherwise a game that had
        // stopped altogether would also pass the check above.
        EXPECT_GT(full["unscaledTime"].get<double>(), frozen);
        EXPECT_NEAR(full["state"]["backgrounds"]["setting"]["boardScale"].get<double>(), 1, 1e-3) << "grown on the real clock";
        Shot(game, "settings_popup");

        const std::string rows = std::string(SETTING) + "/SettingBoard/";
        Tap(game, rows + "RowSound/BtnSound");
        // This read also takes the switch's own click off the list, so the next one holds sounds
        // from after Sound went off.
        audio = Section(game, "audio");  // the switch's own click came before the switch
        EXPECT_EQ(audio["settings"]["Sound"], false);
        // Read while the game is still running, so the save cannot be the one made on quitting.
        EXPECT_EQ(SavedRecord(dir)["dicSetting"]["Sound"], false) << "saved at once";

        // Serves two checks: it turns the music off, and its click is the first sound asked for
        // since Sound went off.
        Tap(game, rows + "RowMusic/BtnMusic");
        audio = Section(game, "audio");
        ExpectAllMuted(audio, "the very next sound after Sound went off");
        EXPECT_EQ(audio["settings"]["Music"], false);
        // The music was already playing and does not appear among the started sounds, so its
        // looping voices are looked up in the playing list.
        for (const json& v : audio["playing"])
            if (v["loop"].get<bool>()) EXPECT_EQ(v["volume"], 0) << v["clip"] << " is muted at once";

        Tap(game, rows + "BtnClose");
        EXPECT_EQ(Full(game)["timeScale"], 0) << "paused until the board has shrunk";
        // Half a second for the board to shrink, after which the popup is hidden and the time
        // scale returns to 1.
        game.Step(30);
        full = Full(game);
        EXPECT_FALSE(full["state"]["backgrounds"]["setting"]["shown"].get<bool>());
        EXPECT_EQ(full["timeScale"], 1);
        frozen = full["time"];
        game.Step(30);
        EXPECT_GT(Full(game)["time"].get<double>(), frozen) << "play runs again";
        EXPECT_EQ(game.proc.Quit(), 0);
    }
    EXPECT_EQ(SavedRecord(dir)["dicSetting"]["Sound"], false);
    EXPECT_EQ(SavedRecord(dir)["dicSetting"]["Music"], false);
    // The switch nobody touched keeps its value, which shows that saving the other two did not
    // overwrite the rest of the settings.
    EXPECT_EQ(SavedRecord(dir)["dicSetting"]["Vibration"], true);

    // After a restart the switches read as saved, the music starts muted and a tap is silent
    // until Sound is on again.
    Game again(dir);
    ASSERT_TRUE(again.proc.running());
    again.Step(60);
    // Drops the sounds from start-up, so the check below sees what the tap caused.
    Section(again, "audio");
    Tap(again, "Canvas/BtnBackground");
    json audio = Section(again, "audio");
    ExpectAllMuted(audio, "Sound stays off after the restart");
    for (const json& v : audio["playing"])
        if (v["loop"].get<bool>()) EXPECT_EQ(v["volume"], 0) << v["clip"];
    Tap(again, std::string(CHOOSER) + "/Board/BtnClose");
    Tap(again, "Canvas/BtnSetting");
    json setting = Section(again, "backgrounds")["setting"];
    EXPECT_EQ(setting["buttons"]["Sound"]["sprite"], "ui/toggle_off.png");
    EXPECT_EQ(setting["buttons"]["Vibration"]["sprite"], "ui/toggle_on.png");
    Tap(again, std::string(SETTING) + "/SettingBoard/RowSound/BtnSound");
    // The click of turning Sound on was asked for while it was still off. It is read away here so
    // that the close button's click comes first in the next list.
    Section(again, "audio");
    Tap(again, std::string(SETTING) + "/SettingBoard/BtnClose");
    audio = Section(again, "audio");
    ASSERT_FALSE(audio["started"].empty()) << audio.dump();
    EXPECT_EQ(audio["started"][0]["clip"], "button_click");
    EXPECT_EQ(audio["started"][0]["volume"], 1) << "Sound on again: the very next click sounds";
    EXPECT_EQ(again.proc.Quit(), 0);
    fs::remove_all(dir);
}

namespace {
// The order matters: a position here is the `backgroundId` written to the record, so IDS[1] must
// be Japan. The spellings have to equal the ids the game reports.
const char* const IDS[] = {"Deafult", "Japan", "USA", "Italy", "Singapore", "VietNam", "Egypt", "Italy_Pisa", "India", "Russia"};

// Mean colour of a box of a screenshot (screen points, origin bottom-left as textures count).
Color Mean(const TexturePtr& t, int x0, int y0, int x1, int y1) {
    // Samples every second pixel each way, with the upper bounds left out. The box 10 to 530 by
    // 215 to 325 gives 260 x 55 = 14,300 samples. The box must not be empty, or the mean divides
    // by zero.
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
            Color c = t->GetPixel(x, y);
            r += c.r, g += c.g, b += c.b, ++n;
        }
    return {float(r / n), float(g / n), float(b / n), 1};
}
// Adds up the differences of the three colour channels and ignores alpha, so the result runs from
// 0 to 3. The 0.02 used below is about five steps of an 8-bit channel in total.
float Distance(const Color& a, const Color& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Plays the record's level up to its first colour (the palette open), so a flag is in play.
void UpToTheFirstColour(Game& game) {
    game.Step(60);
    // Each round either draws one step or waits ten frames, and the limit of ten rounds keeps a
    // stuck pen from hanging the test.
    for (int guard = 0; guard < 10; ++guard) {
        json g = game.State()["game"];
        if (g["pen"]["state"] == "WaitForPickColor" && g["palette"]["open"].get<bool>()) return;
        // The pen can be waiting for a colour before the palette has opened. Another draw would be
        // wrong at that point, so the game is given time instead.
        if (g["pen"]["state"] == "WaitForPickColor") {
            game.Step(10);
            continue;
        }
        json d = game.Send({{"cmd", "draw"}});
        ASSERT_TRUE(d["ok"].get<bool>()) << d.dump();
    }
}
}  // namespace

// Each background behind a flag in play: ten different pictures reach the screen around the flag's
// card, the card itself (where the flag is drawn) looks the same over every one, and the ten go on
// one contact sheet to look at.
TEST(BackgroundsDrive, AFlagInPlayOverEachOfTheTenBackgrounds) {
    // All three lists are indexed like IDS. An ASSERT in the loop ends the test, so the
    // comparisons further down run with ten entries in each.
    std::vector<TexturePtr> shots;
    std::vector<Color> below, card;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(IDS[i]);
        fs::path dir = FreshDir(std::string("backgrounds-each-") + IDS[i]);
        json record = Record(6);
        record["backgroundId"] = i;
        // All ten are unlocked, so the chosen one is one the player owns, whichever it is.
        record["unlockedBackgrounds"] = json::array({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        WriteRecord(dir, record);
        Game game(dir);
        ASSERT_TRUE(game.proc.running());
        UpToTheFirstColour(game);
        ASSERT_EQ(Section(game, "backgrounds")["current"], IDS[i]);
        TexturePtr shot = Shot(game, std::string("backgrounds_flag_") + IDS[i]);
        ASSERT_TRUE(shot);
        // At 540 x 960: the band between the flag's card and the palette (above the bottom
        // banner's strip and the tray), and the card's middle.
        below.push_back(Mean(shot, 10, 215, 530, 325));
        card.push_back(Mean(shot, 120, 420, 420, 620));
        shots.push_back(shot);
        EXPECT_EQ(game.proc.Quit(), 0);
        fs::remove_all(dir);
    }
    // Compares each of the 45 pairs once. The two limits pull in opposite directions: around the
    // card the pictures must differ by more than 0.02, and on the card by less.
    for (int i = 0; i < 10; ++i)
        for (int j = i + 1; j < 10; ++j) {
            EXPECT_GT(Distance(below[i], below[j]), 0.02f) << IDS[i] << " and " << IDS[j] << " look alike around the flag";
            EXPECT_LT(Distance(card[i], card[j]), 0.02f) << "the flag's card shows " << IDS[j] << " through it";
        }

    // The contact sheet: the ten at half size, five across.
    const int w = 270, h = 480, gap = 6, across = 5;
    // Gives 1386 x 978: five columns and two rows, with a gap around and between them.
    const int W = across * w + (across + 1) * gap, H = 2 * h + 3 * gap;
    // Fills the sheet with dark grey, which stays visible in the gaps. The loop below then makes
    // every pixel opaque.
    std::vector<uint8_t> rgba(size_t(W) * H * 4, 40);
    for (size_t p = 3; p < rgba.size(); p += 4) rgba[p] = 255;
    for (int i = 0; i < 10; ++i) {
        // Rows count from the bottom, so the first five land in the upper row: i = 0 goes to (6,
        // 492), and i = 7 goes to (558, 6).
        int ox = gap + (i % across) * (w + gap), oy = gap + (1 - i / across) * (h + gap);  // bottom row first
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Takes every second pixel of the 540 x 960 shot in both directions, which gives
                // the half size without averaging.
                Color c = shots[i]->GetPixel(2 * x, 2 * y);
                uint8_t* px = &rgba[(size_t(oy + y) * W + ox + x) * 4];
                // Adding a half rounds to the nearest step: 0.5 becomes 128, and a full 1 still
                // fits as 255.
                px[0] = uint8_t(c.r * 255 + 0.5f), px[1] = uint8_t(c.g * 255 + 0.5f), px[2] = uint8_t(c.b * 255 + 0.5f);
            }
    }
    EXPECT_TRUE(Texture::FromPixels(W, H, rgba.data())->SavePNG((ShotDir() / "backgrounds_contact_sheet.png").string()));
}

// The chooser, the settings, the ticket on the flight and the ticket dialog on a phone and on a
// wide window, for looking at; the dialog names its background.
TEST(BackgroundsDrive, ThePopupsOnAPhoneAndOnAWideWindow) {
    for (const char* size : {"540x960", "1280x720"}) {
        SCOPED_TRACE(size);
        // Keeps the folders and screenshots of the two window shapes apart, so the second pass
        // does not overwrite the first.
        std::string shape = std::string(size) == "540x960" ? "9x16" : "16x9";
        fs::path dir = FreshDir("backgrounds-popups-" + shape);
        WriteRecord(dir, Record(6));
        Game game(dir, {"--size", size});
        ASSERT_TRUE(game.proc.running());
        game.Step(60);
        Tap(game, "Canvas/BtnBackground");
        game.Step(10);
        Shot(game, "backgrounds_chooser_" + shape);
        Tap(game, std::string(CHOOSER) + "/Board/BtnClose");
        Tap(game, "Canvas/BtnSetting");
        game.Step(30);
        Shot(game, "backgrounds_settings_" + shape);
        Tap(game, std::string(SETTING) + "/SettingBoard/BtnClose");
        // Play stays paused until the settings board has shrunk, so the level cannot be finished
        // before this wait is over.
        game.Step(30);

        ASSERT_EQ(FinishLastElement(game, false), "Win");
        ASSERT_GE(FramesUntil(game, [](const json& g) { return g["flow"]["view"] == "Map"; }, 60 * 12), 0);
        ASSERT_GE(Until(game, [&] { return Section(game, "backgrounds")["ticket"]["alpha"].get<double>() >= 1; }, 60 * 6), 0);
        Shot(game, "backgrounds_ticket_button_" + shape);
        // Opens the dialog for a named background through the drive, so its text can be checked
        // whatever the ticket on the flight happens to offer.
        json opened = game.Send({{"cmd", "ticket"}, {"background", "Japan"}});
        ASSERT_TRUE(opened["ok"].get<bool>()) << opened.dump();
        EXPECT_EQ(opened["path"], "CanvasMap/PopupWatchAdsTicket");
        // Time for the dialog's board to grow to full size before its scale is checked and the
        // picture is taken.
        game.Step(40);
        json dialog = Section(game, "backgrounds")["ticketPopup"];
        EXPECT_TRUE(dialog["shown"].get<bool>());
        EXPECT_EQ(dialog["description"], "Watch Ads To Get JAPAN Theme");
        EXPECT_NEAR(dialog["boardScale"].get<double>(), 1, 1e-3);
        Shot(game, "backgrounds_ticket_popup_" + shape);
        // A background that does not exist has to be refused, which shows that the command checks
        // the name it is given.
        EXPECT_FALSE(game.Send({{"cmd", "ticket"}, {"background", "Atlantis"}})["ok"].get<bool>());
        Tap(game, "CanvasMap/PopupWatchAdsTicket/Board/BtnClose");
        game.Step(40);
        EXPECT_FALSE(Section(game, "backgrounds")["ticketPopup"]["shown"].get<bool>());
        EXPECT_EQ(game.proc.Quit(), 0);
        fs::remove_all(dir);
    }
}
