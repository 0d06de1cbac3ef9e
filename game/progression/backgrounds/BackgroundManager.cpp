/*
 * Keeps the record and the active background object in step. Awake collects the backgrounds,
 * splits them into free and to unlock, then applies the record's choice through
 * SetCurrentBackground, the same path a chooser tap ends in. That path updates the record first
 * and then switches the objects, which is what makes a Background load or drop its picture.
 */
#include "game/progression/backgrounds/BackgroundManager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/core/GameSystem.h"
#include "game/progression/backgrounds/Background.h"
#include "game/progression/backgrounds/BackgroundChoose.h"

// Looks only at the record's list, not at needUnlock; with no record or no list the answer is
// false.
bool BackgroundManager::IsUnlocked(BackgoundID id) {
    UserData* u = GameSystem::userdata.get();
    if (!u || !u->unlockedBackgrounds) return false;
    const auto& list = *u->unlockedBackgrounds;
    return std::find(list.begin(), list.end(), id) != list.end();
}

void BackgroundManager::Awake() {
    Instance = this;
    allBackgrounds = gameObject->GetComponentsInChildren<Background>(true);
    UpdateUnlockedList();
    UserData* u = GameSystem::userdata.get();
    Background* start = u ? FindBackground(u->backgroundId) : nullptr;
    if (!start && u)
        Debug::LogWarning("BackgroundManager: the record's background " + std::to_string(int(u->backgroundId)) +
                          " is not in the scene; the first free one is used");
    // Without a record the first free one is still shown, but nothing is saved. With no free one
    // either, start stays null and the call below changes nothing.
    if (!start && !normalBackgrounds.empty()) start = normalBackgrounds.front();
    SetCurrentBackground(start);
}

void BackgroundManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Splits by needUnlock alone, so a background stays in needUnlockBackgrounds after it has been
// unlocked; GetAllLockedBackground asks the record about that.
void BackgroundManager::UpdateUnlockedList() {
    normalBackgrounds.clear();
    needUnlockBackgrounds.clear();
    for (Background* b : allBackgrounds) (b->data.needUnlock ? needUnlockBackgrounds : normalBackgrounds).push_back(b);
}

Background* BackgroundManager::FindBackground(BackgoundID id) const {
    for (Background* b : allBackgrounds)
        if (b->data.id == id) return b;
    return nullptr;
}

Background* BackgroundManager::FindBackground(const std::string& countryName) const {
    for (Background* b : allBackgrounds)
        if (b->data.countryName == countryName) return b;
    return nullptr;
}

void BackgroundManager::SetCurrentBackground(Background* b) {
    if (!b) return;
    currentBackground = b;
    UserData* u = GameSystem::userdata.get();
    if (u) {
        // Read before the id is added, so applying the same background again does not put a second
        // copy in the list.
        bool known = IsUnlocked(b->data.id);
        if (!known) {
            if (!u->unlockedBackgrounds) u->unlockedBackgrounds.emplace();
            u->unlockedBackgrounds->push_back(b->data.id);
        }
        u->backgroundId = b->data.id;
        GameSystem::SaveUserDataToLocal();
        if (!known) UpdateUnlockedList();
    }
    SetBackgroundVisible(true);
}

void BackgroundManager::SetCurrentBackground(BackgoundID id) {
    // An id not in the scene gives null, which leaves the background and the record as they were;
    // the chooser is redrawn all the same.
    SetCurrentBackground(FindBackground(id));
    if (backgroundChoose) backgroundChoose->UpdateDisplay();
}

void BackgroundManager::SetBackgroundVisible(bool v) {
    visible = v;
    // Hide first, so the picture going out is released before the one coming in is read.
    for (Background* b : allBackgrounds)
        if (!(v && b == currentBackground)) b->gameObject->SetActive(false);
    if (v && currentBackground) currentBackground->gameObject->SetActive(true);
}

std::vector<Background*> BackgroundManager::GetAllLockedBackground(bool includeAllUnlocked) const {
    std::vector<Background*> out;
    for (Background* b : needUnlockBackgrounds) {
        if (b == currentBackground) continue;
        if (!includeAllUnlocked && IsUnlocked(b->data.id)) continue;
        out.push_back(b);
    }
    return out;
}
