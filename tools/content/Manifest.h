#pragma once
// content/manifest.json: the countries that are levels and the level orders.
#include <map>
#include <string>
#include <vector>

#include "content/Util.h"

namespace content {

struct Country {
    std::string key;          // upper-case ISO code, the level's key ("FR")
    std::string countryName;  // as shown; its upper case is the countryLib key and the map name
    std::string flagFile() const;  // flag-icons file name ("fr.svg")
};

struct LevelOrder {
    std::string name;
    std::vector<std::string> keys;  // every level exactly once
};

struct Manifest {
    std::vector<Country> countries;
    std::vector<LevelOrder> levelOrders;
    // Names for map countries that are no level, where the map's own name would not do
    // (two map paths share a name); key: upper-case ISO code.
    std::map<std::string, std::string> mapNames;

    const Country* Find(const std::string& key) const;
};

// Throws ContentError naming the file for unreadable JSON, unknown or repeated keys, and level
// orders that miss or repeat a level.
Manifest LoadManifest(const fs::path& path);

std::string Upper(std::string s);

}  // namespace content
