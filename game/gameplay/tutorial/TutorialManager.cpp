/*
 * Runs one tutorial at a time through Idle, Waiting and Pointing. Show raises the blocking mask
 * and queues Point after the delay; Point opens the window over the target, listens for its tap
 * and brings up the hand; the tap calls Hide, which takes everything down and returns to Idle. The
 * target and the listened button are held as handles because either may be destroyed while a
 * tutorial is up.
 */
#include "game/gameplay/tutorial/TutorialManager.h"

#include <algorithm>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/tutorial/HandController.h"
#include "game/gameplay/tutorial/UnMaskEffect.h"

// Copies the scene settings only. The clone starts Idle with no target, listener or pending delay,
// so it cannot cancel a tutorial the source is running.
TutorialManager::TutorialManager(const TutorialManager& o)
    : ComponentT(o),
      popupTutorial1(o.popupTutorial1),
      popupTutorial2(o.popupTutorial2),
      mask(o.mask),
      hand(o.hand),
      windowMargin(o.windowMargin) {}

void TutorialManager::OnCloned(const CloneMap& map) {
    map.RemapInPlace(popupTutorial1);
    map.RemapInPlace(popupTutorial2);
    map.RemapInPlace(mask);
    map.RemapInPlace(hand);
}

void TutorialManager::Awake() {
    // The first one awake takes the slot and a later one leaves it alone, which is why OnDestroy
    // checks ownership before clearing it.
    if (!Instance) Instance = this;
}

void TutorialManager::OnDestroy() {
    Unlisten();
    if (Instance == this) Instance = nullptr;
}

void TutorialManager::ShowTutorialPickColor(GameObject* target, float delay) { Show(popupTutorial1, target, delay); }
void TutorialManager::HideTutorialPickColor(GameObject* target) { Hide(popupTutorial1, target); }
void TutorialManager::ShowTutorialHint(GameObject* target, float delay) { Show(popupTutorial2, target, delay); }
void TutorialManager::HideTutorialHint(GameObject* target) { Hide(popupTutorial2, target); }

void TutorialManager::Show(UnMaskEffect* effect, GameObject* target, float delay) {
    if (!effect || !target) {
        Debug::LogWarning(std::string("TutorialManager: ") + (effect ? "no target button" : "no dimmer (set it in the scene)"));
        return;
    }
    // A tutorial still up (the palette opened again before its button was tapped) gives way.
    if (current != Phase::Idle && active) Hide(active, pointed.Get());
    active = effect;
    pointed = target;
    current = Phase::Waiting;
    effect->gameObject->SetActive(true);
    if (mask) mask->SetActive(true);
    Handle<TutorialManager> self(this);
    Handle<GameObject> t(target);
    // Kept in wait so that Hide can cancel the delay before Point runs. If the target is destroyed
    // meanwhile, the callback does nothing.
    wait = Tween::Sequence().SetLink(this).AppendInterval(delay).AppendCallback([self, effect, t] {
        if (self && t) self->Point(effect, t.Get());
    });
}

void TutorialManager::Point(UnMaskEffect* effect, GameObject* target) {
    // The full mask blocks every tap, so it has to go before the window can let one through.
    if (mask) mask->SetActive(false);
    // The hole fits the target's rect, so the buttons beside it stay under the dark.
    auto* window = effect->mask ? effect->mask->gameObject->GetComponent<RectTransform>() : nullptr;
    auto* rect = target->GetComponent<RectTransform>();
    if (window && rect) {
        Vector2 size = rect->rect().size();
        // The window is square, sized by the longer edge: with the default margin of 24, a 110×110
        // target gives 134×134 and a 200×100 one gives 224×224.
        float side = std::max(size.x, size.y) + windowMargin;
        window->SetSizeDelta({side, side});
    }
    effect->ShowEffect(target->transform->position());
    // Drops the listener of an earlier showing, so that one tap is not answered twice.
    Unlisten();
    if (auto* button = target->GetComponent<Button>()) {
        Handle<TutorialManager> self(this);
        Handle<GameObject> t(target);
        bool hint = effect == popupTutorial2;
        listenedButton = button;
        listener = button->onClick.AddListener(this, [self, t, hint] {
            if (!self) return;
            if (hint) self->HideTutorialHint(t.Get());
            else self->HideTutorialPickColor(t.Get());
        });
    } else {
        Debug::LogWarning("TutorialManager: " + target->name + " has no button; the tutorial cannot end with its tap");
    }
    if (hand) {
        hand->target = target;
        hand->gameObject->SetActive(false);  // shown afresh: on the target, first picture
        hand->gameObject->SetActive(true);
    }
    current = Phase::Pointing;
}

void TutorialManager::Hide(UnMaskEffect* effect, GameObject*) {
    // Killed first, or a delay still running would call Point and reopen the window after the
    // tutorial ended.
    wait.Kill();
    if (mask) mask->SetActive(false);
    if (effect) effect->HideEffect();
    if (hand) hand->gameObject->SetActive(false);
    Unlisten();
    current = Phase::Idle;
    active = nullptr;
    pointed.Reset();
}

void TutorialManager::Unlisten() {
    // The handle is empty once the button is destroyed, and then there is nothing left to remove.
    if (Button* b = listenedButton.Get()) b->onClick.RemoveListener(listener);
    listenedButton.Reset();
    listener = {};
}
