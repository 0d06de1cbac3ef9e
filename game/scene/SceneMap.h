#pragma once
// The world map's country objects, made from the pack's map/world.json: one child of the map
// parent per country, named by its country name, placed at its centre, with its own mesh, drawn
// with the shared ground material until it gets its flag. Every flag material samples one atlas
// (map/flags.png) through its texture offset and scale, and the country renderers are disjoint
// (countries never overlap), so the whole map draws in two batches: ground and flags.
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/map/world/MapBorders.h"

class ContentStore;
class GameObject;
class MeshRenderer;
class Transform;

namespace SceneMap {

struct MapCountry {
    GameObject* object = nullptr;      // child of the map parent, named `name`
    MeshRenderer* renderer = nullptr;  // drawn with `groundNormal` at first
    MaterialPtr flag;                  // named `name`; the atlas rect of its flag, or plain without a flag
    std::string name;                  // "France"
    std::string id;                    // the map's code, "fr"
    std::string level;                 // the level key, "FR", or empty for map-only countries
    float sizeCountry = 0;             // as the content compiler measured it (bounding-box diagonal)
    std::string picture;               // the flag's full-size picture in the pack, or empty
    float mainlandSize = 0;            // diagonal of its main landmass, which frames it; 0 when the pack has none
};

struct Countries {
    MaterialPtr groundNormal;  // "Ground Normal": a light land colour, no texture, shared
    MaterialPtr groundChoose;  // "Ground Choose": the warm highlight; only its colour is used
    TexturePtr flagAtlas;      // null when the pack has none (flags then load one picture each)
    std::vector<MapCountry> countries;  // in world.json order, which is also child order
    Bounds bounds;                      // of the whole map, world units (map units, y up)
    bool ok = false;                    // false: nothing or only part was built, and it was logged
};

inline constexpr const char* WORLD_FILE = "map/world.json";
inline constexpr int COUNTRY_SORTING_ORDER = 0;

// One country as the pack describes it, before it becomes an object.
struct CountryData {
    std::string name, id, level, picture;  // as in MapCountry
    float sizeCountry = 0, mainlandSize = 0;
    Vector2 position{0, 0};
    MeshPtr mesh;
    bool hasAtlasRect = false;
    float atlasRect[4] = {0, 0, 0, 0};  // u0, v0, u1, v1 of its flag in the atlas
};

// Everything read from the pack for the map, with no object, material or store in it: made off the
// main thread once the first gameplay frame is shown, handed to BuildCountries once ready.
struct MapData {
    std::string file;    // world.json's path, for messages
    bool read = false;   // world.json was read and has its country list
    bool whole = true;   // no country was left out
    std::vector<CountryData> countries;  // in world.json order
    TexturePtr flagAtlas;                // decoded, not uploaded; null without one
    std::string atlasKey, atlasPath;     // where it reads itself back from once let go
    MapBorders::Outlines outlines;       // every country's outline, for the borders
    // What went wrong, logged by BuildCountries on the main thread, so the log reads the same
    // whatever the worker's timing: (true: error, false: warning, message).
    std::vector<std::pair<bool, std::string>> problems;
};

// Reads world.json and its atlas from the pack folder `packRoot`. Safe on any thread.
MapData ReadMap(const std::string& packRoot);

// Builds the countries read under mapParent, each on culling layer `layer`; flags without an atlas
// rect load their own picture through the store (TextureAsset must be registered). Main thread.
Countries BuildCountries(MapData data, Transform* mapParent, ContentStore& store, int layer);
// Both at once, on the main thread.
Countries BuildCountries(Transform* mapParent, ContentStore& store, int layer);

}  // namespace SceneMap
