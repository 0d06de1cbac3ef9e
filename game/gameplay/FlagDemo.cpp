/*
 * Each time the object is enabled, copies the live level's flag sprite into the image; without
 * image or level, nothing changes.
 */
#include "game/gameplay/FlagDemo.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"

void FlagDemo::OnEnable() {
    if (!image) image = GetComponent<Image>();
    GameManager* gm = GameManager::Instance;
    if (!image || !gm || !gm->currentLevel()) return;
    image->sprite = gm->currentLevel()->countryData.flag;
}
