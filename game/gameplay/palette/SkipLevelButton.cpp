/*
 * Fades the skip button in when its object is enabled and out again on Close, which switches the
 * object off once the fade ends. Both fades drive the same canvas group, so each kills the other
 * before it starts.
 */
#include "game/gameplay/palette/SkipLevelButton.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTweens.h"

void SkipLevelButton::OnCloned(const CloneMap& map) {
    map.RemapInPlace(group);
    map.RemapInPlace(button);
}

void SkipLevelButton::Awake() {
    if (!group) group = GetComponent<CanvasGroup>();
    if (!group) group = gameObject->AddComponent<CanvasGroup>();
    if (!button) button = GetComponent<Button>();
}

void SkipLevelButton::OnEnable() {
    // A Close still fading out would hide the button just shown again.
    Tween::Kill(group);
    group->alpha = 0;
    DOFade(group, 1, SHOW_FADE_TIME);
}

void SkipLevelButton::Close() {
    Tween::Kill(group);
    // The callback runs half a second later, so it tests a handle rather than trusting that the
    // object still exists.
    Handle<GameObject> self(gameObject);
    DOFade(group, 0, DEFAULT_TWEEN_TIME).OnComplete([self] {
        if (self) self->SetActive(false);
    });
}
