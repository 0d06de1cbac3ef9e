/*
 * Opens and closes the achievement book with paired animations and adverts. Activation runs
 * OnEnable, which fades the book in, shows the adverts and then picks an entry for the detail
 * panel. Close plays the way out and deactivates the object when the shrink ends, so the next
 * activation starts afresh.
 */
#include "game/progression/achievements/PopupAchievement.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"
#include "game/progression/achievements/Achievement.h"
#include "game/services/IBanners.h"

void PopupAchievement::OnCloned(const CloneMap& map) {
    map.RemapInPlace(achievementBook);
    map.RemapInPlace(btnClose);
    map.RemapInPlace(canvasGroup);
    for (Achievement*& e : entries) map.RemapInPlace(e);
}

// OnEnable and Close use canvasGroup without a null check, so one must exist from here on: the one
// set, the one found on the object, or a new one.
void PopupAchievement::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject->AddComponent<CanvasGroup>();
}

void PopupAchievement::OnEnable() {
    isClosing = false;
    Tween::Kill(canvasGroup);
    canvasGroup->alpha = 0;
    DOFade(canvasGroup, 1, animationTime).SetLink(this);
    Transform* close = btnClose ? btnClose->transform : nullptr;
    if (close) {
        Tween::Kill(close);
        close->SetLocalScale(Vector3(0.9f, 0.9f, 1));
    }
    if (achievementBook) {
        Tween::Kill(achievementBook);
        // Appended steps run in turn: the book scales up first, then the close button, so at 0.4 s
        // each the button is full size after 0.8 s. The book starts from the scale it has, which
        // Close leaves at half.
        Sequence s = Tween::Sequence().SetLink(this);
        s.Append(DOScale(achievementBook, Vector3(1, 1, 1), animationTime).SetEase(Ease::OutBack));
        if (close) s.Append(DOScale(close, Vector3(1, 1, 1), animationTime).SetEase(Ease::OutBack));
    }
    IBanners& banners = Service<IBanners>::Get();
    banners.SetCustomBannerVisible(true);
    banners.SetMrecVisible(true, MrecPosition::Bottom);
    // How far the player is: the next achievement to reach, or the last one when all are. Shown
    // once the book's own parts are awake (the detail panel empties itself when it shows).
    Handle<PopupAchievement> self(this);
    Tween::DelayedCall(0, [self] {
        if (!self) return;
        Achievement* next = nullptr;
        // The order of entries decides: the first one set and not reached is kept, and later ones
        // are passed over. The fallback may itself be null, hence the last test.
        for (Achievement* e : self->entries)
            if (e && !next && !e->Reached()) next = e;
        if (!next && !self->entries.empty()) next = self->entries.back();
        if (next) next->OnClickDisplay();
    }, true).SetLink(this);
}

void PopupAchievement::Close() {
    if (isClosing) return;  // a second tap on the way out does not start the way out again
    isClosing = true;
    Tween::Kill(canvasGroup);
    DOFade(canvasGroup, 0, animationTime).SetLink(this);
    Handle<GameObject> self(gameObject);
    if (achievementBook) {
        Tween::Kill(achievementBook);
        DOScale(achievementBook, Vector3(0.5f, 0.5f, 1), animationTime).SetEase(Ease::InBack).SetLink(this).OnComplete([self] {
            if (self) self->SetActive(false);
        });
    } else {
        // Without a book there is no shrink to wait for, so the object hides at once and the fade
        // is not seen.
        gameObject->SetActive(false);
    }
    // The adverts go as soon as closing starts, not when the animation ends.
    IBanners& banners = Service<IBanners>::Get();
    banners.SetCustomBannerVisible(false);
    banners.SetMrecVisible(false, MrecPosition::Bottom);
}
