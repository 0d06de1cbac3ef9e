/*
 * These tests drive the scene's two views and the card popup that presents the target flag, with
 * the game started by the fixture's Boot. The view tests switch between map and gameplay and
 * compare the active flags of both object groups, as well as the exact list of banner and
 * background calls recorded in between. The card tests advance game time to chosen moments of a
 * three-second run and compare position, scale and visibility there. Boot comes first in each test
 * that looks at the card, because it depends on the started scene and level.
 */
#include "tests/game/progression/flow/FlowFixture.h"

namespace {
bool On(GameObject* g) { return g->activeSelf(); }
}  // namespace

TEST_F(FlowTest, ShowMapAndShowGameplayLeaveOnlyTheirOwnObjectsCameraAndCanvas) {
    Boot();
    ASSERT_EQ(scene->currentScene, GameSceneName::Gameplay) << "the scene starts in the gameplay view";

    // The recorded calls are compared as a whole list further down, so whatever Boot left there
    // has to go first.
    calls.Clear();
    scene->ShowMap();
    EXPECT_EQ(scene->currentScene, GameSceneName::Map);
    EXPECT_FALSE(scene->IsGameplayScene());
    for (GameObject* g : scene->mapObjs) EXPECT_TRUE(On(g)) << g->name;
    for (GameObject* g : scene->gameplayObjs) EXPECT_FALSE(On(g)) << g->name;
    EXPECT_TRUE(On(scene->cameraMap));
    EXPECT_FALSE(On(scene->cameraGameplay));
    EXPECT_FALSE(On(scene->canvasGameplay));
    EXPECT_FALSE(On(pen->gameObject));
    EXPECT_FALSE(On(scene->popupVisitNewCountry));
    EXPECT_EQ(calls.calls, std::vector<std::string>{"background off"});

    // Both objects are switched on by hand so that the later checks prove ShowGameplay hides them;
    // otherwise they might pass merely because the objects were off already.
    scene->flagDemo->gameObject->SetActive(true);
    scene->effectComplete->SetActive(true);
    calls.Clear();
    scene->ShowGameplay();
    EXPECT_EQ(scene->currentScene, GameSceneName::Gameplay);
    EXPECT_TRUE(scene->IsGameplayScene());
    for (GameObject* g : scene->mapObjs) EXPECT_FALSE(On(g)) << g->name;
    for (GameObject* g : scene->gameplayObjs) EXPECT_TRUE(On(g)) << g->name;
    EXPECT_FALSE(On(scene->cameraMap));
    EXPECT_TRUE(On(scene->cameraGameplay));
    EXPECT_TRUE(On(scene->canvasGameplay));
    EXPECT_TRUE(On(pen->gameObject));
    EXPECT_FALSE(On(scene->flagDemo->gameObject));
    EXPECT_FALSE(On(scene->effectComplete));
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"background on", "network mrec off", "mrec on", "banner on",
                                                     "custom banner off", "mrec off"}));
}

// ShowMap turns the map group on and then the gameplay group off, so a shared object ends up off.
// ShowGameplay ends with the gameplay group on, so the same object is shown. Swapping the order
// inside either method would change what a shared object does.
TEST_F(FlowTest, ObjectInBothGroupsEndsInTheViewShown) {
    GameObject* shared = Shown("Shared");
    scene->mapObjs.push_back(shared);
    scene->gameplayObjs.push_back(shared);
    scene->ShowMap();
    EXPECT_FALSE(On(shared)) << "gameplay objects are switched last";
    scene->ShowGameplay();
    EXPECT_TRUE(On(shared));
}

class RememberTest : public FlowTest {
protected:
    Vector3 CardPos() const { return remember->body->position(); }
    Vector3 CardScale() const { return remember->body->localScale(); }
    // Compares each axis on its own with a tolerance of 0.001, since animated values build up
    // rounding errors over many frames.
    void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 1e-3) << what;
        EXPECT_NEAR(a.y, b.y, 1e-3) << what;
        EXPECT_NEAR(a.z, b.z, 1e-3) << what;
    }
};

TEST_F(RememberTest, HintButtonRunsTheCardToTheCornerAndLeavesTheFlagPreview) {
    Boot();
    ASSERT_NE(Level(), nullptr);
    gm->Hint();
    EXPECT_TRUE(On(remember->gameObject));
    ExpectNear(CardPos(), remember->startPos, "starts at startPos");
    ExpectNear(CardScale(), Vector3(0), "starts at scale 0");

    // The card travels and grows during the first second. One extra frame lets the move finish
    // whichever frame the second happens to end on.
    Advance(1.0);
    Step(1);
    ExpectNear(CardPos(), remember->center, "at the centre after 1 s");
    ExpectNear(CardScale(), Vector3(1), "full size after 1 s");
    // With the extra frame above, this lands just under 2 s; the two frames that follow carry the
    // card out of its rest at the centre.
    Advance(0.95);
    ExpectNear(CardPos(), remember->center, "still at the centre just before 2 s");
    Step(2);
    EXPECT_GT(glm::distance(CardPos(), remember->center), 1e-3f) << "leaves the centre after 2 s";

    // Stops just before 3 s, while the card is still travelling. The preview may appear only once
    // the card has arrived, so both sides of that moment are checked.
    Advance(0.95);
    EXPECT_TRUE(On(remember->gameObject));
    EXPECT_FALSE(On(scene->flagDemo->gameObject)) << "no preview before the card arrives";
    Step(4);
    ExpectNear(CardPos(), remember->endPos, "at endPos at 3 s");
    ExpectNear(CardScale(), Vector3(0.4f, 0.4f, 1), "scale 0.4 at 3 s");
    EXPECT_FALSE(On(remember->gameObject));
    EXPECT_TRUE(On(scene->flagDemo->gameObject));
    EXPECT_EQ(scene->flagDemo->GetComponent<Image>()->sprite, Level()->countryData.flag)
        << "the preview shows the target flag";
}

// Takes the same path as the hint, but the x and y scale end at 0 instead of 0.4, and the flag
// preview stays off when the card hides.
TEST_F(RememberTest, ReminderShrinksTheCardToNothingWithoutPreview) {
    Boot();
    remember->ShowRemember();
    Advance(3.0);
    Step(4);
    ExpectNear(CardPos(), remember->endPos, "at endPos");
    ExpectNear(CardScale(), Vector3(0, 0, 1), "shrunk to nothing");
    EXPECT_FALSE(On(remember->gameObject));
    EXPECT_FALSE(On(scene->flagDemo->gameObject));
}

TEST_F(RememberTest, SequenceGoesOnWhenTheControllerRunsItAndThePopupIsHiddenEarly) {
    Boot();
    // Starts the hint on the card directly and hides its object at 1.5 s. By 3.5 s the sequence
    // must have passed its 3 s end and switched the preview on, which it could not do if hiding
    // the card stopped it.
    remember->ShowHint();
    Advance(1.5);
    remember->gameObject->SetActive(false);  // hidden from outside mid-way
    Advance(2.0);
    EXPECT_TRUE(On(scene->flagDemo->gameObject)) << "the controller's component carries the sequence on";
}

TEST_F(RememberTest, SetDataPutsTheCountryFlagIntoTheCard) {
    Boot();
    ASSERT_NE(Level(), nullptr);
    // Emptied first, so that a picture already placed by Boot cannot make the comparison pass.
    remember->imgFlag->sprite = nullptr;
    remember->SetData(Level()->countryData);
    EXPECT_EQ(remember->imgFlag->sprite, Level()->countryData.flag);
    EXPECT_NE(remember->imgFlag->sprite, nullptr) << "fixture level has a flag picture";
}
