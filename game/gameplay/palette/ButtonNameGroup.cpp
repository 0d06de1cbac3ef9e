/*
 * Polls the player's level and a stored flag in a coroutine to switch the red dot, while a tap
 * sets the flag and opens the level popup.
 */
#include "game/gameplay/palette/ButtonNameGroup.h"

#include "engine/core/CloneMap.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "game/core/GameSystem.h"
#include "game/gameplay/GameManager.h"

void ButtonNameGroup::OnCloned(const CloneMap& map) { map.RemapInPlace(redDot); }

void ButtonNameGroup::Start() {
    // Set before the watch begins, so that OnEnable restarts it only after a later deactivation
    // and two loops never run side by side.
    started = true;
    StartCoroutine(WatchRedDot());
}

void ButtonNameGroup::OnEnable() {
    // Deactivation stopped the watch; the first enable leaves it to Start.
    if (started) StartCoroutine(WatchRedDot());
}

Routine ButtonNameGroup::WatchRedDot() {
    for (;;) {
        CheckRedDot();
        co_await WaitForSeconds(CHECK_INTERVAL);
    }
}

void ButtonNameGroup::CheckRedDot() {
    if (!redDot) return;
    const UserData* u = GameSystem::userdata.get();
    bool show = u && u->level > MIN_LEVEL_SHOW_RED_DOT && PlayerPrefs::GetInt(KEY, 0) == 0;
    if (redDot->activeSelf() != show) redDot->SetActive(show);
}

void ButtonNameGroup::OnClick() {
    // Stored before the check, so the dot goes out with the tap and not up to a second later.
    PlayerPrefs::SetInt(KEY, 1);
    CheckRedDot();
    if (GameManager::Instance && GameManager::Instance->popupSelectLevel)
        GameManager::Instance->popupSelectLevel->SetActive(true);
}
