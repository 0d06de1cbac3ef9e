/*
 * Draws one country slot and starts its level when tapped. The page fills in index and the name
 * first, then calls UpdateDisplay, which works out the tint and the marks from them. A tap on a
 * drawn or current level plays at once, while a tap on another level goes through a rewarded
 * advert before PlayLevel.
 */
#include "game/progression/levelselect/ButtonSelectLevel.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/gameplay/CountryName.h"
#include "game/gameplay/GameManager.h"
#include "game/progression/levelselect/PopupSelectLevel.h"
#include "game/services/IAds.h"

void ButtonSelectLevel::OnCloned(const CloneMap& map) {
    map.RemapInPlace(popupSelectLevel);
    map.RemapInPlace(imgDemo);
    map.RemapInPlace(txtName);
    map.RemapInPlace(imgTick);
    map.RemapInPlace(imgAds);
}

// Looks the shown name up in upper case, the form of the countryLib keys. With no record, library
// or name text the country counts as not drawn.
bool ButtonSelectLevel::CanShow() const {
    UserData* data = GameSystem::userdata.get();
    if (!data || !data->countryLib || !txtName) return false;
    return data->countryLib->contains(CountryName::ToUpper(txtName->text()));
}

bool ButtonSelectLevel::IsCurrentLevel() const { return index == PopupSelectLevel::CurrentLevelInCatalogue(); }

void ButtonSelectLevel::UpdateDisplay() {
    bool drawn = CanShow();
    bool current = IsCurrentLevel();
    if (imgDemo) imgDemo->color = drawn ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1);
    // At most one mark shows: the tick on a drawn level, the advert badge on one not drawn, and
    // neither on the current level, which can be replayed without an advert.
    if (imgTick) imgTick->gameObject->SetActive(drawn && !current);
    if (imgAds) imgAds->gameObject->SetActive(!drawn && !current);
}

void ButtonSelectLevel::OnClick() {
    if (CanShow() || IsCurrentLevel()) {
        PlayLevel();
        return;
    }
    // The slot can be destroyed while the advert runs, so the callback holds a handle.
    Handle<ButtonSelectLevel> self(this);
    Service<IAds>::Get().ShowRewardedAds(
        [self] {
            if (self) self->PlayLevel();
        },
        PLACEMENT);
}

// maxLevel is left alone: choosing a level here is not progress.
void ButtonSelectLevel::PlayLevel() {
    if (UserData* data = GameSystem::userdata.get()) {
        data->level = index;
        GameSystem::SaveUserDataToLocal();
    }
    if (GameManager::Instance) GameManager::Instance->LoadLevelAndStartGame(index);
    else Debug::LogWarning("ButtonSelectLevel: no session controller to start level " + std::to_string(index));
    if (popupSelectLevel) popupSelectLevel->Close();
}
