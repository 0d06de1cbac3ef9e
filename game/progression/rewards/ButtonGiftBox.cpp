/*
 * Shows the progress towards the win gift and pays it out. OnClickTrigger is a toggle driven by
 * whether the bar is visible: it opens the bar, fills it, checks for the gift and after a delay
 * calls itself to close again. Enabling the button starts the same round without a tap. The
 * delayed steps hold a handle and are linked to the button, and giftPending keeps the rounds from
 * asking for a second gift while one is on its way.
 */
#include "game/progression/rewards/ButtonGiftBox.h"

#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplaySound.h"
#include "game/progression/rewards/GiftManager.h"
#include "game/progression/rewards/RewardRecord.h"
#include "game/toolkit/audio/SoundManager.h"
#include "game/toolkit/effects/BounceOnClick.h"
#include "game/toolkit/effects/EasyEffect.h"

void ButtonGiftBox::OnCloned(const CloneMap& map) {
    map.RemapInPlace(buttonInteract);
    map.RemapInPlace(_progressGiftBox);
    map.RemapInPlace(progressBar);
    map.RemapInPlace(lid);
}

bool ButtonGiftBox::barShown() const { return progressBar && progressBar->activeSelf(); }

void ButtonGiftBox::OnEnable() {
    // Shown again with the gameplay view: start closed, then show the progress once.
    Tween::Kill(this);
    // The bar must be hidden before OnClickTrigger runs, or the toggle would take the closing
    // branch.
    if (progressBar) progressBar->SetActive(false);
    if (buttonInteract) buttonInteract->SetInteractable(true);
    state = "Giftbox_Close";
    EasyEffect::Bounce(gameObject, BOUNCE_TIME, BOUNCE_STRENGTH);
    OnClickTrigger();
}

void ButtonGiftBox::Click() {
    if (SoundManager::Instance && GameplaySound::Instance)
        SoundManager::Instance->PlayClipOneShot(GameplaySound::Instance->buttonSound, SOUND_VOLUMNE);
}

void ButtonGiftBox::Play(const char* stateName) {
    state = stateName;
    if (!progressBar) return;
    Transform* bar = progressBar->transform;
    // Stops a running scale first, so that opening and closing do not pull the bar both ways.
    // Opening restarts from zero width, while closing shrinks from the width reached.
    Tween::Kill(bar);
    bool open = std::string(stateName) == "Giftbox_Open";
    float length = open ? OPEN_ANIMATION_LENGTH : CLOSE_ANIMATION_LENGTH;
    if (open) bar->SetLocalScale(Vector3(0, 1, 1));
    DOScale(bar, Vector3(open ? 1.0f : 0.0f, 1, 1), length).SetEase(open ? Ease::OutBack : Ease::InQuad).SetLink(this);
    if (lid) {
        Tween::Kill(lid);
        lid->SetLocalEulerAngles({0, 0, 0});
        if (open)
            Tween::Sequence().SetLink(this).Append(DOLocalRotate(lid, {0, 0, 18}, length / 2)).Append(DOLocalRotate(lid, {0, 0, 0}, length / 2));
    }
}

void ButtonGiftBox::OnClickTrigger() {
    EasyEffect::Bounce(gameObject, BOUNCE_TIME, BOUNCE_STRENGTH);
    Click();
    const UserData* u = GameSystem::userdata.get();
    // The cast keeps the fraction: 7 wins of 10 give 0.7, where integer division would give 0. The
    // value is fixed here and used once the bar has opened.
    float p = u ? float(u->winCount) / WIN_REQUIRE_GIFTBOX : 0.0f;
    Handle<ButtonGiftBox> self(this);
    if (barShown()) {
        Play("Giftbox_Close");
        // Waits as long as the closing animation in Play, so the bar is hidden only after it has
        // shrunk; the button accepts taps again from then on.
        Tween::DelayedCall(CLOSE_ANIMATION_LENGTH, [self] {
            if (!self) return;
            if (auto* bounce = self->GetComponent<BounceOnClick>()) bounce->Bounce();
            self->Click();
            if (self->progressBar) self->progressBar->SetActive(false);
            if (self->buttonInteract) self->buttonInteract->SetInteractable(true);
        }, true).SetLink(this).SetTarget(this);
        return;
    }
    // Locked during the opening, the fill and the delay, so a tap cannot toggle the bar halfway;
    // the closing branch unlocks it.
    if (buttonInteract) buttonInteract->SetInteractable(false);
    if (progressBar) progressBar->SetActive(true);
    Play("Giftbox_Open");
    Tween::DelayedCall(OPEN_ANIMATION_LENGTH, [self, p] {
        if (!self) return;
        Debug::LogWarning("something " + std::to_string(p));
        // Runs when the fill is complete: the gift is checked against the full bar, then the
        // second OnClickTrigger finds the bar shown and closes it.
        auto arrived = [self] {
            if (!self) return;
            self->CheckGiftCondition();
            Tween::DelayedCall(CLOSE_DELAY, [self] {
                if (self) self->OnClickTrigger();
            }, true).SetLink(self.Get()).SetTarget(self.Get());
        };
        // With no fill image there is no tween to wait for, so the gift check and the closing
        // follow directly.
        if (!self->_progressGiftBox) {
            arrived();
            return;
        }
        DOFillAmount(self->_progressGiftBox, p, self->progressAnimationTime).SetLink(self.Get()).OnComplete(arrived);
    }, true).SetLink(this).SetTarget(this);
}

void ButtonGiftBox::CheckGiftCondition() {
    const UserData* u = GameSystem::userdata.get();
    // One gift per ten wins: a second look at the full bar before the gift lands pays nothing more.
    if (!u || u->winCount < WIN_REQUIRE_GIFTBOX || giftPending) return;
    giftPending = true;
    GameManager* gm = GameManager::Instance;
    Handle<ButtonGiftBox> self(this);
    Service<IGiftPopup>::Get().ShowPopupGift(1, gm ? gm->btnAutoDraw : nullptr, GiftItem::AutoDraw, [self] {
        // Frees the button for the next gift. The record is updated outside this test, so the gift
        // is still paid if the button has been destroyed meanwhile.
        if (self) self->giftPending = false;
        if (UserData* rec = GameSystem::userdata.get()) {
            // The wins go back to 0 before OnClickTrigger below, which reads winCount at once for
            // its next fill; the auto-draw is redrawn after its count has gone up.
            rec->winCount = 0;
            rec->freeAutoDrawCount += 1;
            GameSystem::SaveUserDataToLocal();
        }
        RewardRecord::RedrawAutoDraw();
        if (self) self->OnClickTrigger();
    });
}
