/*
 * Opens and closes the palette by fading its canvas group and sliding its rectangle, and manages
 * the change-colour panel as a second group. Awake must run first, as it collects the buttons and
 * sets the hidden state. Show tints the buttons from the level, starts the motion and then chooses
 * a tutorial or gift by the number of flags drawn; Hide reverses the motion and schedules the
 * panel. A new fade or slide first kills the running one on the same target, and delayed callbacks
 * hold handles because the palette may be gone by then.
 */
#include "game/gameplay/palette/ColorGroup.h"

#include <algorithm>
#include <string>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/Pen.h"
#include "game/gameplay/palette/ButtonWatchAdsAutoDraw.h"
#include "game/gameplay/palette/ButtonWatchAdsHint.h"
#include "game/gameplay/palette/ColorButton.h"
#include "game/core/GameSeams.h"

namespace {
Pen* ThePen() { return GameManager::Instance ? GameManager::Instance->pen : nullptr; }
GameObject* HintButton() { return GameManager::Instance ? GameManager::Instance->watchAdsHint : nullptr; }

// Channel by channel, no tolerance: the tutorial looks for the very colour the palette was given.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
}  // namespace

void ColorGroup::Awake() {
    // The true includes inactive buttons; without it, buttons hidden at load could not be switched
    // on by Show.
    buttons = gameObject->GetComponentsInChildren<ColorButton>(true);
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject->AddComponent<CanvasGroup>();
    // Starts transparent, deaf to taps and at hidePos, so the first Show has a full fade and slide
    // to play.
    canvasGroup->alpha = 0;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    if (auto* rt = GetComponent<RectTransform>()) rt->SetAnchoredPosition(hidePos);
    HideChangeColorGroup();
}

void ColorGroup::OnDestroy() {
    // Clears the link only if it still points here, so a newer palette that has already registered
    // is kept.
    if (GameManager::Instance && GameManager::Instance->colorGroup == this) GameManager::Instance->colorGroup = nullptr;
}

void ColorGroup::OnCloned(const CloneMap& map) {
    map.RemapInPlace(canvasGroup);
    map.RemapInPlace(changeColorGroup);
    map.RemapInPlace(btnAutoDraw);
    map.RemapInPlace(btnAutoDrawChangeColor);
    for (auto*& b : buttons) map.RemapInPlace(b);
}

void ColorGroup::SlideTo(Vector2 to, bool opening) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) {
        Debug::LogWarning("ColorGroup: " + gameObject->name + " has no RectTransform to slide");
        return;
    }
    // A slide still running the other way would fight over the same position; the new one starts
    // from wherever the palette stands now.
    Tween::Kill(rt);
    Tween slide = DOAnchorPos(rt, to, MOVE_TIME);
    if (opening) {
        // The panel may have been asked for by a Hide shortly before; the open palette wins.
        Handle<ColorGroup> self(this);
        slide.OnComplete([self] {
            if (self) self->HideChangeColorGroup();
        });
    }
}

// Awake leaves canvasGroup set in every case, so a null here means it has not run yet.
bool ColorGroup::Ready() const {
    if (canvasGroup) return true;
    Debug::LogError("ColorGroup: " + gameObject->name + " has not woken (is the palette's object inactive?)");
    return false;
}

void ColorGroup::Show(LevelDrawFlag* level) {
    if (!level) {
        Debug::LogError("ColorGroup.Show: no level");
        return;
    }
    if (!Ready()) return;
    if (btnAutoDraw) btnAutoDraw->UpdateDisplay();
    HideChangeColorGroup();

    size_t colorCount = level->colors.size();
    for (size_t i = 0; i < buttons.size(); ++i) {
        ColorButton* b = buttons[i];
        if (!b) continue;
        // Button i takes colour i and spare buttons are switched off. With 5 colours and 8
        // buttons, 0 to 4 are tinted and shown, and 5 to 7 are hidden.
        if (i < colorCount) {
            b->SetColor(level->colors[i]);
            b->gameObject->SetActive(true);
        } else {
            b->gameObject->SetActive(false);
        }
    }
    if (colorCount > buttons.size())
        Debug::LogWarning("ColorGroup: the level has " + std::to_string(colorCount) + " colours but the palette only " +
                          std::to_string(buttons.size()) + " buttons");

    int flagsDrawn = GameManager::FlagsDrawn();
    // On the second flag (one drawn) the button stays hidden until the gift below sets
    // receiveAutoDraw, which then keeps it visible on later calls. From two flags drawn it is
    // shown regardless.
    if (btnAutoDraw) btnAutoDraw->gameObject->SetActive(flagsDrawn >= 2 || receiveAutoDraw);

    Tween::Kill(canvasGroup);
    DOFade(canvasGroup, 1, FADE_TIME);
    // Taps count from the start of the fade, not from its end.
    canvasGroup->interactable = true;
    canvasGroup->blocksRaycasts = true;
    SlideTo(showPos, true);

    // Show can run several times within one flag, once per colour element; the receive flags
    // inside the gift methods keep a gift from being repeated.
    if (flagsDrawn == 2) {
        ShowGiftTutorialHint(HintButton());
    } else if (flagsDrawn == 1) {
        ShowGiftTutorialAutoDraw(btnAutoDraw ? btnAutoDraw->gameObject : nullptr);
    } else if (flagsDrawn == 0) {
        // The very first flag has no gift; the tutorial points at the button holding the current
        // element's correct colour. If no button matches exactly, no tutorial is shown.
        FlagPaintElement* e = level->CurrentElement();
        const FlagPaintColor* paint = e ? e->GetComponent<FlagPaintColor>() : nullptr;
        if (!paint) return;
        // Only the buttons shown for this level: a hidden one may still carry an earlier tint.
        size_t shown = std::min(colorCount, buttons.size());
        for (size_t i = 0; i < shown; ++i) {
            ColorButton* b = buttons[i];
            if (b && b->imgColor && SameColor(b->imgColor->color, paint->correctColor)) {
                ShowTutorialPickColor(b->gameObject, TUTORIAL_DELAY);
                // Should the level list the same colour twice, only the first such button gets the
                // tutorial.
                break;
            }
        }
    }
}

void ColorGroup::Hide() {
    if (!Ready()) return;
    HideChangeColorGroup();
    Tween::Kill(canvasGroup);
    DOFade(canvasGroup, 0, FADE_TIME);
    // Input goes off at once, so a second colour cannot be tapped while the palette fades out.
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
    SlideTo(hidePos, false);

    Pen* pen = ThePen();
    // During automatic completion the pen picks the colour itself, so no panel is scheduled.
    if (pen && pen->autoDraw == DrawStatus::AutoComplete) return;
    Handle<ColorGroup> self(this);
    // The last argument selects unscaled time, so the delay also runs out while the game clock is
    // stopped. The link ties the call to this component, and the handle is tested as well.
    Tween::DelayedCall(CHANGE_COLOR_DELAY, [self] {
        if (self) self->ShowChangeColorGroup();
    }, true).SetLink(this);
}

void ColorGroup::ShowChangeColorGroup() {
    // The delayed call lands here some time after Hide, so the state is judged afresh: no panel on
    // the first flag, and none while the pen rather than the brush is showing.
    if (GameManager::FlagsDrawn() == 0) return;
    Pen* pen = ThePen();
    if (!pen || pen->visualType() == PenVisualType::Pen) return;
    // Automatic completion may have begun during the delay, after Hide had already tested for it.
    if (pen->autoDraw == DrawStatus::AutoComplete) {
        Debug::LogError("Cannot show change color group when autodraw!");
        return;
    }
    if (!changeColorGroup) {
        Debug::LogWarning("ColorGroup: no changeColorGroup (set it in the scene)");
        return;
    }
    if (btnAutoDrawChangeColor) btnAutoDrawChangeColor->UpdateDisplay();
    changeColorGroup->interactable = true;
    changeColorGroup->blocksRaycasts = true;
    Tween::Kill(changeColorGroup);
    DOFade(changeColorGroup, 1, CHANGE_COLOR_FADE_TIME);
}

void ColorGroup::HideChangeColorGroup() {
    if (!changeColorGroup) return;
    // A fade-in still running would bring the hidden panel back.
    Tween::Kill(changeColorGroup);
    changeColorGroup->alpha = 0;
    changeColorGroup->interactable = false;
    changeColorGroup->blocksRaycasts = false;
}

void ColorGroup::ShowTutorialPickColor(GameObject* target, float delay) {
    Service<ITutorials>::Get().ShowTutorialPickColor(target, delay);
}

void ColorGroup::ShowTutorialHint(GameObject* target, float delay) {
    // GameManager's hint button is preferred, and target is used only when there is none. The
    // tutorial below is still given target itself.
    if (GameObject* hint = HintButton() ? HintButton() : target) {
        hint->SetActive(true);
        Transform* t = hint->transform;
        // Stops an earlier pop-in, which would otherwise keep writing the scale that is reset to
        // zero here.
        Tween::Kill(t);
        t->SetLocalScale({0, 0, 0});
        DOScale(t, 1.0f, HINT_GROW_TIME).SetEase(Ease::OutBack);
    }
    Service<ITutorials>::Get().ShowTutorialHint(target, delay);
}

void ColorGroup::ShowGiftTutorialAutoDraw(GameObject* target) {
    if (receiveAutoDraw) return;
    // Set before the popup opens, so another Show while the gift is still in flight does not start
    // a second one.
    receiveAutoDraw = true;
    if (!btnAutoDraw) {
        Debug::LogWarning("ColorGroup: no btnAutoDraw for the auto-draw gift (set it in the scene)");
        return;
    }
    btnAutoDraw->gameObject->SetActive(true);
    // The button is active but shrunk to nothing, so the popup has a target while the player sees
    // no button until the gift lands.
    btnAutoDraw->transform()->SetLocalScale({0, 0, 0});
    Handle<ColorGroup> self(this);
    Handle<ButtonWatchAdsAutoDraw> button(btnAutoDraw);
    Handle<GameObject> tutorialTarget(target);
    Service<IGiftPopup>::Get().ShowPopupGift(GIFT_AUTO_DRAW_AMOUNT, btnAutoDraw->gameObject, GiftItem::AutoDraw,
                                [self, button, tutorialTarget] {
                                    if (button) button->transform()->SetLocalScale({1, 1, 1});
                                    if (UserData* u = GameSystem::userdata.get()) {
                                        // Assigned, not added: a player with 1 use left has 3
                                        // afterwards, not 4.
                                        u->freeAutoDrawCount = GIFT_AUTO_DRAW_AMOUNT;
                                        GameSystem::SaveUserDataToLocal();
                                    }
                                    if (button) button->UpdateDisplay();
                                    // The tutorial waits for the gift to land, as its target has
                                    // no size before that.
                                    if (self) self->ShowTutorialPickColor(tutorialTarget.Get(), TUTORIAL_DELAY);
                                });
}

void ColorGroup::ShowGiftTutorialHint(GameObject* target) {
    if (receiveHint) return;
    receiveHint = true;
    Handle<ColorGroup> self(this);
    Handle<GameObject> hint(target);
    // The count is granted in the callback, not here, so the number changes when the gift arrives.
    // A missing button loses the display but not the hint.
    Service<IGiftPopup>::Get().ShowPopupGift(GIFT_HINT_AMOUNT, target, GiftItem::ShowFlag, [self, hint] {
        if (UserData* u = GameSystem::userdata.get()) {
            u->freeHintCount = GIFT_HINT_AMOUNT;
            GameSystem::SaveUserDataToLocal();
        }
        if (hint) {
            // The count is refreshed before the button appears, so it does not show the old number
            // first.
            if (auto* button = hint->GetComponent<ButtonWatchAdsHint>()) button->UpdateDisplay();
            hint->SetActive(true);
        }
        if (self) self->ShowTutorialHint(hint.Get(), TUTORIAL_DELAY);
    });
}
