/*
 * Fills the achievement book's detail panel and animates its bar. Activation empties the bar, so
 * SetInfo has to come after the panel is shown.
 */
#include "game/progression/achievements/InfoAchievement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CloneMap.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

void InfoAchievement::OnCloned(const CloneMap& map) {
    map.RemapInPlace(progressBar);
    map.RemapInPlace(title);
    map.RemapInPlace(description);
    map.RemapInPlace(progressText);
}

void InfoAchievement::Awake() { Instance = this; }

void InfoAchievement::OnDestroy() {
    // Clears the pointer only if it is still this panel's, so a newer panel stays registered.
    if (Instance == this) Instance = nullptr;
}

void InfoAchievement::OnEnable() {
    if (!progressBar) return;
    Tween::Kill(progressBar);
    progressBar->fillAmount = 0;
}

void InfoAchievement::SetInfo(const std::string& titleText, const std::string& descriptionText, float progress) {
    // A progress that is not finite, as from a division by zero, counts as full; the rest is
    // limited to 0 to 1.
    float fill = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 1.0f;
    if (progressBar) {
        Tween::Kill(progressBar);
        DOFillAmount(progressBar, fill, animationTime).SetLink(this);
    }
    if (title) title->SetText(titleText);
    if (description) description->SetText(descriptionText);
    // The text shows the final figure at once while the bar is still moving: 0.456 reads 46%.
    if (progressText) progressText->SetText(std::to_string(int(std::lround(fill * 100))) + "%");
}
