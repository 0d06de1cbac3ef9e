#pragma once
// The world map's registry of countries, keyed by upper-case name, and the painting of the
// countries the player has finished when the map starts.
#include <functional>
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

    // Set by the scene when the countries come after the first frames (loaded in the background):
    // puts them under mapParent. Called once, by EnsureCountries, before anything needs them.
    std::function<void()> loadCountries;

    // The countries in place, registered and the finished ones painted: waits for a load still
    // running. Every reader of the countries calls it; at once when they are there already.
    void EnsureCountries();
    bool countriesReady() const { return !loadCountries; }

    void InitCountries();
    void LoadMap();
    Country* GetCountry(const std::string& name);  // any case; null (logged) when absent
    void SetPosition(const std::string& name);     // the exact upper-case key

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool registered = false;  // InitCountries and LoadMap ran for the countries in place
};
