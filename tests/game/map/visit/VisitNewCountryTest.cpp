/*
 * Covers the new-country popup from its percentage arithmetic to the start of the next level. The
 * static share and caption functions are tested without a scene; the other tests open the popup in
 * the fixture's scene, advance time and read its widgets and the call log. Opening starts the
 * progress run and hides the draw button, which returns only when DisplayButtonDrawCountry is
 * called. SetNextLevel has to come before ShowDifficulty, which otherwise does nothing. Play
 * closes the popup and starts the level held in the record, asking for the advert first if the
 * flag is on.
 */
#include "tests/game/map/visit/VisitFixture.h"

#include <locale>

#include "engine/core/Transform.h"
#include "game/gameplay/camera/DifficultyDisplay.h"

// --- The travel share and its caption -------------------------------------------------------

struct ProgressCase {
    // Inputs are the visited countries and the levels in the catalogue; from and to are the bar's
    // fill before and after this country, as fractions of 1.
    int visited, total;
    float from, to;
    const char* firstText;  // at the start of the run
    const char* lastText;   // once it has run
};

// Needs no scene or boot, since both functions under test are static and work from their arguments
// alone.
class TravelProgressCases : public ::testing::TestWithParam<ProgressCase> {};

// With 10 visited of 204 the bar goes from 10/204 = 0.0490 to 11/204 = 0.0539, which the caption
// shows as 4.90% and 5.39%.
TEST_P(TravelProgressCases, ShareOfTheWorldBeforeAndAfterThisCountry) {
    const ProgressCase& c = GetParam();
    PopupVisitNewCountry::Progress p = PopupVisitNewCountry::TravelProgress(c.visited, c.total);
    EXPECT_FLOAT_EQ(p.from, c.from);
    EXPECT_FLOAT_EQ(p.to, c.to);
    EXPECT_EQ(PopupVisitNewCountry::TravelText(p.from), c.firstText);
    EXPECT_EQ(PopupVisitNewCountry::TravelText(p.to), c.lastText);
}

// The last four rows expect the same pair. 203/204 is 0.99509805, yet that start is also required
// for 250 of 204 and for a total of 0, where no share can be computed, so it cannot always be
// derived from the arguments. It leaves the bar one small step to run before it is full.
INSTANTIATE_TEST_SUITE_P(
    World, TravelProgressCases,
    ::testing::Values(ProgressCase{10, 204, 10.0f / 204, 11.0f / 204, "TRAVEL MAP 4.90%", "TRAVEL MAP 5.39%"},
                      ProgressCase{0, 204, 0, 1.0f / 204, "TRAVEL MAP 0.00%", "TRAVEL MAP 0.49%"},
                      ProgressCase{202, 204, 202.0f / 204, 203.0f / 204, "TRAVEL MAP 99.02%", "TRAVEL MAP 99.51%"},
                      // The last step and beyond: the bar ends full.
                      ProgressCase{203, 204, 0.99509805f, 1, "TRAVEL MAP 99.51%", "TRAVEL MAP 100.00%"},
                      ProgressCase{250, 204, 0.99509805f, 1, "TRAVEL MAP 99.51%", "TRAVEL MAP 100.00%"},
                      // No levels at all: no division by zero, a full bar instead.
                      ProgressCase{0, 0, 0.99509805f, 1, "TRAVEL MAP 99.51%", "TRAVEL MAP 100.00%"},
                      ProgressCase{3, 0, 0.99509805f, 1, "TRAVEL MAP 99.51%", "TRAVEL MAP 100.00%"}));

namespace {
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

// The global locale belongs to the whole process, so the old one is put back at the end. The
// checks in between use EXPECT, not ASSERT, because an early return would leave the comma format
// on for later tests. The locale object owns the facet passed with new and deletes it.
TEST(TravelText, TwoDecimalsWithADotWhateverTheLocale) {
    // The player's locale may write a decimal comma and group thousands.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    EXPECT_EQ(PopupVisitNewCountry::TravelText(0.0539215687f), "TRAVEL MAP 5.39%");
    // 12.345 becomes 12.35, so the third decimal is rounded and not cut off.
    EXPECT_EQ(PopupVisitNewCountry::TravelText(0.12345f), "TRAVEL MAP 12.35%");
    EXPECT_EQ(PopupVisitNewCountry::TravelText(1), "TRAVEL MAP 100.00%");
    // A share above 1 is not clamped in the caption, and its four digits are the case in which a
    // thousands separator would show.
    EXPECT_EQ(PopupVisitNewCountry::TravelText(12.5f), "TRAVEL MAP 1250.00%");
    std::locale::global(previous);
}

// --- Opening the popup ----------------------------------------------------------------------

class VisitNewCountryTest : public VisitTest {};

TEST_F(VisitNewCountryTest, OpeningRunsTheBarAndTheFigureFromThisCountryToTheNext) {
    SetWorld(10, 204);
    Open();
    EXPECT_EQ(calls.Count("appear popup_visit_new_country"), 1);
    // Read before time advances: opening itself must put the bar at its starting share, or the old
    // fill would show for a moment.
    EXPECT_FLOAT_EQ(popup->imgSlider->fillAmount, 10.0f / 204);
    EXPECT_FLOAT_EQ(popup->progressBarGroup->alpha, 0);

    Advance(popup->RUN_TEXT_TIME / 2);
    float mid = popup->imgSlider->fillAmount;
    EXPECT_GT(mid, 10.0f / 204);
    EXPECT_LT(mid, 11.0f / 204);
    // The expected caption is built from the fill just read, so the two must agree in the middle
    // of the run as well as at its ends.
    EXPECT_EQ(popup->txtTravelPercent->text(), PopupVisitNewCountry::TravelText(mid)) << "figure follows the bar";

    // The extra 0.1 seconds carry the run past its end, so that its final value has been written.
    Advance(popup->RUN_TEXT_TIME / 2 + 0.1);
    EXPECT_FLOAT_EQ(popup->imgSlider->fillAmount, 11.0f / 204);
    EXPECT_EQ(popup->txtTravelPercent->text(), "TRAVEL MAP 5.39%");
}

TEST_F(VisitNewCountryTest, AFinishedWorldEndsOnAFullBar) {
    SetWorld(203, 204);
    Open();
    EXPECT_FLOAT_EQ(popup->imgSlider->fillAmount, 0.99509805f);
    Advance(popup->RUN_TEXT_TIME + 0.1);
    EXPECT_FLOAT_EQ(popup->imgSlider->fillAmount, 1);
    EXPECT_EQ(popup->txtTravelPercent->text(), "TRAVEL MAP 100.00%");
}

TEST_F(VisitNewCountryTest, ProgressGroupFadesInOverItsFadeTime) {
    SetWorld(1, 10);
    // Set before opening so that this opening's fade uses it. The checks then fall at 1, 1.9 and
    // 2.1 seconds: halfway, just short of the end and just past it.
    popup->PROGRESS_BAR_FADE_TIME = 2;
    Open();
    EXPECT_FLOAT_EQ(popup->progressBarGroup->alpha, 0);
    Advance(1);
    EXPECT_GT(popup->progressBarGroup->alpha, 0.2f);
    EXPECT_LT(popup->progressBarGroup->alpha, 0.8f);
    Advance(0.9);
    EXPECT_LT(popup->progressBarGroup->alpha, 1);
    Advance(0.2);
    EXPECT_FLOAT_EQ(popup->progressBarGroup->alpha, 1);
}

TEST_F(VisitNewCountryTest, ReopeningStartsOverFromTheNewRecord) {
    SetWorld(1, 10);
    Open();
    Advance(1);
    popup->gameObject->SetActive(false);
    // The second opening must run from 2/10 to 3/10, while the first ran from 1/10 to 2/10. If the
    // first run were still alive after the second had ended, it would pull the bar back to 0.2 or
    // below.
    SetWorld(2, 10);
    popup->RUN_TEXT_TIME = 1;  // this run ends well before the first one would have
    Open();
    EXPECT_FLOAT_EQ(popup->imgSlider->fillAmount, 0.2f);
    EXPECT_FLOAT_EQ(popup->progressBarGroup->alpha, 0);
    Advance(1.5);
    EXPECT_FLOAT_EQ(popup->imgSlider->fillAmount, 0.3f) << "the earlier run does not come back";
    EXPECT_EQ(popup->txtTravelPercent->text(), "TRAVEL MAP 30.00%");
    EXPECT_EQ(calls.Count("appear popup_visit_new_country"), 2);
}

// --- The draw button ------------------------------------------------------------------------

TEST_F(VisitNewCountryTest, DrawButtonHiddenOnOpeningAndPopsInWhenCalled) {
    SetWorld(1, 10);
    // Leaves the button active and partly or fully shown, so the check after Open proves that
    // opening hides it and not merely that it started hidden.
    popup->DisplayButtonDrawCountry();  // left over from the previous flight
    Advance(1.2);
    Open();
    EXPECT_FALSE(popup->btnDrawCountry->activeSelf());

    Advance(2);
    popup->DisplayButtonDrawCountry();
    Transform* t = popup->btnDrawCountry->transform;
    EXPECT_TRUE(popup->btnDrawCountry->activeSelf());
    // The button is active at once but still transparent and scaled to 0, so nothing flashes up
    // before the first animated frame.
    EXPECT_FLOAT_EQ(drawGroup->alpha, 0);
    EXPECT_FLOAT_EQ(t->localScale().x, 0);

    Advance(0.25);
    EXPECT_GT(drawGroup->alpha, 0.2f);
    EXPECT_LT(drawGroup->alpha, 0.8f);
    Advance(0.3);
    EXPECT_FLOAT_EQ(drawGroup->alpha, 1) << "opaque after half a second";
    EXPECT_LT(t->localScale().x, 1.2f);

    // Back-out: the scale overshoots 1 before it settles there.
    float peak = 0;
    // Stepping frame by frame samples the scale on the way; a single Advance would show only the
    // settled value and miss the overshoot.
    for (int i = 0; i < 40; ++i) {
        Step(1);
        peak = std::max(peak, t->localScale().x);
    }
    EXPECT_GT(peak, 1.01f);
    Advance(0.5);
    EXPECT_FLOAT_EQ(t->localScale().x, 1);
    EXPECT_FLOAT_EQ(t->localScale().y, 1);
}

// --- Next level: caption and difficulty -----------------------------------------------------

TEST_F(VisitNewCountryTest, NextLevelNamesTheCountryInUpperCase) {
    SetLevels({"Linestan", "Longway"});
    LevelDrawFlag* next = Template(1);
    // Template gives up after ten frames and returns null if the level has not loaded, so this
    // stops the test before the pointer is used.
    ASSERT_NE(next, nullptr);
    popup->SetNextLevel(next);
    EXPECT_EQ(popup->nextLevel, next);
    EXPECT_EQ(popup->txtCountryName->text(), "DRAW LONGWAY");

    // In UTF-8 the ô takes two bytes, so upper-casing single ASCII bytes would leave it small.
    // Setting the name a second time also shows that the caption is rebuilt on each call.
    next->countryData.countryName = "Côte d'Ivoire";
    popup->SetNextLevel(next);
    EXPECT_EQ(popup->txtCountryName->text(), "DRAW CÔTE D'IVOIRE");
}

struct DifficultyCase {
    const char* level;
    const char* country;
    int stars;  // colours of that flag
};

class DifficultyCases : public VisitTest, public ::testing::WithParamInterface<DifficultyCase> {
protected:
    // Builds the display with five stars and registers it on gm, where the popup looks for it. The
    // start position lies 5 units to the left of the default one, which gives the entrance a
    // distance to move.
    DifficultyDisplay* BuildDisplay() {
        GameObject* obj = GameObject::Create("DifficultyDisplay");
        obj->AddComponent<CanvasGroup>();
        auto* d = obj->AddComponent<DifficultyDisplay>();
        d->txtCountry = GameObject::Create("TxtCountry", obj->transform)->AddComponent<Text>();
        d->body = GameObject::Create("Body", obj->transform);
        d->startPos = GameObject::Create("StartPos", obj->transform)->transform;
        d->startPos->SetPosition({-5, 0, 0});
        d->defaultPos = GameObject::Create("DefaultPos", obj->transform)->transform;
        for (int i = 0; i < 5; ++i) {
            Image* star = GameObject::Create("Star" + std::to_string(i), d->body->transform)->AddComponent<Image>();
            // Stars begin inactive, because StarsShown counts active objects and must read 0 until
            // the display turns them on.
            star->gameObject->SetActive(false);
            d->stars.push_back(star);
        }
        gm->difficultyDisplay = obj;
        return d;
    }
    int StarsShown(DifficultyDisplay* d) const {
        int n = 0;
        for (Image* s : d->stars) n += s->gameObject->activeSelf();
        return n;
    }
};

TEST_P(DifficultyCases, ShowsOneStarPerColourOfTheNextFlagAndItsName) {
    const DifficultyCase& c = GetParam();
    DifficultyDisplay* display = BuildDisplay();
    Boot();
    SetLevels({"Linestan", c.level});
    LevelDrawFlag* next = Template(1);
    ASSERT_NE(next, nullptr);
    // Confirms the test data first: if the flag had another number of colours, a wrong star count
    // below would say nothing about the display.
    ASSERT_EQ(static_cast<int>(next->colors.size()), c.stars);
    popup->SetNextLevel(next);
    Open();

    popup->ShowDifficulty();
    EXPECT_EQ(display->txtCountry->text(), c.country);
    EXPECT_EQ(StarsShown(display), 0);
    // Waits for the first delay, the move and all five star delays, with some slack. Even a
    // one-colour flag gets time for five, so surplus stars would be seen.
    Advance(display->DELAY_SHOW_STAR + display->MOVE_TIME + 5 * (display->DELAY_STAR_APPEAR + 0.05) + 0.5);
    EXPECT_EQ(StarsShown(display), c.stars);
}

INSTANTIATE_TEST_SUITE_P(Flags, DifficultyCases,
                         ::testing::Values(DifficultyCase{"Longway", "LONGWAY", 1},
                                           DifficultyCase{"Speedway", "SPEEDWAY", 3}));

TEST_F(VisitNewCountryTest, DifficultyWithoutANextLevelOrADisplayDoesNothing) {
    Boot();
    Open();
    popup->ShowDifficulty();  // no display, no level
    GameObject* obj = GameObject::Create("DifficultyDisplay");
    obj->AddComponent<CanvasGroup>();
    auto* d = obj->AddComponent<DifficultyDisplay>();
    d->txtCountry = GameObject::Create("TxtCountry", obj->transform)->AddComponent<Text>();
    // A marker text that survives only if ShowDifficulty returns before writing the country name.
    d->txtCountry->SetText("OLD");
    gm->difficultyDisplay = obj;
    popup->ShowDifficulty();  // still no level
    EXPECT_EQ(d->txtCountry->text(), "OLD");
}

// --- Play -----------------------------------------------------------------------------------

struct PlayCase {
    bool interNewLevel;
    int level;
};

class PlayCases : public VisitTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayCases, AsksForTheAdvertFirstThenStartsTheRecordLevelAndCloses) {
    const PlayCase& c = GetParam();
    Boot();
    SetWorld(1, 3);
    // SetWorld fills the catalogue with identical names; these distinct ones let the check at the
    // end tell which level was loaded.
    SetLevels({"Linestan", "Onlylines", "Speedway"});
    visit->interNewLevel = c.interNewLevel;
    Record().level = c.level;
    Open();
    popup->DisplayButtonDrawCountry();
    // Removes what opening the popup logged, so the counts below belong to Play alone.
    calls.Clear();

    popup->Play();
    const std::string start = "level_start " + std::to_string(c.level);
    EXPECT_EQ(calls.Count(start), 1);
    EXPECT_EQ(gm->currentLevelIndex(), c.level);
    EXPECT_FALSE(popup->gameObject->activeSelf());
    EXPECT_EQ(calls.Count("click button_new_country_play"), 1);
    if (c.interNewLevel) {
        // Asserted because a missing advert would have index -1, which is below every real
        // position and would pass the order check.
        ASSERT_EQ(calls.Count("inter new_country_play"), 1);
        EXPECT_LT(IndexOf("inter new_country_play"), IndexOf(start)) << "the advert is asked for before the level";
    } else {
        EXPECT_EQ(calls.Count("inter new_country_play"), 0);
    }
    // The start is logged during Play, but the level object is looked for only after a few frames,
    // which give it time to load.
    Step(3);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->countryData.countryName, c.level == 1 ? "Onlylines" : "Speedway");
}

// Level 2 is there to show that Play follows the record and does not always start the same level.
INSTANTIATE_TEST_SUITE_P(Flag, PlayCases,
                         ::testing::Values(PlayCase{true, 1}, PlayCase{false, 1}, PlayCase{true, 2}));

TEST_F(VisitNewCountryTest, RemoteFlagDefaultsToNoAdvert) {
    Boot();
    // With the provided values cleared, the flag can only come from the default checked on the
    // next line.
    seams->provideRemote.Clear();
    EXPECT_FALSE(RemoteConfig().SHOW_INTER_NEW_LEVEL);
    Record().level = 1;
    Open();
    calls.Clear();
    popup->Play();
    EXPECT_EQ(calls.Count("inter new_country_play"), 0);
    EXPECT_EQ(calls.Count("level_start 1"), 1);
}
