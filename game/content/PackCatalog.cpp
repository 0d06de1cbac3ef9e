/*
 * Turns the pack's catalogue text into level lists that the game can load. Read fetches the text
 * and Parse sorts it into levels and level orders; Install then gives the store its addresses and
 * a JSON loader, and Fill builds the manager's lists. Install and Fill work from what Parse left
 * behind, so a successful parse must come first. Parse keeps only those order keys that name a
 * known level, and the later lookups with `at` rely on this.
 */
#include "game/content/PackCatalog.h"

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/content/LoadContext.h"
#include "engine/content/PrefabReader.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/content/AddressableManager.h"

namespace fs = std::filesystem;

namespace {
// Gives paths one spelling so that they can be compared as text: "/pack/a/../x.json" becomes
// "/pack/x.json". Symbolic links are not resolved.
std::string Normal(const fs::path& p) { return fs::absolute(p).lexically_normal().string(); }
}  // namespace

bool PackCatalog::Read(ContentStore& store) {
    std::string error;
    // The cast gives null both for a failed load and for an object that is not text; the message
    // below takes an empty error to mean the second.
    auto* text = dynamic_cast<TextAsset*>(store.LoadNow(FILE_NAME, &error));
    if (!text) {
        Debug::LogError("PackCatalog: cannot read " + std::string(FILE_NAME) + " in " + store.root() + ": " +
                        (error.empty() ? "not a text file" : error) + " (build the content pack, or point --pack at one)");
        return false;
    }
    if (!Parse(text->text, &error)) {
        Debug::LogError("PackCatalog: " + store.root() + "/" + FILE_NAME + ": " + error);
        return false;
    }
    return true;
}

bool PackCatalog::Parse(std::string_view text, std::string* error) {
    // Emptied before any check, so nothing of an earlier catalogue survives a failed parse.
    levelOrders.clear();
    levels.clear();
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    auto lv = doc.find("levels");
    auto orders = doc.find("levelOrders");
    if (lv == doc.end() || !lv->is_object() || orders == doc.end() || !orders->is_array()) {
        if (error) *error = "needs a \"levels\" object and a \"levelOrders\" array";
        return false;
    }
    // Levels are read before the orders, because an order keeps only keys already in `levels`. A
    // level left out here therefore drops out of the orders too, without failing the whole
    // catalogue.
    for (auto& [key, entry] : lv->items()) {
        if (!entry.is_object() || !entry.contains("template") || !entry["template"].is_string()) {
            Debug::LogWarning("PackCatalog: level " + key + " has no template; left out");
            continue;
        }
        PackLevel l;
        l.key = key;
        l.countryName = entry.value("countryName", key);
        l.templatePath = entry["template"].get<std::string>();
        l.flagPath = entry.value("flag", std::string());
        levels[key] = std::move(l);
    }
    for (auto& o : *orders) {
        if (!o.is_object() || !o.contains("levels") || !o["levels"].is_array()) {
            Debug::LogWarning("PackCatalog: a level order without a \"levels\" list; left out");
            continue;
        }
        PackLevelOrder order;
        // The number counts the orders kept so far: if the first is left out and the second has no
        // name, the second becomes "order0".
        order.name = o.value("name", "order" + std::to_string(levelOrders.size()));
        for (auto& k : o["levels"]) {
            if (!k.is_string() || !levels.count(k.get<std::string>())) {
                Debug::LogWarning("PackCatalog: order " + order.name + " names an unknown level " + k.dump() + "; left out");
                continue;
            }
            order.keys.push_back(k.get<std::string>());
        }
        // An order whose keys were all left out is still added, so it keeps its place and later
        // gives an empty level list.
        levelOrders.push_back(std::move(order));
    }
    if (levelOrders.empty()) {
        if (error) *error = "no level order";
        return false;
    }
    return true;
}

void PackCatalog::Install(ContentStore& store) const {
    // Full paths of the template files. The loader below holds its own copy, so it does not depend
    // on this catalogue staying alive.
    std::set<std::string> templates;
    for (auto& [key, l] : levels) {
        templates.insert(Normal(fs::path(store.root()) / l.templatePath));
        store.RegisterAddress(key, l.templatePath);
    }
    // Country names as second addresses; a name that two levels share stays with the first.
    std::set<std::string> taken;
    // All keys are taken before any country name, so a name equal to another level's key cannot
    // redirect that key. If level "a" is named "b" and a level "b" exists, "b" still leads to the
    // latter.
    for (auto& [key, l] : levels) taken.insert(key);
    for (auto& [key, l] : levels)
        if (taken.insert(l.countryName).second) store.RegisterAddress(l.countryName, l.templatePath);

    // The compiler names templates "<key>.json", so their suffix alone does not tell them from the
    // pack's other JSON files: the catalogue's list does.
    store.RegisterLoader(".json", [templates](AssetSource& src, LoadContext& ctx, std::string* error) -> std::unique_ptr<Object> {
        std::string_view bytes;
        if (!src.ReadBytes(bytes, error)) return nullptr;
        // Only a file listed as a template becomes a prefab; an embedded source or other JSON
        // comes back as text.
        if (!src.embedded() && templates.count(Normal(src.path))) return PrefabReader::Parse(bytes, ctx, error);
        return std::make_unique<TextAsset>(std::string(bytes));
    });
}

std::vector<ContentReference> PackCatalog::LevelReferences(size_t order) const {
    std::vector<ContentReference> out;
    // An order past the end gives an empty list, not an error.
    if (order >= levelOrders.size()) return out;
    for (auto& key : levelOrders[order].keys) out.push_back({levels.at(key).templatePath, key});
    return out;
}

std::vector<ContentReference> PackCatalog::FlagReferences(size_t order) const {
    std::vector<ContentReference> out;
    if (order >= levelOrders.size()) return out;
    // A level without a flag still gets an entry, with an empty path, so that index i means the
    // same level as in LevelReferences.
    for (auto& key : levelOrders[order].keys) out.push_back({levels.at(key).flagPath, key});
    return out;
}

void PackCatalog::Fill(AddressableManager& manager) const {
    Transform* parent = manager.gameObject->transform;
    manager.levelProperties.clear();
    for (size_t i = 0; i < levelOrders.size(); ++i) {
        // The lists are children of the manager's object, so they stay with it when it is kept
        // across scenes.
        GameObject* g = GameObject::Create(levelOrders[i].name, parent);
        auto* list = g->AddComponent<AddresableProperty>();
        list->assetReferents = LevelReferences(i);
        // Added in the same key order as the references, so AssetName(i) names the country of
        // level i; LoadLevelOrNext relies on this for `passOver`.
        for (auto& key : levelOrders[i].keys) list->assetNames.push_back(levels.at(key).countryName);
        manager.levelProperties.push_back(list);
    }
    GameObject* custom = GameObject::Create("CustomObjects", parent);
    // Left without entries: loads by index are refused, while loads by key still work, since they
    // read from the whole store.
    manager.customObjectProperty = custom->AddComponent<AddresableProperty>();
}
