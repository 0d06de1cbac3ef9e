// The daily reward popup's gifts: the row claimed one after the other and started again, the final
// gift after its advert, and the free gift with its wait.
#include <array>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/DailyReward.h"
#include "game/progression/rewards/MyReward.h"
#include "game/progression/rewards/RewardRecord.h"
#include "game/progression/rewards/TimeCounter.h"
#include "tests/game/progression/rewards/RewardsFixture.h"

using rwtest::RewardsTest;
using rwtest::ScriptedAds;

namespace {
// Claims are kept as five flags: slot 0 is the free gift and slots 1 to 4 are the row. A gift's
// index is its slot, so row[0] belongs to flag 1.
class DailyRowTest : public RewardsTest {
protected:
    // The popup with the free gift and a row of four, the last one final; built inactive.
    void Build() {
        popupObj = CreateUiObject("PopupDailyReward");
        popupObj->SetActive(false);
        popup = popupObj->AddComponent<DailyReward>();
        popup->mainDisplay = CreateUiObject("Body", popupObj->transform)->transform;
        popup->hint = CreateUiObject("Hint", popupObj->transform)->AddComponent<Text>();
        popup->autoDraw = CreateUiObject("AutoDraw", popupObj->transform)->AddComponent<Text>();
        free = Gift(0, 2);
        free->timeCounter = CreateUiObject("Counter", free->transform())->AddComponent<TimeCounter>();
        free->free = CreateUiObject("Free", free->transform())->AddComponent<Text>();
        popup->timeReward = free;
        // Fills the popup's list and the test's own array in the same order. Gift i pays i draws,
        // so the sum paid shows which gifts were claimed.
        for (int i = 1; i <= 4; ++i) popup->rewards.push_back(row[i - 1] = Gift(i, i));
        row[3]->final = true;
    }
    // Needs popup and its mainDisplay to be set already, as the gift is placed under the one and
    // points back to the other.
    MyReward* Gift(int slot, int amount) {
        GameObject* g = CreateUiObject("Gift" + std::to_string(slot), popup->mainDisplay);
        auto* r = g->AddComponent<MyReward>();
        r->index = slot;
        r->amount = amount;
        r->dailyReward = popup;
        r->claimButton = CreateUiObject("Claim", g->transform)->AddComponent<Button>();
        r->lockedGroup = CreateUiObject("Locked", g->transform);
        r->unlockedGroup = CreateUiObject("Unlocked", g->transform);
        r->activeGroup = CreateUiObject("Active", g->transform);
        r->amountTxt = CreateUiObject("Amount", g->transform)->AddComponent<Text>();
        return r;
    }
    // Switched off first so that each call counts as a new opening, even when the popup is already
    // open. The row restarts only at an opening.
    void Open() {
        popupObj->SetActive(false);
        popupObj->SetActive(true);
        Step();
    }
    void SetClaims(std::array<bool, 5> claims) { Daily().hasClaim = std::vector<bool>(claims.begin(), claims.end()); }
    std::vector<bool> Claims() { return *Daily().hasClaim; }
    // Reads the file rather than the record in memory, so a check on it proves that the claims
    // were really written.
    nlohmann::json Saved() {
        std::ifstream in(dataDir / GameSystem::USER_DATA_FILE_NAME);
        return nlohmann::json::parse(in, nullptr, false);
    }
    // Per gift of the row: usable, locked shown, claimed shown.
    std::string RowState() {
        // Three characters and a space for each gift: "U-- " can be claimed, "-L- " is locked,
        // "--C " is claimed, and "-LC " is claimed and locked at once.
        std::string s;
        for (MyReward* r : row)
            s += std::string(r->claimButton->interactable() ? "U" : "-") + (r->lockedGroup->activeSelf() ? "L" : "-") +
                 (r->unlockedGroup->activeSelf() ? "C" : "-") + " ";
        return s;
    }

    GameObject* popupObj = nullptr;
    DailyReward* popup = nullptr;
    MyReward* free = nullptr;
    std::array<MyReward*, 4> row{};
};
}  // namespace

TEST_F(DailyRowTest, EachGiftOfTheRowOpensWhenTheOneBeforeIsClaimedAndTheRowStartsAgainAfterThree) {
    Build();
    struct Case {
        std::array<bool, 5> claims;
        const char* row;             // after opening
        std::vector<bool> saved;     // the claims after opening
    } cases[] = {
        {{false, false, false, false, false}, "U-- -L- -L- -L- ", {false, false, false, false, false}},
        {{false, true, false, false, false}, "--C U-- -L- -L- ", {false, true, false, false, false}},
        {{false, true, true, false, false}, "--C --C U-- -L- ", {false, true, true, false, false}},
        // The first three claimed: the row starts again at this opening; slot 4 stays as it was.
        {{true, true, true, true, false}, "U-- -L- -L- -L- ", {true, false, false, false, false}},
        // The final gift claimed, the row started again: it shows claimed and, out of reach again, locked.
        {{false, true, true, true, true}, "U-- -L- -L- -LC ", {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        // Set before opening, because the opening decides whether the row starts again. The whole
        // list is replaced, so nothing carries over from the case before.
        SetClaims(c.claims);
        Open();
        EXPECT_EQ(RowState(), c.row) << "claims " << c.claims[1] << c.claims[2] << c.claims[3] << c.claims[4];
        EXPECT_EQ(Claims(), c.saved);
    }
    EXPECT_EQ(row[0]->amountTxt->text(), "+1 AUTO DRAW");
}

// Stays within one opening throughout. With the first three gifts claimed, opening the popup again
// would restart the row, and the fourth gift could not be reached.
TEST_F(DailyRowTest, ClaimingWithinOneOpeningReachesTheNextGiftAndTheFinalOneEndsTheRow) {
    ScriptedAds ads;
    Build();
    Open();
    // Starts the count from zero, so the sums below consist of these gifts alone: 1 + 2 + 3 = 6,
    // then 6 + 4 = 10.
    Record().freeAutoDrawCount = 0;
    row[0]->GetReward();
    row[1]->GetReward();
    row[2]->GetReward();
    EXPECT_EQ(RowState(), "--C --C --C U-- ") << "the fourth opens while the popup is open";
    EXPECT_EQ(Record().freeAutoDrawCount, 1 + 2 + 3);

    // The final gift only requests its advert here. Claims and draws stay as they are until the
    // advert pays.
    row[3]->GetRewardFinal();
    ASSERT_EQ(ads.placements, std::vector<std::string>{"default"});
    EXPECT_EQ(Claims(), (std::vector<bool>{false, true, true, true, false})) << "nothing before the advert pays";
    // Paying clears the row before the final gift marks its own slot. The other way round, the
    // clearing would wipe out that mark as well.
    ads.Pay();
    EXPECT_EQ(Claims(), (std::vector<bool>{false, false, false, false, true})) << "the row cleared, then the final gift's own slot";
    EXPECT_EQ(Record().freeAutoDrawCount, 6 + 4);
    // Leaves time for the popup to close.
    Seconds(1);
    EXPECT_FALSE(popupObj->activeSelf()) << "the advert's gift closes the popup";
    EXPECT_EQ(Saved()["dailyRewardInfo"]["hasClaim"], nlohmann::json({false, false, false, false, true})) << "saved";
}

TEST_F(DailyRowTest, FreeGiftWaits600SecondsAfterAClaim) {
    Build();
    Open();
    EXPECT_TRUE(free->claimButton->interactable()) << "never claimed: ready";
    EXPECT_TRUE(free->free->gameObject->activeSelf());
    // The record's starting count is not fixed by this test, so the gift's 2 draws are measured
    // against it.
    int before = Record().freeAutoDrawCount;
    free->GetReward();
    EXPECT_EQ(Record().freeAutoDrawCount, before + 2);
    EXPECT_EQ(Daily().freeTimeRemain, 600);
    EXPECT_TRUE(RewardRecord::Claimed(Daily(), 0));
    EXPECT_EQ(Daily().lastGetRewardTime.Kind(), DateTimeKind::Local);
    // The claim changes the record at once, while the button and the labels follow when the next
    // frame runs.
    Step();
    EXPECT_FALSE(free->claimButton->interactable());
    EXPECT_FALSE(free->free->gameObject->activeSelf());
    EXPECT_TRUE(free->timeCounter->gameObject->activeSelf());
    // Called directly, past the disabled button, which shows that the method itself turns down a
    // claim made during the wait.
    free->GetReward();
    EXPECT_EQ(Record().freeAutoDrawCount, before + 2) << "not ready: a second claim gives nothing";

    // The wait over (as the clock counts it), the gift opens up at once.
    Daily().freeTimeRemain = 0;
    // One frame is enough to bring the gift back; the popup does not have to be opened again.
    Step();
    EXPECT_TRUE(free->claimButton->interactable());
    EXPECT_TRUE(free->free->gameObject->activeSelf());
    EXPECT_FALSE(free->timeCounter->gameObject->activeSelf());
}
