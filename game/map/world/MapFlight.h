#pragma once
// The scene flow's way into the map (FlowLinks::flight): the congratulation popup starts the
// flight through it and hands the next level to the new-country popup.
#include <string>

#include "engine/core/Object.h"
#include "game/progression/flow/FlowLinks.h"

class MapCamera;

class MapFlight : public IFlight {
public:
    explicit MapFlight(MapCamera* camera) : mapCamera(camera) {}

    void StartFlying(const std::string& countryLeft, const std::string& countryNext) override;
    // To the popup held by the session controller's popupVisitNewCountry.
    void SetNextLevel(LevelDrawFlag* nextLevel) override;

private:
    Handle<MapCamera> mapCamera;
};
