// The theme ticket on the flight and the ticket dialog: which levels offer it, that the offer is
// one of the locked backgrounds (never the one in use), a new pick at every flight, and that
// only a paid advert applies the background, clears the show count and starts the next level.
#include <set>

#include "tests/game/map/visit/VisitFixture.h"

#include "engine/ui/Button.h"
#include "game/map/visit/ButtonTicketFlyMap.h"
#include "game/map/visit/PopupWatchAdsTicket.h"
#include "game/progression/backgrounds/Background.h"
#include "game/progression/backgrounds/BackgroundManager.h"
#include "game/services/IAds.h"

namespace {
// Rewarded adverts that wait for the test: Pay() earns the reward, Close() ends without it.
struct PendingRewarded : IAds {
    CallLog* log;
    // The reward of the advert now open, or empty when there is none. A later advert replaces it.
    std::function<void()> pending;
    Provide<IAds> provide{this};
    explicit PendingRewarded(CallLog* log) : log(log) {}
    // An interstitial ends at once, so whatever waits for it goes on within the same call.
    void ShowIntertistial(std::function<void()> done, const std::string& p) override {
        log->Add("inter " + p);
        if (done) done();
    }
    // Reports the advert as shown but keeps the reward back, which lets a test look at the state
    // between the tap and the payment.
    bool ShowRewardedAds(std::function<void()> done, const std::string& p) override {
        log->Add("rewarded " + p);
        pending = std::move(done);
        return true;
    }
    void ShowAds(int) override {}
    void Pay() {
        // The callback is taken out and the slot emptied before it runs, so an advert requested
        // from inside it is not wiped afterwards, and a second Pay() does nothing.
        auto fn = std::move(pending);
        pending = nullptr;
        if (fn) fn();
    }
    // Drops the reward without running it, as when the player leaves early.
    void Close() { pending = nullptr; }
};
}  // namespace

class TicketFlyMapTest : public VisitTest {
protected:
    void SetUp() override {
        VisitTest::SetUp();
        ads = std::make_unique<PendingRewarded>(&calls);
        // The sky in use and three countries to unlock.
        GameObject* root = GameObject::Create("BackgroundManager");
        // The manager stays inactive until its four backgrounds hang below it with their data
        // filled in, so it first becomes active with the complete set.
        root->SetActive(false);
        manager = root->AddComponent<BackgroundManager>();
        for (auto [id, name, locked] : {std::tuple{BackgoundID::Deafult, "Sky", false}, std::tuple{BackgoundID::Japan, "Japan", true},
                                        std::tuple{BackgoundID::India, "India", true}, std::tuple{BackgoundID::Russia, "Russia", true}}) {
            GameObject* g = GameObject::Create(name, root->transform);
            g->SetActive(false);
            auto* b = g->AddComponent<Background>();
            // The last value is the locked flag: only the sky starts unlocked. Each background
            // gets a sprite of its own, which the tests compare with the picture shown on the
            // button and in the dialog.
            b->data = {id, name, std::string("The sights of ") + name,
                       Sprite::Create(Texture::White(), Rect(0, 0, 1, 1), {0.5f, 0.5f}, 100), locked};
        }
        root->SetActive(true);

        // The ticket is a child of the popup, so closing and opening the popup also switches the
        // ticket off and on. It is assembled while inactive, with its picture assigned before it
        // starts.
        GameObject* t = GameObject::Create("BtnTicket", popup->gameObject->transform);
        t->SetActive(false);
        t->AddComponent<Image>();
        group = t->AddComponent<CanvasGroup>();
        t->AddComponent<Button>();
        ticket = t->AddComponent<ButtonTicketFlyMap>();
        ticket->imgDemo = GameObject::Create("ImgDemo", t->transform)->AddComponent<Image>();
        t->SetActive(true);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the adverts go before the base fixture they were added to.
        ads.reset();
        VisitTest::TearDown();
    }
    // The level is set after Boot(), on the record that is then in use. Clearing the calls comes
    // last, so later counts leave out whatever booting logged.
    void Prepare(int level) {
        Boot();
        Record().level = level;
        calls.Clear();
    }
    // Closes and opens the popup: a new flight.
    void Fly() {
        // Closing first matters when the popup is still open from the flight before; otherwise the
        // ticket would not be switched on anew.
        popup->gameObject->SetActive(false);
        Open();
    }
    std::unique_ptr<PendingRewarded> ads;
    BackgroundManager* manager = nullptr;
    ButtonTicketFlyMap* ticket = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(TicketFlyMapTest, OfferedOnlyAboveTheThirdLevelWhileABackgroundIsLeftToUnlock) {
    struct Case {
        int level;
        bool offered;
    };
    // The edge lies between 2 and 3: a stored level of 2 offers nothing, 3 does. The far value
    // shows that the offer does not end again later.
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}, Case{40, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        Prepare(c.level);
        Fly();
        EXPECT_EQ(ticket->offered(), c.offered);
        // Right after opening the ticket is invisible either way, yet an offered one already takes
        // taps while it fades in.
        EXPECT_FLOAT_EQ(group->alpha, 0);
        EXPECT_EQ(group->interactable, c.offered);
        EXPECT_EQ(ticket->GetComponent<Button>()->IsInteractable(), c.offered);
        Advance(1.1);
        EXPECT_FLOAT_EQ(group->alpha, c.offered ? 1 : 0) << "fades in over a second when offered";
        // Looked at only when offered, since without an offer there is no background to compare
        // with.
        if (c.offered) EXPECT_EQ(ticket->imgDemo->sprite, ticket->background->data.sprite);
    }
    // Every country in use or unlocked still counts: only the one in use is never offered.
    Prepare(5);
    // Each call puts another country in use, which leaves Russia current and the other two used
    // before. The sky is out of use too, but it is not locked in its data and so does not turn up.
    manager->SetCurrentBackground(BackgoundID::Japan);
    manager->SetCurrentBackground(BackgoundID::India);
    manager->SetCurrentBackground(BackgoundID::Russia);
    std::set<BackgoundID> seen;
    // One flight shows one pick. Forty make it very unlikely that one of two equally likely
    // countries never comes up, so the exact set can be expected.
    for (int i = 0; i < 40; ++i) {
        Fly();
        ASSERT_TRUE(ticket->offered());
        seen.insert(ticket->background->data.id);
    }
    EXPECT_EQ(seen, (std::set<BackgoundID>{BackgoundID::Japan, BackgoundID::India})) << "a new pick at every flight, never Russia";
}

TEST_F(TicketFlyMapTest, OnlyAPaidAdvertAppliesTheOfferAndStartsTheNextLevel) {
    Prepare(3);
    Fly();
    ASSERT_TRUE(ticket->offered());
    // Noted before paying, because the ticket may hold another pick once the level has started.
    BackgoundID offered = ticket->background->data.id;
    // A count other than zero, so that both outcomes show: it stays 4 after the early close and
    // drops to 0 after the payment.
    manager->showCount = 4;

    ticket->OnClick();
    EXPECT_EQ(calls.Count("rewarded default"), 1);
    ads->Close();
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::Deafult) << "closed early: nothing changes";
    EXPECT_EQ(calls.Count("level_start 3"), 0);
    EXPECT_EQ(manager->showCount, 4);

    // The advert closed early does not use up the ticket: the same offer can be tapped again and
    // paid for.
    ticket->OnClick();
    ads->Pay();
    EXPECT_EQ(manager->currentBackground->data.id, offered);
    EXPECT_TRUE(BackgroundManager::IsUnlocked(offered));
    // The choice also reaches the player's record, not just the manager in the scene.
    EXPECT_EQ(Record().backgroundId, offered);
    EXPECT_EQ(manager->showCount, 0);
    // The number is the level that Prepare() stored, so the game goes on from the player's own
    // level.
    EXPECT_EQ(calls.Count("level_start 3"), 1);
    EXPECT_FALSE(popup->gameObject->activeSelf()) << "starting the level closes the popup";
}

TEST_F(TicketFlyMapTest, TheDialogNamesTheThemeAndPaysLikeTheButton) {
    Prepare(4);
    GameObject* g = GameObject::Create("PopupWatchAdsTicket");
    g->SetActive(false);
    Transform* board = GameObject::Create("Board", g->transform)->transform;
    auto* dialog = g->AddComponent<PopupWatchAdsTicket>();
    dialog->board = board;
    dialog->imgDemo = GameObject::Create("ImgDemo", board)->AddComponent<Image>();
    dialog->txtDescription = GameObject::Create("TxtDescription", board)->AddComponent<Text>();
    // A fixed background instead of a random offer, so the description can be compared word for
    // word; the name "India" appears there in capitals.
    Background* india = manager->FindBackground(BackgoundID::India);
    Time::timeScale = 0;  // it animates on the real clock

    dialog->Show(india);
    EXPECT_TRUE(g->activeSelf());
    EXPECT_EQ(dialog->txtDescription->text(), "Watch Ads To Get INDIA Theme");
    EXPECT_EQ(dialog->imgDemo->sprite, india->data.sprite);
    EXPECT_FLOAT_EQ(board->localScale().x, 0.5f);
    EXPECT_EQ(calls.Count("appear popup_watch_ads_ticket"), 1);
    // Slightly longer than the growth from half to full size, which has to finish although game
    // time stands still.
    Advance(0.6);
    EXPECT_FLOAT_EQ(board->localScale().x, 1);

    dialog->OnClick();
    EXPECT_EQ(calls.Count("rewarded default"), 1);
    Advance(0.6);
    EXPECT_FALSE(g->activeSelf()) << "it shrinks away as the advert starts";
    EXPECT_FLOAT_EQ(board->localScale().x, 0.5f);
    // The dialog has already gone but the advert is still unpaid, so the sky remains in use.
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::Deafult);
    // Game time runs again before the payment, because that starts a level.
    Time::timeScale = 1;
    // The reward arrives after the dialog has been switched off and still has to apply India and
    // start the level.
    ads->Pay();
    EXPECT_EQ(manager->currentBackground->data.id, BackgoundID::India);
    EXPECT_EQ(calls.Count("level_start 4"), 1);
}
