/*
 * Reads the manifest into countries, level orders and map names, and rejects it at the first rule
 * it breaks. Countries are read first because the orders and the map names are checked against
 * their keys. JSON errors are rethrown as a ContentError that begins with the file's path, so a
 * caller of LoadManifest gets either a complete Manifest or an exception.
 */
#include "content/Manifest.h"

#include <algorithm>
#include <set>

namespace content {

// Changes ASCII letters only; the bytes of other UTF-8 letters pass through, so é and É stay
// different.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

std::string Country::flagFile() const {
    std::string f = key;
    for (char& c : f)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return f + ".svg";
}

const Country* Manifest::Find(const std::string& key) const {
    for (const Country& c : countries)
        if (c.key == key) return &c;
    return nullptr;
}

Manifest LoadManifest(const fs::path& path) {
    std::string name = path.string();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(ReadFile(path));
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(name + ": invalid JSON (" + e.what() + ")");
    }
    Manifest m;
    try {
        std::set<std::string> keys, names;
        for (const auto& c : j.at("countries")) {
            Country country{c.at("iso").get<std::string>(), c.at("countryName").get<std::string>()};
            if (country.key.empty() || Upper(country.key) != country.key)
                throw ContentError(name + ": iso code must be upper case: \"" + country.key + "\"");
            if (!keys.insert(country.key).second) throw ContentError(name + ": country " + country.key + " listed twice");
            // Compared in upper case, so Chad and CHAD clash.
            if (!names.insert(Upper(country.countryName)).second)
                throw ContentError(name + ": country name \"" + country.countryName + "\" used twice");
            m.countries.push_back(country);
        }
        for (const auto& o : j.at("levelOrders")) {
            LevelOrder order{o.at("name").get<std::string>(), o.at("levels").get<std::vector<std::string>>()};
            std::set<std::string> seen;
            for (const std::string& k : order.keys) {
                if (!keys.count(k)) throw ContentError(name + ": level order \"" + order.name + "\" names unknown country " + k);
                if (!seen.insert(k).second) throw ContentError(name + ": level order \"" + order.name + "\" lists " + k + " twice");
            }
            // Unknown and repeated keys have thrown by now, so equal sizes mean equal sets; the
            // loop only finds which key to name.
            if (seen.size() != keys.size())
                for (const Country& c : m.countries)
                    if (!seen.count(c.key)) throw ContentError(name + ": level order \"" + order.name + "\" misses " + c.key);
            m.levelOrders.push_back(order);
        }
        if (j.contains("mapNames"))
            for (auto it = j["mapNames"].begin(); it != j["mapNames"].end(); ++it) {
                // A level's countryName wins on the map, so a second name here would have no
                // effect.
                if (keys.count(it.key())) throw ContentError(name + ": mapNames renames level " + it.key() + "; use its countryName");
                m.mapNames[it.key()] = it.value().get<std::string>();
            }
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(name + ": " + e.what());
    }
    if (m.levelOrders.empty()) throw ContentError(name + ": no level orders");
    return m;
}

}  // namespace content
