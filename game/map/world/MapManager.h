#pragma once
// The world map's registry of countries, keyed by upper-case name, and the painting of the
// countries the player has finished when the map starts.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

class Country;
class MapCamera;
class PlaneMovement;
class Transform;

class MapManager : public ComponentT<MapManager> {
public:
    static inline MapManager* Instance = nullptr;  // the newest map manager

    MaterialPtr groundNormal;  // a country without its flag
    MaterialPtr groundChoose;  // only its colour is used, as the highlight colour
    MapCamera* mapCamera = nullptr;
    PlaneMovement* planeMovement = nullptr;
    Transform* mapParent = nullptr;  // its direct children are the countries
    std::map<std::string, Handle<Country>> dicCountry;  // every key upper case

    const MaterialPtr& GroundNormal() const { return groundNormal; }
    const MaterialPtr& GroundChoose() const { return groundChoose; }

    void InitCountries();
    void LoadMap();
    Country* GetCountry(const std::string& name);  // any case; null (logged) when absent
    void SetPosition(const std::string& name);     // the exact upper-case key

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
