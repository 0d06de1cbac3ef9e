/*
 * Turns the pack's world file into one GameObject per country, in two stages. ReadMap parses the
 * file, decodes the flag atlas and builds the meshes without touching the store or the scene, so
 * it is not tied to the store's main thread. It collects its problems in MapData instead of
 * logging them. BuildCountries then logs those, creates the objects and materials under the map
 * parent and adds up their bounds. A bad country is dropped and the rest are still built, but the
 * result is then not marked ok.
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
#include "engine/render/TextureResidency.h"
#include "game/content/TextureAsset.h"

namespace SceneMap {

namespace {

using json = nlohmann::json;

const Color GROUND_NORMAL{0.92f, 0.90f, 0.84f, 1};  // pale sand: reads as land under any flag
const Color GROUND_CHOOSE{1.0f, 0.72f, 0.26f, 1};   // warm amber

// A failed load is a warning and a null texture; BuildCountries passes that null on, so the
// country still gets a flag material, just without a picture.
TexturePtr LoadTexture(ContentStore& store, const std::string& key) {
    std::string error;
    auto* asset = store.LoadNow<TextureAsset>(key, &error);
    if (!asset) {
        Debug::LogWarning("Map: " + key + " does not load (" + error + ")");
        return nullptr;
    }
    return asset->texture;
}

// The atlas straight from the pack folder, without the store (which is main-thread only).
TexturePtr DecodeAtlas(const std::filesystem::path& root, const std::string& key, std::string& error) {
    std::ifstream in(root / key, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // A file that failed to open has already set the stream's fail state, so testing after the
    // copy is enough. An empty file passes this test and is left for Decode to judge.
    if (!in) {
        error = key + ": no such file in " + root.string();
        return nullptr;
    }
    const std::string text = bytes.str();
    return TextureAsset::Decode(text, key, &error);
}

// Longer arrays are accepted and the extra values ignored. On failure out may be half written: [1,
// "x"] stores the 1 and then returns false, so callers must not use out unless this returned true.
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
    // Stands in for a missing field, which therefore reads as an empty array. It is static because
    // the lambda returns a reference to it. The contains test has to come first, since indexing a
    // const json object with an absent key is undefined.
    static const json none = json::array();
    auto field = [&](const char* key) -> const json& { return m.is_object() && m.contains(key) ? m[key] : none; };
    const json &v = field("vertices"), &uv = field("uv"), &t = field("triangles");
    // Vertices and uv are flat x, y pairs and triangles are flat index triples. A quad has 8
    // vertex numbers, 8 uv numbers or none, and 6 indices.
    if (!v.is_array() || !uv.is_array() || !t.is_array() || v.size() % 2 || (!uv.empty() && uv.size() != v.size()) || t.size() % 3) {
        why = "malformed mesh";
        return nullptr;
    }
    auto mesh = Mesh::Create();
    mesh->name = name;
    const size_t n = v.size() / 2;
    mesh->vertices.resize(n);
    // get throws when an element is not a number, such as a string; ReadMap catches that and drops
    // the country.
    for (size_t i = 0; i < n; ++i) mesh->vertices[i] = {v[2 * i].get<float>(), v[2 * i + 1].get<float>(), 0};
    if (!uv.empty()) {
        mesh->uv.resize(n);
        for (size_t i = 0; i < n; ++i) mesh->uv[i] = {uv[2 * i].get<float>(), uv[2 * i + 1].get<float>()};
    }
    mesh->triangles.resize(t.size());
    for (size_t i = 0; i < t.size(); ++i) mesh->triangles[i] = t[i].get<uint32_t>();
    // Checked before the bounds are computed and before anything else sees the mesh, so a country
    // with bad indices is rejected here rather than when it is drawn.
    if (!mesh->IsValid()) {
        why = "triangles index past the vertices";
        return nullptr;
    }
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

MapData ReadMap(const std::string& packRoot) {
    MapData out;
    const std::filesystem::path root(packRoot);
    const std::filesystem::path file = root / WORLD_FILE;
    out.file = file.string();
    json doc;
    {
        // Parsed from the stream: no copy of its 4 MB of text beside the document.
        std::ifstream in(file, std::ios::binary);
        // Exceptions are off, so bad syntax yields a discarded value, and an unopened file leaves
        // doc null. Neither is an object, so the single check below covers both, along with a
        // missing countries array.
        if (in) doc = json::parse(in, nullptr, false);
    }
    if (!doc.is_object() || !doc.contains("countries") || !doc["countries"].is_array()) {
        out.problems.emplace_back(true, "Map: cannot read " + out.file + " (build the content pack, or point --pack at one)");
        return out;
    }
    out.read = true;
    // The atlas is optional. A failed decode adds a warning with its reason and then the general
    // one below; a file that names no atlas adds just the general one.
    if (doc.contains("atlas") && doc["atlas"].is_string()) {
        const std::string key = doc["atlas"].get<std::string>();
        std::string error;
        out.flagAtlas = DecodeAtlas(root, key, error);
        out.atlasKey = key;
        out.atlasPath = (root / key).string();
        if (!out.flagAtlas) out.problems.emplace_back(false, "Map: " + key + " does not load (" + error + ")");
    }
    if (!out.flagAtlas) out.problems.emplace_back(false, "Map: no flag atlas; each flag loads its own picture");

    for (const json& c : doc["countries"]) {
        CountryData d;
        d.name = c.value("name", "");
        std::string why;
        float pos[3] = {0, 0, 0};
        // The first failing test supplies the reason, and each of them leaves d.mesh null, so the
        // one check after the chain handles every rejection.
        if (d.name.empty()) why = "no name";
        else if (!ReadVec(c.value("position", json()), 2, pos)) why = "no position";
        else if (!c.contains("mesh")) why = "no mesh";
        else {
            try {
                // If this throws, the assignment never happens and d.mesh stays null, which sends
                // the country down the same path as a malformed mesh.
                d.mesh = ReadMesh(c["mesh"], d.name, why);
            } catch (const json::exception&) {
                why = "mesh values that are no numbers";
            }
        }
        if (!d.mesh) {
            out.problems.emplace_back(true, "Map: country \"" + d.name + "\" in " + out.file + " is left out: " + why);
            // Lets the build go on with the other countries while making sure the final result
            // does not report ok.
            out.whole = false;
            continue;
        }
        d.position = {pos[0], pos[1]};
        d.id = c.value("id", "");
        // A level that is no string, or a sizeCountry that is no number, counts as absent: empty
        // text or 0.
        d.level = c.contains("level") && c["level"].is_string() ? c["level"].get<std::string>() : "";
        d.sizeCountry = c.contains("sizeCountry") && c["sizeCountry"].is_number() ? c["sizeCountry"].get<float>() : 0;
        // is_object is tested first because value() throws on any other type. Without a numeric
        // size, mainlandSize keeps its default.
        if (const json& land = c.value("mainland", json::object()); land.is_object() && land.value("sizeCountry", json()).is_number())
            d.mainlandSize = land["sizeCountry"].get<float>();
        const json& m = c.value("material", json::object());
        if (m.contains("texture") && m["texture"].is_string()) d.picture = m["texture"].get<std::string>();
        // The rect counts only beside a picture name. The order also protects the call: if
        // material is not an object, picture is empty and m.value, which would throw, is skipped.
        d.hasAtlasRect = !d.picture.empty() && ReadVec(m.value("atlas", json()), 4, d.atlasRect);
        // The map parent sits at the origin: a country's world position is its local one.
        out.outlines.Add(*d.mesh, d.position);
        // d is moved from here, so the outlines must have read its mesh and position first.
        out.countries.push_back(std::move(d));
    }
    return out;
}

// Takes the data by value because the meshes are moved out of it into the scene; pass a MapData
// that is no longer needed. The two ground materials are made before the early returns, so they
// exist even when no country does.
Countries BuildCountries(MapData data, Transform* mapParent, ContentStore& store, int layer) {
    Countries out;
    out.groundNormal = Material::Create(nullptr, GROUND_NORMAL);
    out.groundNormal->name = "Ground Normal";
    out.groundChoose = Material::Create(nullptr, GROUND_CHOOSE);
    out.groundChoose->name = "Ground Choose";
    if (!mapParent) {
        Debug::LogError("Map: no map parent to build the countries under");
        return out;
    }
    for (const auto& [error, line] : data.problems) {
        if (error) Debug::LogError(line);
        else Debug::LogWarning(line);
    }
    if (!data.read) return out;
    out.flagAtlas = data.flagAtlas;
    if (out.flagAtlas) {
        // Re-readable like the store's pictures: the residency budget may let it go in gameplay.
        out.flagAtlas->SetSource(TextureAsset::FileSource(data.atlasKey, data.atlasPath));
        if (TextureResidency* residency = TextureResidency::Current()) residency->Track(out.flagAtlas);
    }

    bool first = true;
    for (CountryData& d : data.countries) {
        MapCountry mc;
        mc.name = d.name;
        mc.id = d.id;
        mc.level = d.level;
        mc.sizeCountry = d.sizeCountry;
        mc.mainlandSize = d.mainlandSize;
        mc.picture = d.picture;
        mc.object = GameObject::Create(d.name, mapParent);
        mc.object->layer = layer;
        mc.object->transform->SetLocalPosition({d.position.x, d.position.y, 0});
        mc.object->AddComponent<MeshFilter>()->mesh = std::move(d.mesh);
        mc.renderer = mc.object->AddComponent<MeshRenderer>();
        mc.renderer->sortingOrder = COUNTRY_SORTING_ORDER;
        mc.renderer->disjoint = true;
        // All countries share this one material and start as plain ground. The flag material made
        // below is only stored in the MapCountry, not put on the renderer.
        mc.renderer->SetSharedMaterial(out.groundNormal);

        // The flag: its rect of the atlas, else its own picture, else plain ground under its name.
        if (d.hasAtlasRect && out.flagAtlas) {
            mc.flag = Material::Create(out.flagAtlas);
            // The rect holds two opposite corners, so the scale is their difference: 0.25, 0.5,
            // 0.5, 0.75 gives offset (0.25, 0.5) and scale (0.25, 0.25).
            mc.flag->mainTextureOffset = {d.atlasRect[0], d.atlasRect[1]};
            mc.flag->mainTextureScale = {d.atlasRect[2] - d.atlasRect[0], d.atlasRect[3] - d.atlasRect[1]};
        } else if (!d.picture.empty()) {
            // Also reached by a country that has an atlas rect when the atlas itself did not load.
            mc.flag = Material::Create(LoadTexture(store, d.picture));
        } else {
            mc.flag = Material::Create(nullptr, GROUND_NORMAL);
        }
        mc.flag->name = d.name;  // the flag material's name is the country's, whatever the file says

        // Read after the mesh and position are set, as it depends on both. The total starts from
        // the first country's box instead of a default one, which could pull in space no country
        // covers. Boxes spanning x from -2 to 1 and from 0 to 5 add up to -2 to 5.
        Bounds b = mc.renderer->bounds();
        if (first) out.bounds = b;
        else {
            out.bounds.Encapsulate(b.min());
            out.bounds.Encapsulate(b.max());
        }
        first = false;
        out.countries.push_back(std::move(mc));
    }
    // One country left out, or none built, makes this false, though the countries that did build
    // are still returned.
    out.ok = data.whole && !out.countries.empty();
    Debug::Log("Map: " + std::to_string(out.countries.size()) + " countries");
    return out;
}

// Both stages in one call, with the store's root as the pack folder; reading and decoding then
// block the calling thread.
Countries BuildCountries(Transform* mapParent, ContentStore& store, int layer) {
    return BuildCountries(ReadMap(store.root()), mapParent, store, layer);
}

}  // namespace SceneMap
