#pragma once
// The pack's catalog.json, as the content compiler writes it (docs/content-pack.md): the level
// orders, each a list of level keys, and per level its country, template and flag picture.
// Install() teaches the content store the level addresses and that the templates are prefabs;
// Fill() gives the catalogue one level list per order.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentReference.h"

class AddressableManager;
class ContentStore;

struct PackLevel {
    std::string key;          // "FR"
    std::string countryName;  // "France": the template's object name
    std::string templatePath;  // pack-relative: "levels/FR.json"
    std::string flagPath;      // pack-relative: "levels/FR/flag.png"
};

struct PackLevelOrder {
    std::string name;               // "curated", "tour"
    std::vector<std::string> keys;  // level keys in play order
};

class PackCatalog {
public:
    static constexpr const char* FILE_NAME = "catalog.json";

    std::vector<PackLevelOrder> levelOrders;
    std::map<std::string, PackLevel> levels;  // by key

    // catalog.json from the store's pack folder. False, with an error line, when it is missing
    // or damaged; an order naming an unknown level keeps its other levels (with a warning).
    bool Read(ContentStore& store);
    bool Parse(std::string_view text, std::string* error);

    // Address keys: each level's key and its country name lead to its template. Template files
    // load as prefabs; every other .json file stays text.
    void Install(ContentStore& store) const;

    std::vector<ContentReference> LevelReferences(size_t order) const;  // sub-object name: the key
    std::vector<ContentReference> FlagReferences(size_t order) const;
    // Under the manager's object: one child "<order name>" per level order with its level list,
    // in catalogue order, and an empty "CustomObjects" list.
    void Fill(AddressableManager& manager) const;
};
