/*
 * Builds the table of countries from the children of the map parent, paints the finished ones and
 * answers lookups by name. Registration runs from Start when no loader is pending, otherwise from
 * EnsureCountries, which runs the loader first. Both lookups go through EnsureCountries, so a
 * pending load completes before the table is read.
 */
#include "game/map/world/MapManager.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/gameplay/CountryName.h"
#include "game/map/world/Country.h"
#include "game/map/world/MapCamera.h"
#include "game/map/world/PlaneMovement.h"

void MapManager::Awake() {
    if (Instance) Debug::LogError("Only one InputManager allow to exist");
    Instance = this;
}

void MapManager::Start() {
    // `registered` is already true when a lookup forced the load before Start, which keeps the
    // table from being built and painted twice.
    if (!countriesReady() || registered) return;  // EnsureCountries registers them when they come
    InitCountries();
    LoadMap();
    registered = true;
}

void MapManager::EnsureCountries() {
    if (countriesReady()) return;
    // Emptied before the call because LoadMap below reaches EnsureCountries again through
    // GetCountry; the nested call must find no loader and return at once.
    auto load = std::move(loadCountries);
    loadCountries = nullptr;
    load();
    InitCountries();
    LoadMap();
    registered = true;
}

void MapManager::OnDestroy() {
    // A newer manager may have taken Instance over in its Awake; its pointer must survive this
    // one's end.
    if (Instance == this) Instance = nullptr;
}

void MapManager::OnCloned(const CloneMap& map) {
    map.RemapInPlace(mapCamera);
    map.RemapInPlace(planeMovement);
    map.RemapInPlace(mapParent);
    dicCountry.clear();  // rebuilt by the copy's own start
    loadCountries = nullptr;  // the original's load puts the original's countries in place
    registered = false;
}

void MapManager::InitCountries() {
    dicCountry.clear();
    if (!mapParent) {
        Debug::LogError("MapManager: no map parent set");
        return;
    }
    for (int i = 0; i < mapParent->childCount(); ++i) {
        GameObject* child = mapParent->GetChild(i)->gameObject;
        std::string key = CountryName::ToUpper(child->name);
        Country* country = child->GetComponent<Country>();
        if (!country) country = child->AddComponent<Country>();
        // The first child keeps the key; a later duplicate has its Country component but cannot be
        // found by name.
        if (dicCountry.contains(key)) {
            Debug::LogError("dupplicate country name " + key);
            continue;
        }
        dicCountry.emplace(key, Handle<Country>(country));
    }
}

void MapManager::LoadMap() {
    UserData* data = GameSystem::userdata.get();
    if (!data || !data->countryLib) return;
    for (const auto& [name, state] : *data->countryLib) {
        // Looked up before the state is tested, so an unknown name is logged even when unfinished.
        Country* country = GetCountry(name);
        if (state == LevelState::Finish && country) country->ChangeMaterialFlag();
    }
}

Country* MapManager::GetCountry(const std::string& name) {
    EnsureCountries();
    std::string key = CountryName::ToUpper(name);
    auto it = dicCountry.find(key);
    if (it == dicCountry.end() || !it->second) {
        Debug::LogError("missing country with key = " + key);
        return nullptr;
    }
    return it->second.Get();
}

void MapManager::SetPosition(const std::string& name) {
    EnsureCountries();
    auto it = dicCountry.find(name);
    if (it == dicCountry.end() || !it->second) {
        Debug::LogError("not found country " + name);
        return;
    }
    Vector3 at = it->second->transform()->position();
    if (mapCamera) mapCamera->SetPosition(it->second->transform());
    if (planeMovement) {
        Transform* plane = planeMovement->transform();
        // Only x and y follow the country: one at (3, 5, 0) puts a plane at depth -2 at (3, 5,
        // -2).
        plane->SetPosition({at.x, at.y, plane->position().z});
    }
}
