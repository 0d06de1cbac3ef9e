/*
 * Passes a flight request on to the map camera and the next level on to the new-country popup.
 * Both targets are looked up at the moment of the call, and when one is absent the request is
 * logged and dropped.
 */
#include "game/map/world/MapFlight.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/GameManager.h"
#include "game/map/visit/PopupVisitNewCountry.h"
#include "game/map/world/MapCamera.h"

void MapFlight::OnCloned(const CloneMap& map) {
    MapCamera* camera = mapCamera.Get();
    // RemapInPlace is given a plain pointer, so the handle is unpacked first and assigned again
    // afterwards.
    map.RemapInPlace(camera);
    mapCamera = camera;
}

void MapFlight::StartFlying(const std::string& countryLeft, const std::string& countryNext) {
    MapCamera* camera = mapCamera.Get();
    if (!camera) {
        Debug::LogError("MapFlight: no map camera for the flight to " + countryNext);
        return;
    }
    camera->StartFlying(countryLeft, countryNext);
}

void MapFlight::SetNextLevel(LevelDrawFlag* nextLevel) {
    GameManager* gm = GameManager::Instance;
    PopupVisitNewCountry* popup =
        gm && gm->popupVisitNewCountry ? gm->popupVisitNewCountry->GetComponent<PopupVisitNewCountry>() : nullptr;
    if (!popup) {
        Debug::LogError("MapFlight: no new-country popup for the next level");
        return;
    }
    popup->SetNextLevel(nextLevel);
}
