/*
 * Turns the record's level into a title and a bar position within that title's band, refreshed on
 * each activation.
 */
#include "game/progression/achievements/TitleProgress.h"

#include "engine/core/CloneMap.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/core/GameSystem.h"

void TitleProgress::OnCloned(const CloneMap& map) {
    map.RemapInPlace(progressBar);
    map.RemapInPlace(titleText);
}

bool TitleProgress::Band(int level, int& titleIndex, float& progress) const {
    // Keeps the search below inside the array: a level under the last threshold always finds a
    // larger one, so titleThresholds[i] exists.
    if (level < titleThresholds.front() || level >= titleThresholds.back()) return false;
    size_t i = 1;
    while (i < titleThresholds.size() && titleThresholds[i] <= level) ++i;
    titleIndex = int(i) - 1;
    // Level 25 stops at i = 3 (threshold 30), giving title 2 and (25 - 20) / (30 - 20) = 0.5.
    progress = float(level - titleThresholds[i - 1]) / float(titleThresholds[i] - titleThresholds[i - 1]);
    return true;
}

void TitleProgress::LoadProgressBar() {
    const UserData* u = GameSystem::userdata.get();
    int index = 0;
    float progress = 0;
    if (!u || !Band(u->level, index, progress)) return;
    if (progressBar) {
        Tween::Kill(progressBar);
        DOValue(progressBar, progress, FILL_TIME).SetEase(Ease::Linear).SetLink(this);
    }
    if (titleText) titleText->SetText(titles[index]);
}
