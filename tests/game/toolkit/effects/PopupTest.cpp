/*
 * Tests the static pause and resume helpers, then the confirm dialog as a player meets it. The
 * dialog's fixture wires a silent audio backend, an audio system and a canvas with the popup on
 * top of the common effect world. A tap goes through the event system to a button, which plays the
 * click sound, runs the stored action if there is one and starts the close. The tests follow this
 * through the body's scale, the button channel and counters raised by the actions.
 */
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrive.h"
#include "game/toolkit/audio/AudioSystem.h"
#include "game/toolkit/effects/PopupConfirm.h"
#include "game/toolkit/effects/ShowHidePopup.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/game/toolkit/effects/EffectTestSupport.h"

using fxtest::EffectTest;
using UiKit = uitest::Scene;

TEST_F(EffectTest, PauseAndResumeSetTheClockToZeroAndOneWhateverItWas) {
    GameObject* root = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("PanelPause", root->transform);
    GameObject::Create("Board", root->transform);
    panel->SetActive(false);
    // The starting values include 0, an already stopped clock, because pausing and resuming set
    // fixed values and neither reads the old one.
    for (float before : {1.0f, 0.5f, 2.0f, 0.0f}) {
        SCOPED_TRACE(before);
        Time::timeScale = before;
        ShowHidePopup::PauseGame(panel);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(panel->transform->GetSiblingIndex(), 1) << "drawn over its siblings";
        EXPECT_EQ(Time::timeScale, 0);
        // Changed during the pause, so a resume that restored or scaled a value would not end at
        // 1.
        Time::timeScale = 0.25f;
        ShowHidePopup::ResumeGame(panel);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(Time::timeScale, 1);
        // Puts the panel back behind Board, so that the next round again needs the pause to move
        // it to index 1.
        panel->transform->SetAsFirstSibling();
    }
}

// The confirm dialog on a real canvas: its buttons are tapped through the UI raycaster.
class PopupConfirmTest : public EffectTest {
protected:
    void SetUp() override {
        auto b = std::make_unique<SilentAudioBackend>();
        // The silent backend goes in first, before the base class steps the world and before the
        // audio system below is activated.
        AudioBackend::Use(std::move(b));
        EffectTest::SetUp();
        Screen::SetSize(540, 960);
        Input::Reset();
        click = AudioClip::FromPcm("click", std::vector<float>(100, 0.2f), 1, 1000);
        GameObject* sound = GameObject::Create("AudioSystem");
        // Kept inactive until buttonSound is set, so the audio system wakes with its clip in
        // place. The popup below is wired in the same way.
        sound->SetActive(false);
        audio = sound->AddComponent<AudioSystem>();
        audio->buttonSound = click.get();
        sound->SetActive(true);

        GameObject* canvas = CreateUiObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* popupObj = CreateUiObject("PopupConfirm", canvas->transform);
        popupObj->SetActive(false);
        auto* full = popupObj->GetComponent<RectTransform>();
        // Anchors at opposite corners with a zero size delta stretch the popup over the whole
        // canvas.
        full->SetAnchors({0, 0}, {1, 1});
        full->SetSizeDelta({0, 0});
        popup = popupObj->AddComponent<PopupConfirm>();
        body = UiKit::Rect(popupObj, "Body", {540, 960}, {800, 600})->gameObject;
        popup->popupBody = body;
        popup->title = UiKit::Rect(body, "Title", {400, 520}, {700, 80})->gameObject->AddComponent<Text>();
        popup->mess = UiKit::Rect(body, "Mess", {400, 350}, {700, 200})->gameObject->AddComponent<Text>();
        popup->btnYes = UiKit::MakeButton(body, "BtnYes", {200, 100}, {300, 120}, nullptr);
        popup->btnNo = UiKit::MakeButton(body, "BtnNo", {600, 100}, {300, 120}, nullptr);
        popup->btnOK = UiKit::MakeButton(body, "BtnOK", {400, 100}, {300, 120}, nullptr);
        popup->txtYes = UiKit::Rect(popup->btnYes->gameObject, "Caption", {150, 60}, {280, 100})
                            ->gameObject->AddComponent<Text>();
        popup->txtNo = UiKit::Rect(popup->btnNo->gameObject, "Caption", {150, 60}, {280, 100})
                           ->gameObject->AddComponent<Text>();
        body->SetActive(false);
        popupObj->SetActive(true);
        // Where the buttons are while the body is at full size.
        body->SetActive(true);
        // The points are taken once, at scale 1 and in the order yes, no, OK. Showing the dialog
        // changes the body's scale, and the tests also tap places whose button is hidden or has
        // shrunk away.
        for (Button* b : {popup->btnYes, popup->btnNo, popup->btnOK}) at.push_back(*UiDrive::ScreenPointOf(b->gameObject));
        body->SetActive(false);
    }
    void TearDown() override {
        Input::Reset();
        EffectTest::TearDown();
    }

    // Taps a screen point through the event system; says whether the button sound began.
    bool TapSounds(Vector2 p) {
        // Stopping the channel first means that a click still sounding from an earlier tap can't
        // be taken for this one. No frame passes before the answer is read.
        audio->chanels[AudioSystem::BUTTON_CHANEL]->Stop();
        EventSystem::current()->Tap(p);
        return audio->chanels[AudioSystem::BUTTON_CHANEL]->IsPlaying();
    }
    // Looks at the whole chain of parents, so a button under an inactive body doesn't count as
    // shown.
    bool Shown(Button* b) const { return b->gameObject->activeInHierarchy(); }

    std::unique_ptr<AudioClip> click;  // outlives the world's sources: declared before them
    AudioSystem* audio = nullptr;
    PopupConfirm* popup = nullptr;
    GameObject* body = nullptr;
    std::vector<Vector2> at;  // yes, no, OK
};

TEST_F(PopupConfirmTest, ShowingPopsTheBodyInWithTheRightButtonsAndTexts) {
    int yes = 0;
    popup->ShowYesNo("Restart", "Start this flag again?", "Sure", "Later", [&yes] { ++yes; });
    EXPECT_TRUE(body->activeSelf());
    // The yes/no form pops in from 0.7, while the OK form further down starts from 0. Both reach
    // 1.2 after six frames and settle at 1 after twelve.
    EXPECT_EQ(Scale(body), Vector3(0.7f, 0.7f, 0));
    EXPECT_EQ(popup->title->text(), "Restart");
    EXPECT_EQ(popup->mess->text(), "Start this flag again?");
    EXPECT_EQ(popup->txtYes->text(), "Sure");
    EXPECT_EQ(popup->txtNo->text(), "Later");
    EXPECT_TRUE(Shown(popup->btnYes));
    EXPECT_TRUE(Shown(popup->btnNo));
    EXPECT_FALSE(Shown(popup->btnOK));
    Frames(5);
    EXPECT_LT(Scale(body).x, 1.2f);
    Frames(1);
    EXPECT_FLOAT_EQ(Scale(body).x, 1.2f);
    Frames(6);
    EXPECT_EQ(Scale(body), Vector3(1, 1, 1));

    // Called with the yes/no form still open: the same body is reused, its pop starts over and the
    // set of buttons is swapped.
    popup->ShowOK("Saved", "Your flag is in the book.");
    EXPECT_EQ(Scale(body), Vector3(0, 0, 0));
    EXPECT_EQ(popup->title->text(), "Saved");
    EXPECT_EQ(popup->txtYes->text(), "Sure") << "captions are for yes and no only";
    EXPECT_FALSE(Shown(popup->btnYes));
    EXPECT_FALSE(Shown(popup->btnNo));
    EXPECT_TRUE(Shown(popup->btnOK));
    Frames(6);
    EXPECT_FLOAT_EQ(Scale(body).x, 1.2f);
    Frames(6);
    EXPECT_EQ(Scale(body), Vector3(1, 1, 1));
    EXPECT_EQ(yes, 0);
}

TEST_F(PopupConfirmTest, ButtonsRunTheirActionsCloseWithTheClickAndHiddenOnesIgnoreTaps) {
    enum { Yes, No, OK };
    // One row per form and button. A tap on a button that the form hides must make no sound, run
    // nothing and leave the dialog open.
    struct Case {
        bool yesNo;  // ShowYesNo, else ShowOK
        // Holds a value of the enum above, which has the same order as the saved tap points and so
        // serves as their index.
        int tap;
        int yesRuns;
        bool closes;
    } cases[] = {
        {true, Yes, 1, true},  {true, No, 0, true},  {true, OK, 0, false},
        {false, OK, 0, true},  {false, Yes, 0, false}, {false, No, 0, false},
    };
    int yes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.yesNo ? "yes/no, tap " : "OK, tap ") << c.tap);
        yes = 0;
        if (c.yesNo)
            popup->ShowYesNo("Quit", "Leave the level?", "Yes", "No", [&yes, this] {
                // Captured by reference along with the fixture, so the check on the scale runs
                // inside the button's own handler.
                ++yes;
                EXPECT_EQ(Scale(body), Vector3(1, 1, 1)) << "the action runs before the close";
            });
        else
            popup->ShowOK("Note", "Nothing to undo.");
        // Lets the pop-in finish, so the body is at scale 1 and the saved points match its buttons
        // again.
        Frames(12);
        // A sound is expected exactly when the dialog closes, so one flag serves for both.
        EXPECT_EQ(TapSounds(at[static_cast<size_t>(c.tap)]), c.closes);
        EXPECT_EQ(yes, c.yesRuns);
        // The close takes six frames: the body is still visible after five and at exactly 0 after
        // the sixth. When the tap hit nothing, the scale stays at 1 throughout.
        Frames(5);
        EXPECT_GT(Scale(body).x, 0);
        Frames(1);
        EXPECT_EQ(Scale(body).x == 0, c.closes);
        // Six further frames show that the end state holds and nothing brings the body back.
        Frames(6);
        EXPECT_EQ(Scale(body), c.closes ? Vector3(0, 0, 0) : Vector3(1, 1, 1));
        EXPECT_TRUE(body->activeSelf()) << "closing leaves the body up, at scale 0";
        if (c.closes) {  // shrunk to nothing, its buttons catch no taps anywhere
            for (Vector2 p : at) EXPECT_FALSE(TapSounds(p));
        }
        // Checked again because the taps on the shrunken dialog must not have run the action a
        // second time.
        EXPECT_EQ(yes, c.yesRuns);
    }
}

TEST_F(PopupConfirmTest, YesWithoutAnActionJustClosesAndAYesActionIsKeptUntilReplaced) {
    int first = 0;
    popup->ShowYesNo("A", "a", "Yes", "No", [&first] { ++first; });
    Frames(12);
    popup->OnYes();
    // Comes straight after OnYes, with no frame between, so the new pop-in has to win over the
    // close that has just begun. ShowOK takes no action and leaves the stored one alone.
    popup->ShowOK("B", "b");
    Frames(12);
    popup->OnYes();  // the scene may still call it: the kept action runs again
    EXPECT_EQ(first, 2);
    // Passing nullptr replaces the kept action with none. The tap below still clicks and closes,
    // but the counter stays at 2.
    popup->ShowYesNo("C", "c", "Yes", "No", nullptr);
    Frames(12);
    EXPECT_TRUE(TapSounds(at[0]));
    EXPECT_EQ(first, 2);
    Frames(12);
    EXPECT_EQ(Scale(body), Vector3(0, 0, 0));
}
