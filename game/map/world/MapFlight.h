#pragma once
// The scene flow's way into the map (the IFlight service, provided while this component lives):
// the congratulation popup starts the flight through it and hands the next level to the
// new-country popup.
#include <string>

#include "engine/core/Component.h"
#include "game/core/GameSeams.h"

class MapCamera;

class MapFlight : public ComponentT<MapFlight>, public IFlight {
public:
    Handle<MapCamera> mapCamera;  // set in the scene

    void StartFlying(const std::string& countryLeft, const std::string& countryNext) override;
    // To the popup held by the session controller's popupVisitNewCountry.
    void SetNextLevel(LevelDrawFlag* nextLevel) override;

    void OnCloned(const CloneMap& map) override;

private:
    Provide<IFlight> provideFlight{this};
};
