// The gift popup every reward shares: the box opens a second after it shows, the "+n" item flies
// to its target, the giver's completion runs when it lands; gifts asked for while one shows wait
// their turn and every completion runs once, in order.
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/progression/rewards/GiftBoxController.h"
#include "game/progression/rewards/GiftManager.h"
#include "game/progression/rewards/ItemGift.h"
#include "game/progression/rewards/PopupGift.h"
#include "tests/game/progression/rewards/RewardsFixture.h"

using rwtest::RewardsTest;

namespace {
// The gift objects are wired by hand here, and both gift kinds share one item template, so these
// tests tell gifts apart by amount and completion and not by kind.
class GiftPopupTest : public RewardsTest {
protected:
    void SetUp() override {
        // The base goes first: it makes the record and the object pool and steps the world once,
        // all before any gift object exists.
        RewardsTest::SetUp();
        GameObject* root = CreateUiObject("Gifts");
        // The root stays inactive until every reference below is set, so nothing under it is
        // active in the hierarchy while half wired.
        root->SetActive(false);
        GameObject* popupObj = CreateUiObject("PopupGift", root->transform);
        // The popup is switched off on its own as well, so activating the root at the end leaves
        // it hidden until a gift is asked for.
        popupObj->SetActive(false);
        popup = popupObj->AddComponent<PopupGift>();
        GameObject* boxObj = CreateUiObject("GiftBox", popupObj->transform);
        box = boxObj->AddComponent<GiftBoxController>();
        box->top = CreateUiObject("Top", boxObj->transform)->transform;
        box->openFx = CreateUiObject("OpenFx", boxObj->transform);
        box->parentItem = CreateUiObject("ParentItem", boxObj->transform)->transform;
        popup->giftBox = box;
        tpl = GameObject::CreateDetached("ItemAutoDraw");
        tpl->AddComponent<RectTransform>();
        item = tpl->AddComponent<ItemGift>();
        item->txtAmount = CreateUiObject("Amount", tpl->transform)->AddComponent<Text>();
        target = CreateUiObject("Target");
        target->transform->SetPosition({400, 900, 0});
        manager = root->AddComponent<GiftManager>();
        manager->popupGift = popup;
        manager->giftBox = box;
        manager->autoDraw = item;
        manager->showFlag = item;
        root->SetActive(true);
    }
    ItemGift* Flying() {
        for (ItemGift* i : popup->gameObject->GetComponentsInChildren<ItemGift>()) return i;
        return nullptr;
    }

    // Owns the template that `item` points into. As a member of the derived class it is destroyed
    // before the base's world.
    std::unique_ptr<GameObject> tpl;
    PopupGift* popup = nullptr;
    GiftBoxController* box = nullptr;
    ItemGift* item = nullptr;
    GameObject* target = nullptr;
    GiftManager* manager = nullptr;
};
}  // namespace

TEST_F(GiftPopupTest, TheBoxOpensAfterASecondAndTheItemLandsOnItsTarget) {
    int landed = 0;
    manager->ShowPopupGift(3, target, GiftItem::AutoDraw, [&] { ++landed; });
    EXPECT_TRUE(popup->gameObject->activeSelf());
    EXPECT_TRUE(popup->showing);
    // 57 frames here and 6 more below put the opening between frame 57 and frame 63.
    Seconds(0.95);
    EXPECT_FALSE(box->isOpen) << "the box opens 1 s after the popup";
    Seconds(0.1);
    EXPECT_TRUE(box->isOpen);
    // Squash, stretch, lid: then the item comes out with its amount.
    Seconds(0.7);
    ItemGift* flying = Flying();
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(flying->txtAmount->text(), "+3");
    EXPECT_EQ(flying->target, target);
    EXPECT_EQ(landed, 0);
    Seconds(2);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(popup->gameObject->activeSelf()) << "the popup closes when the item lands";
    EXPECT_EQ(Flying(), nullptr);
}

TEST_F(GiftPopupTest, GiftsAskedForWhileOneShowsComeInTurnEachCompletionOnce) {
    std::vector<std::string> order;
    manager->ShowPopupGift(3, target, GiftItem::AutoDraw, [&] { order.push_back("three"); });
    Seconds(0.5);
    manager->ShowPopupGift(1, target, GiftItem::ShowFlag, [&] { order.push_back("one"); });
    manager->ShowPopupGift(6, target, GiftItem::AutoDraw, {});  // no completion: still shown and landed
    // The first gift is being presented and no longer counts as waiting, so only the two later
    // ones do.
    EXPECT_EQ(manager->waiting(), 2u);
    std::vector<int> amounts;
    // The limit of 1200 frames makes a stuck queue fail the checks below instead of looping for
    // good.
    for (int frame = 0; frame < 60 * 20 && (manager->presenting() || manager->waiting()); ++frame) {
        Step();
        // An item flies for many frames, so its amount is noted only when the text differs from
        // the last one noted: "+3" gives 3 once. Two equal amounts in a row would be noted as one,
        // hence 3, 1 and 6.
        if (ItemGift* f = Flying(); f && (amounts.empty() || "+" + std::to_string(amounts.back()) != f->txtAmount->text()))
            amounts.push_back(std::stoi(f->txtAmount->text().substr(1)));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"three", "one"}));
    EXPECT_EQ(amounts, (std::vector<int>{3, 1, 6})) << "each gift flew, in the order asked";
    Seconds(3);
    EXPECT_EQ(order.size(), 2u) << "no completion runs twice";
    EXPECT_FALSE(popup->gameObject->activeSelf());
}
