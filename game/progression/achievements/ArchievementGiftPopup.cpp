/*
 * Turns a flag count that lands exactly on a milestone into a reward popup, then hands the badge
 * over to the achievement button. GetLastedArchievement picks the milestone and starts Present,
 * which waits for the gameplay view, activates the popup and lets Animate play the entrance. A
 * claim flies the two parts to the button, refreshes its icon, opens the book and hides the popup.
 * The claiming flag is shared by both halves: it blocks a second claim and keeps the entrance from
 * adding effects or text once the badge is leaving.
 */
#include "game/progression/achievements/ArchievementGiftPopup.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/gameplay/GameManager.h"
#include "game/progression/achievements/ButtonAchievement.h"
#include "game/progression/flow/GameSceneManager.h"

namespace {
const Color SHOWN_TEXT{1, 1, 1, ArchievementGiftPopup::TEXT_ALPHA};

// Ends running tweens first, since a fade still in progress would write the alpha back up on its
// next step.
void Transparent(Text* t) {
    if (!t) return;
    Tween::Kill(t);
    t->color.a = 0;
}
}  // namespace

void ArchievementGiftPopup::OnCloned(const CloneMap& map) {
    map.RemapInPlace(archievementImage);
    map.RemapInPlace(btnArchievementTargetTransform);
    map.RemapInPlace(achievementGiftPopup);
    map.RemapInPlace(obtainAchievementFx);
    map.RemapInPlace(obtainAchievementFx2);
    map.RemapInPlace(textAchievement);
    map.RemapInPlace(textAchievementTitle);
    map.RemapInPlace(textAchievementInfo);
    map.RemapInPlace(btnAchievement);
    map.RemapInPlace(btnClaim);
}

void ArchievementGiftPopup::Awake() {
    // The sort must come before the first lookup: lasted and the index handed to Present are
    // positions in the sorted list.
    Achievements::Sort(archivementReadableList);
    GetLastedArchievement();
}

// Gives null for a missing popup or child, so callers test each part. With a single child, Part(0)
// is the glow and Part(1) is null. There is no check for a negative index; the callers pass 0 and
// 1.
Transform* ArchievementGiftPopup::Part(int i) const {
    Transform* root = achievementGiftPopup ? achievementGiftPopup->transform : nullptr;
    return root && root->childCount() > i ? root->GetChild(i) : nullptr;
}

void ArchievementGiftPopup::GetLastedArchievement() {
    int n = Achievements::FlagsDrawn();
    int found = Achievements::LastReached(archivementReadableList, n);
    if (found < 0 || found == lasted) return;
    // If the last entry reached requires 5 flags and 7 are drawn, 5 != 7 returns here and lasted
    // stays unchanged. The entry is taken only by a call made while the count is exactly 5.
    if (archivementReadableList[found].Requirement() != n) return;  // only a milestone met by the count now
    // Recorded before the popup shows, so a repeated call at the same count stops at the check
    // above and does not restart the wait.
    lasted = found;
    StopAllCoroutines();  // a later milestone takes the place of one still waiting
    StartCoroutine(Present(found));
}

Routine ArchievementGiftPopup::Present(int index) {
    pending = true;
    while (!GameSceneManager::Instance) co_await NextFrame();
    // The singletons are read afresh at each check because they can appear or go during the wait.
    // A scene manager without a gameplay canvas counts as showing, and a missing loading popup
    // counts as not loading.
    co_await WaitUntil([] {
        GameSceneManager* scenes = GameSceneManager::Instance;
        GameObject* canvas = scenes ? scenes->CanvasGameplay() : nullptr;
        GameManager* gm = GameManager::Instance;
        bool loading = gm && gm->loading && gm->loading->IsPopupLoadingShowing();
        return scenes && (!canvas || canvas->activeInHierarchy()) && !loading;
    });
    // Cleared before the popup check, so waiting() does not stay true when there is nothing to
    // show.
    pending = false;
    if (!achievementGiftPopup) {
        Debug::LogWarning("ArchievementGiftPopup: no popup object (set achievementGiftPopup in the scene)");
        co_return;
    }
    achievementGiftPopup->SetActive(true);
    if (archievementImage) archievementImage->sprite = archivementReadableList[index].achievementImage;
    Animate(index);
}

// Puts back everything an earlier claim changed (text alpha, claim button, position and scale of
// the parts) before the entrance starts. The caller has already made sure that
// achievementGiftPopup is not null.
void ArchievementGiftPopup::Animate(int index) {
    claiming = false;
    if (auto* backdrop = achievementGiftPopup->GetComponent<Image>()) {
        Tween::Kill(backdrop);
        backdrop->color.a = 0;
        DOFade(backdrop, FADE_TARGET, BACKDROP_FADE).SetLink(this);
    }
    if (textAchievement) {
        Tween::Kill(textAchievement);
        textAchievement->color = SHOWN_TEXT;
    }
    for (Text* t : {textAchievementTitle, textAchievementInfo}) {
        if (!t) continue;
        Transparent(t);
        t->SetText("");
    }
    if (btnClaim) btnClaim->SetActive(true);
    for (int i = 0; i < 2; ++i)
        if (Transform* part = Part(i)) {
            Tween::Kill(part);
            if (auto* rt = part->gameObject->GetComponent<RectTransform>()) rt->SetAnchoredPosition(PARTS_POSITION);
            part->SetLocalScale(Vector3(1, 1, 1));
        }
    Transform* badge = Part(1);
    if (!badge) return;
    // The badge grows from half size; OutBack carries it a little past full size before it settles
    // at 1.
    badge->SetLocalScale(Vector3(0.5f, 0.5f, 1));
    Handle<ArchievementGiftPopup> self(this);
    DOScale(badge, Vector3(1, 1, 1), BADGE_GROW).SetEase(Ease::OutBack).SetLink(this).OnComplete([self, index] {
        // The popup may be destroyed or claimed while the badge grows; effects and text must not
        // appear then.
        if (!self || self->claiming) return;
        for (GameObject* fx : {self->obtainAchievementFx, self->obtainAchievementFx2})
            if (fx) {
                // Switching off first makes the activation a real change even if the effect was
                // left on by an earlier presentation.
                fx->SetActive(false);
                fx->SetActive(true);
            }
        const AchievementsReadable& a = self->archivementReadableList[index];
        Text* title = self->textAchievementTitle;
        Text* info = self->textAchievementInfo;
        if (title) title->SetText(a.achievementTitle);
        if (info) info->SetText(a.achievementDescription);
        // The texts are filled while still transparent and revealed one after the other: the title
        // from 0 to 1 s, the info from 1 to 2 s. Without a title the info starts at once.
        Sequence s = Tween::Sequence().SetLink(self.Get());
        if (title) s.Append(DOColor(title, SHOWN_TEXT, TEXT_FADE));
        if (info) s.Append(DOColor(info, SHOWN_TEXT, TEXT_FADE));
    });
}

void ArchievementGiftPopup::ClaimAndUnPopupNewArchievement() {
    // Ignores a claim while the popup is hidden or the badge is already flying, so the arrival
    // steps run once per presentation.
    if (!achievementGiftPopup || !achievementGiftPopup->activeSelf() || claiming) return;
    claiming = true;
    if (auto* backdrop = achievementGiftPopup->GetComponent<Image>()) {
        Tween::Kill(backdrop);
        DOFade(backdrop, 0, 1).SetLink(this);
    }
    for (Text* t : {textAchievement, textAchievementTitle, textAchievementInfo}) Transparent(t);
    if (btnClaim) btnClaim->SetActive(false);
    Vector3 to = btnArchievementTargetTransform ? btnArchievementTargetTransform->position() : Vector3(0);
    if (Transform* glow = Part(0)) {
        Tween::Kill(glow);
        DOMove(glow, to, 1).SetEase(Ease::InBack).SetLink(this);
    }
    Transform* badge = Part(1);
    Handle<ArchievementGiftPopup> self(this);
    // Runs when the badge lands, or at once when there is no badge. The handle covers a popup
    // destroyed in flight. Claiming is released last, after the popup is hidden.
    auto arrived = [self] {
        if (!self) return;
        Transform* target = self->btnArchievementTargetTransform;
        if (auto* button = target ? target->gameObject->GetComponent<ButtonAchievement>() : nullptr) button->DisplayIcon();
        if (self->btnAchievement) self->btnAchievement->OnClick();
        if (self->achievementGiftPopup) self->achievementGiftPopup->SetActive(false);
        self->claiming = false;
    };
    if (!badge) {
        arrived();
        return;
    }
    Tween::Kill(badge);
    // The shrink lasts 1.25 s but the move 1 s, so the popup hides with the shrink at 80% of its
    // time. Animate resets the scale for the next presentation.
    DOScale(badge, Vector3(0.5f, 0.5f, 1), 1.25f).SetEase(Ease::OutBack).SetLink(this);
    DOMove(badge, to, 1).SetEase(Ease::InBack).SetLink(this).OnComplete(arrived);
}
