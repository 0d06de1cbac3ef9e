/*
 * Enabling the object only hides the banner; DisplayDifficulty then resets whatever an earlier
 * call left behind, lays out the stars and starts the fade and the slide. The end of the slide
 * starts the CountStars coroutine, which pops the stars in one after another.
 */
#include "game/gameplay/camera/DifficultyDisplay.h"

#include <algorithm>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/toolkit/effects/EasyEffect.h"

void DifficultyDisplay::Awake() {
    if (!canvasGroup) canvasGroup = GetComponent<CanvasGroup>();
    if (!canvasGroup) Debug::LogWarning("DifficultyDisplay: no canvas group on " + gameObject->name);
}

void DifficultyDisplay::OnEnable() {
    if (!canvasGroup) return;
    canvasGroup->alpha = 0;
    canvasGroup->interactable = false;
    canvasGroup->blocksRaycasts = false;
}

void DifficultyDisplay::OnCloned(const CloneMap& map) {
    map.RemapInPlace(txtCountry);
    for (Image*& star : stars) map.RemapInPlace(star);
    map.RemapInPlace(body);
    map.RemapInPlace(startPos);
    map.RemapInPlace(defaultPos);
    map.RemapInPlace(canvasGroup);
}

void DifficultyDisplay::DisplayDifficulty(int starCount) {
    if (!gameObject->activeInHierarchy()) return;
    // A second call restarts the show instead of running two slides and two star counts.
    StopAllCoroutines();
    if (canvasGroup) {
        Tween::Kill(canvasGroup);
        canvasGroup->alpha = 0;
    }
    for (Image* star : stars) {
        if (!star) continue;
        // A pop-in still running would go on writing the scale that is set to 0 here.
        Tween::Kill(star->transform());
        star->transform()->SetLocalScale(Vector3(0));
        star->gameObject->SetActive(false);
    }
    if (starSpacing > 0) {
        int shown = std::min(starCount, static_cast<int>(stars.size()));
        // Offsets are taken from the middle of the shown stars: three stars with a spacing of 100
        // sit at -100, 0 and 100, two at -50 and 50. The row height is left as it was.
        for (int i = 0; i < shown; ++i)
            if (RectTransform* rt = stars[i] ? stars[i]->rectTransform() : nullptr)
                rt->SetAnchoredPosition({(i - (shown - 1) * 0.5f) * starSpacing, rt->anchoredPosition().y});
    }
    if (canvasGroup) DOFade(canvasGroup, 1, MOVE_TIME * 0.5f);
    if (!body || !startPos || !defaultPos) {
        Debug::LogWarning("DifficultyDisplay: body or its positions not set");
        return;
    }
    Tween::Kill(body->transform);
    body->transform->SetPosition(startPos->position());
    // Only x is animated, so y and z stay those of startPos. With the default times the fade ends
    // at 0.5 s, just as the slide begins, and the stars start at 1.5 s.
    DOMoveX(body->transform, defaultPos->position().x, MOVE_TIME)
        .SetEase(Ease::OutQuad)
        .SetDelay(DELAY_SHOW_STAR)
        .OnComplete([this, starCount] { StartCoroutine(CountStars(starCount)); });
}

Routine DifficultyDisplay::CountStars(int starCount) {
    for (Image* star : stars)
        if (star) star->gameObject->SetActive(false);
    for (int i = 0; i < static_cast<int>(stars.size()) && i < starCount; ++i) {
        if (stars[static_cast<size_t>(i)]) EasyEffect::Appear(stars[static_cast<size_t>(i)]->gameObject, 0, 1, STAR_APPEAR_TIME, 1.2f);
        // An unset entry in the list still takes its pause.
        co_await WaitForSeconds(DELAY_STAR_APPEAR);
    }
}
