/*
 * Slides the offer in, trades an advert for auto-draws and fades the offer out. Enabling the
 * object restarts the slide, the fade and the countdown; Claim requests the advert and calls Close
 * only if one started. The reward arrives separately, through the advert's callback.
 */
#include "game/progression/rewards/SpecialOfferButton.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/gameplay/GameManager.h"
#include "game/progression/rewards/RewardRecord.h"
#include "game/progression/rewards/TimeCounter.h"
#include "game/services/IAds.h"

void SpecialOfferButton::OnCloned(const CloneMap& map) {
    map.RemapInPlace(group);
    map.RemapInPlace(button);
    map.RemapInPlace(timeCounter);
}

void SpecialOfferButton::OnEnable() {
    auto* rt = GetComponent<RectTransform>();
    // One second longer than the closing fade: 1.5 s with the default 0.5.
    float time = DEFAULT_TWEEN_TIME + 1;
    if (rt) {
        Tween::Kill(rt);
        rt->SetAnchoredPosition(startPos);
        DOAnchorPosX(rt, defaultPos.x, time).SetEase(Ease::OutQuad).SetLink(this);
    }
    // The button stays dead until the fade-in completes, so a half-visible offer cannot be
    // claimed.
    if (button) button->SetInteractable(false);
    if (group) {
        Tween::Kill(group);
        group->alpha = 0.1f;
        Handle<SpecialOfferButton> self(this);
        DOFade(group, 1, time).SetLink(this).OnComplete([self] {
            if (self && self->button) self->button->SetInteractable(true);
        });
    }
    if (timeCounter) {
        timeCounter->gameObject->SetActive(true);
        timeCounter->ResetTimer();
        timeCounter->SetTime();
    }
}

void SpecialOfferButton::Claim() {
    // The callback captures nothing of this object, because the offer closes when the advert
    // starts and may be inactive by the time the reward is paid.
    bool started = Service<IAds>::Get().ShowRewardedAds(
        [] {
            UserData* u = GameSystem::userdata.get();
            if (!u) return;
            u->freeAutoDrawCount += AMOUNT;
            // Saved before the gift is presented, so the reward does not depend on the
            // presentation finishing.
            GameSystem::SaveUserDataToLocal();
            GameManager* gm = GameManager::Instance;
            Service<IGiftPopup>::Get().ShowPopupGift(AMOUNT, gm ? gm->btnAutoDraw : nullptr, GiftItem::AutoDraw,
                                                     [] { RewardRecord::RedrawAutoDraw(); });
        },
        PLACEMENT);
    if (started) Close();
    else Debug::Log("Special offer: no advert started; the offer stays open");
}

void SpecialOfferButton::Close() {
    // The stamp lies ahead of the clock by the countdown's length: closing at 100 s with a
    // WAIT_TIME of 60 stores 160.
    if (GameManager* gm = GameManager::Instance)
        gm->lastGifTime = Time::time + float(timeCounter ? timeCounter->WAIT_TIME : 0);
    if (button) button->SetInteractable(false);
    Handle<GameObject> self(gameObject);
    if (!group) {
        gameObject->SetActive(false);
        return;
    }
    Tween::Kill(group);
    DOFade(group, 0, DEFAULT_TWEEN_TIME).SetLink(this).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}
