/*
 * Reads the live reward objects into one JSON tree and changes none of them. Register keeps
 * handles to the scene's parts and turns them back into plain pointers for each snapshot; Snapshot
 * then asks one helper per section, and each copes with a null part. The gift section comes from
 * the GiftManager singleton instead of the parts. Missing objects become JSON null, while existing
 * but hidden ones are still described, so a reader can tell the two apart.
 */
#include "game/scene/RewardsState.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Snapshot.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/progression/rewards/ButtonDailyReward.h"
#include "game/progression/rewards/ButtonGiftBox.h"
#include "game/progression/rewards/ButtonPlayingReward.h"
#include "game/progression/rewards/DailyReward.h"
#include "game/progression/rewards/GiftBoxController.h"
#include "game/progression/rewards/GiftManager.h"
#include "game/progression/rewards/ItemGift.h"
#include "game/progression/rewards/MyReward.h"
#include "game/progression/rewards/PopupGift.h"
#include "game/progression/rewards/RewardRecord.h"
#include "game/progression/rewards/SpecialOfferButton.h"
#include "game/progression/rewards/TimeCounter.h"
#include "game/scene/ScenePath.h"

using nlohmann::json;

namespace {
// Rounds to three decimals to keep float noise out of the output: 12.34567 becomes 12345.67, then
// 12346, then 12.346.
double R3(double v) { return std::round(v * 1000.0) / 1000.0; }

// Looks at the whole chain of parents, so an active object under a switched-off popup counts as
// hidden.
bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }

// Null stands both for no counter and for a hidden one; a visible counter gives the text it
// displays.
json Counter(const TimeCounter* t) {
    if (!t || !t->gameObject->activeInHierarchy()) return nullptr;
    return t->Display();
}

bool Usable(const Button* b) { return b && b->IsInteractable(); }

json Gift() {
    GiftManager* m = GiftManager::Instance;
    if (!m) return nullptr;
    json items = json::array();  // the items on their way (a landed one is inactive)
    // An item without a target gets null there. Both branches of that choice are wrapped in json
    // because ?: needs one common type.
    if (m->popupGift)
        for (ItemGift* item : m->popupGift->gameObject->GetComponentsInChildren<ItemGift>())
            items.push_back({{"path", ScenePath::Of(*item->gameObject)},
                             {"text", item->txtAmount ? item->txtAmount->text() : ""},
                             {"target", item->target ? json(ScenePath::Of(*item->target)) : json(nullptr)}});
    return {{"popup", m->popupGift && Shown(m->popupGift->gameObject)},
            {"presenting", m->presenting()},
            {"waiting", m->waiting()},
            {"amount", m->amount},
            {"boxOpen", m->giftBox && m->giftBox->isOpen},
            {"items", items}};
}

// Combines the stored record with what the button and the popup show. The "button" and "popup"
// keys start as null and are filled in below if the objects exist, so a reader finds them in
// either case.
json Daily(const RewardsState::Parts& p) {
    // Without a record the wait reads 0 and the gift not claimable, so a remaining time of 0 alone
    // does not mean that it is ready.
    const DailyRewardInfo* info = RewardRecord::Daily();
    json j = {{"freeTimeRemain", info ? R3(info->freeTimeRemain) : 0},
              {"freeClaimable", info && RewardRecord::FreeGiftReady(*info)},
              {"button", nullptr},
              {"popup", nullptr}};
    if (ButtonDailyReward* b = p.daily) {
        // A faded-out button can still be active, so its group's alpha must be above 0 as well. A
        // button without a group counts as opaque.
        const CanvasGroup* g = b->GetComponent<CanvasGroup>();
        j["button"] = {{"shown", Shown(b->gameObject) && (!g || g->alpha > 0)},
                       {"highlight", Shown(b->hightlight)},
                       {"counter", Counter(b->timeDisplay)}};
    }
    DailyReward* d = p.dailyPopup ? p.dailyPopup->GetComponent<DailyReward>() : nullptr;
    if (d) {
        json row = json::array();
        // Empty entries are skipped, so a position in the row may differ from the slot; "slot"
        // carries the reward's own index. Locked, claimed and active are read from three separate
        // objects, and nothing here makes them exclude one another.
        for (MyReward* r : d->rewards)
            if (r)
                row.push_back({{"slot", r->index},
                               {"amount", r->amountTxt ? r->amountTxt->text() : ""},
                               {"usable", Usable(r->claimButton)},
                               {"locked", Shown(r->lockedGroup)},
                               {"claimed", Shown(r->unlockedGroup)},
                               {"active", Shown(r->activeGroup)},
                               {"button", r->claimButton ? json(ScenePath::Of(*r->claimButton->gameObject)) : json(nullptr)}});
        json free = nullptr;
        // "ready" tells what the popup displays, while "freeClaimable" above comes from the
        // record, so the two can be compared.
        if (MyReward* t = d->timeReward)
            free = {{"usable", Usable(t->claimButton)},
                    {"ready", t->free && Shown(t->free->gameObject)},
                    {"counter", Counter(t->timeCounter)},
                    {"button", t->claimButton ? json(ScenePath::Of(*t->claimButton->gameObject)) : json(nullptr)}};
        json play = nullptr;
        // The true argument takes in inactive children, so the play reward is reported while the
        // popup is closed too.
        if (auto* pr = p.dailyPopup->GetComponentInChildren<ButtonPlayingReward>(true))
            play = {{"usable", Usable(pr->btnClaimReward)}, {"text", pr->txtClaim ? pr->txtClaim->text() : ""}};
        j["popup"] = {{"shown", Shown(p.dailyPopup)},
                      {"hint", d->hint ? d->hint->text() : ""},
                      {"autoDraw", d->autoDraw ? d->autoDraw->text() : ""},
                      {"free", free},
                      {"row", row},
                      {"play", play}};
    }
    return j;
}

// Uses the same visibility test as the daily button: active, and not faded to zero by a canvas
// group. The fill reads 0 when there is no progress picture.
json Box(const ButtonGiftBox* b) {
    if (!b) return nullptr;
    const CanvasGroup* g = b->GetComponent<CanvasGroup>();
    return {{"shown", Shown(b->gameObject) && (!g || g->alpha > 0)},
            {"bar", b->barShown()},
            {"fill", b->_progressGiftBox ? R3(b->_progressGiftBox->fillAmount) : 0},
            {"state", b->animatorState()},
            {"usable", Usable(b->buttonInteract)}};
}

// Missing pieces fall back to neutral values: alpha 1 without a group, x 0 without a rect.
// lastGifTime belongs to the game manager, not to the button, and reads 0 without one.
json Offer(const SpecialOfferButton* o) {
    if (!o) return nullptr;
    auto* rt = o->GetComponent<RectTransform>();
    GameManager* gm = GameManager::Instance;
    return {{"shown", Shown(o->gameObject)},
            {"usable", Usable(o->button)},
            {"alpha", o->group ? R3(o->group->alpha) : 1},
            {"x", rt ? R3(rt->anchoredPosition().x) : 0},
            {"counter", Counter(o->timeCounter)},
            {"lastGifTime", gm ? R3(gm->lastGifTime) : 0}};
}
}  // namespace

json RewardsState::Snapshot(const Parts& p) {
    return {{"gift", Gift()}, {"daily", Daily(p)}, {"giftBox", Box(p.giftBox)}, {"specialOffer", Offer(p.offer)}};
}

// The parts arrive by reference and may be gone once this returns, so the provider captures
// handles by value.
void RewardsState::Register(const Parts& parts) {
    Handle<ButtonDailyReward> daily(parts.daily);
    Handle<ButtonGiftBox> box(parts.giftBox);
    Handle<SpecialOfferButton> offer(parts.offer);
    Handle<GameObject> popup(parts.dailyPopup);
    SnapshotProviders::Register("rewards", [daily, box, offer, popup] {
        // The braces fill Parts by position, so this order must follow its fields: daily, giftBox,
        // offer, dailyPopup.
        return Snapshot({daily.Get(), box.Get(), offer.Get(), popup.Get()});
    });
}
