/*
 * Turns the pack's world file into one mesh object per country under the map parent.
 * BuildCountries makes the two ground materials, reads the file and loads the atlas, then checks
 * each entry, builds its object on the shared ground and prepares its flag material without
 * showing it. An entry lacking a name, a position or a usable mesh is logged and skipped, and the
 * rest are still built. The result gathers the countries, their joint bounds and an ok flag that
 * is true only when nothing was left out.
 */
#include "game/scene/SceneMap.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/content/TextureAsset.h"

namespace SceneMap {

namespace {

using json = nlohmann::json;

const Color GROUND_NORMAL{0.92f, 0.90f, 0.84f, 1};  // pale sand: reads as land under any flag
const Color GROUND_CHOOSE{1.0f, 0.72f, 0.26f, 1};   // warm amber

// Loads at once, before returning. On failure it logs a warning and returns null, so the caller
// goes on without a texture.
TexturePtr LoadTexture(ContentStore& store, const std::string& key) {
    std::string error;
    auto* asset = store.LoadNow<TextureAsset>(key, &error);
    if (!asset) {
        Debug::LogWarning("Map: " + key + " does not load (" + error + ")");
        return nullptr;
    }
    return asset->texture;
}

// Needs at least n numbers and ignores further ones: with n = 2, [3, 4, 5] gives 3 and 4. On
// false, out may be partly written.
bool ReadVec(const json& a, size_t n, float* out) {
    if (!a.is_array() || a.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!a[i].is_number()) return false;
        out[i] = a[i].get<float>();
    }
    return true;
}

// The mesh of one country; null (and why) when the entry is malformed.
MeshPtr ReadMesh(const json& m, const std::string& name, std::string& why) {
    // field returns a reference, so the empty array it gives for a missing key has to outlive the
    // call.
    static const json none = json::array();
    auto field = [&](const char* key) -> const json& { return m.is_object() && m.contains(key) ? m[key] : none; };
    const json &v = field("vertices"), &uv = field("uv"), &t = field("triangles");
    // The numbers lie flat: a square needs 8 in vertices, 8 or none in uv, and 6 in triangles for
    // its two triangles.
    if (!v.is_array() || !uv.is_array() || !t.is_array() || v.size() % 2 || (!uv.empty() && uv.size() != v.size()) || t.size() % 3) {
        why = "malformed mesh";
        return nullptr;
    }
    auto mesh = Mesh::Create();
    mesh->name = name;
    const size_t n = v.size() / 2;
    mesh->vertices.resize(n);
    // get throws on a string or null; BuildCountries catches that and leaves the country out.
    for (size_t i = 0; i < n; ++i) mesh->vertices[i] = {v[2 * i].get<float>(), v[2 * i + 1].get<float>(), 0};
    if (!uv.empty()) {
        mesh->uv.resize(n);
        for (size_t i = 0; i < n; ++i) mesh->uv[i] = {uv[2 * i].get<float>(), uv[2 * i + 1].get<float>()};
    }
    mesh->triangles.resize(t.size());
    for (size_t i = 0; i < t.size(); ++i) mesh->triangles[i] = t[i].get<uint32_t>();
    if (!mesh->IsValid()) {
        why = "triangles index past the vertices";
        return nullptr;
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

Countries BuildCountries(Transform* mapParent, ContentStore& store, int layer) {
    Countries out;
    // Made before any early return, so both ground materials exist even when no country does.
    out.groundNormal = Material::Create(nullptr, GROUND_NORMAL);
    out.groundNormal->name = "Ground Normal";
    out.groundChoose = Material::Create(nullptr, GROUND_CHOOSE);
    out.groundChoose->name = "Ground Choose";
    if (!mapParent) {
        Debug::LogError("Map: no map parent to build the countries under");
        return out;
    }

    const std::filesystem::path file = std::filesystem::path(store.root()) / WORLD_FILE;
    json doc;
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Parsing without exceptions gives a discarded value on bad JSON, and a file that did not
        // open gives null. Neither is an object, so the check below handles both.
        doc = in ? json::parse(text.str(), nullptr, false) : json();
    }
    if (!doc.is_object() || !doc.contains("countries") || !doc["countries"].is_array()) {
        Debug::LogError("Map: cannot read " + file.string() + " (build the content pack, or point --pack at one)");
        return out;
    }
    if (doc.contains("atlas") && doc["atlas"].is_string()) out.flagAtlas = LoadTexture(store, doc["atlas"].get<std::string>());
    if (!out.flagAtlas) Debug::LogWarning("Map: no flag atlas; each flag loads its own picture");

    bool whole = true;
    bool first = true;
    for (const json& c : doc["countries"]) {
        const std::string name = c.value("name", "");
        std::string why;
        float pos[3] = {0, 0, 0};
        MeshPtr mesh;
        if (name.empty()) why = "no name";
        else if (!ReadVec(c.value("position", json()), 2, pos)) why = "no position";
        else if (!c.contains("mesh")) why = "no mesh";
        else {
            try {
                mesh = ReadMesh(c["mesh"], name, why);
            } catch (const json::exception&) {
                why = "mesh values that are no numbers";
            }
        }
        if (!mesh) {
            Debug::LogError("Map: country \"" + name + "\" in " + file.string() + " is left out: " + why);
            whole = false;
            continue;
        }

        MapCountry mc;
        mc.name = name;
        mc.id = c.value("id", "");
        mc.level = c.contains("level") && c["level"].is_string() ? c["level"].get<std::string>() : "";
        mc.sizeCountry = c.contains("sizeCountry") && c["sizeCountry"].is_number() ? c["sizeCountry"].get<float>() : 0;
        if (const json& land = c.value("mainland", json::object()); land.is_object() && land.value("sizeCountry", json()).is_number())
            mc.mainlandSize = land["sizeCountry"].get<float>();
        mc.object = GameObject::Create(name, mapParent);
        mc.object->layer = layer;
        mc.object->transform->SetLocalPosition({pos[0], pos[1], 0});
        mc.object->AddComponent<MeshFilter>()->mesh = mesh;
        mc.renderer = mc.object->AddComponent<MeshRenderer>();
        mc.renderer->sortingOrder = COUNTRY_SORTING_ORDER;
        mc.renderer->disjoint = true;
        mc.renderer->SetSharedMaterial(out.groundNormal);

        // The flag: its rect of the atlas, else its own picture, else plain ground under its name.
        const json& m = c.value("material", json::object());
        const bool hasPicture = m.contains("texture") && m["texture"].is_string();
        if (hasPicture) mc.picture = m["texture"].get<std::string>();
        float rect[4];
        if (hasPicture && out.flagAtlas && ReadVec(m.value("atlas", json()), 4, rect)) {
            mc.flag = Material::Create(out.flagAtlas);
            // The rect holds two corners, so the scale is their difference: [0.25, 0.5, 0.5, 0.75]
            // gives offset (0.25, 0.5) and scale (0.25, 0.25), and a uv of (1, 1) lands on (0.5,
            // 0.75).
            mc.flag->mainTextureOffset = {rect[0], rect[1]};
            mc.flag->mainTextureScale = {rect[2] - rect[0], rect[3] - rect[1]};
        } else if (hasPicture) {
            // Reached when there is no atlas or the entry has no readable rect in it.
            mc.flag = Material::Create(LoadTexture(store, m["texture"].get<std::string>()));
        } else {
            mc.flag = Material::Create(nullptr, GROUND_NORMAL);
        }
        mc.flag->name = name;  // the flag material's name is the country's, whatever the file says

        // Read after the position and the mesh are set, since the box depends on both.
        Bounds b = mc.renderer->bounds();
        // The first box replaces the default one, so the total covers the countries and nothing
        // else.
        if (first) out.bounds = b;
        else {
            out.bounds.Encapsulate(b.min());
            out.bounds.Encapsulate(b.max());
        }
        first = false;
        out.countries.push_back(std::move(mc));
    }
    // One skipped entry in 200 leaves 199 countries in place but ok false; an empty list is not ok
    // either.
    out.ok = whole && !out.countries.empty();
    Debug::Log("Map: " + std::to_string(out.countries.size()) + " countries");
    return out;
}

}  // namespace SceneMap
