/*
 * Turns the record of cached downloads into JSON and back, and prunes entries by where their file
 * lies. Saving writes one object per URL through the item's own to_json. Loading runs the other
 * way: ReadItem fills one item at a time and carries a member path along for its error reports.
 * Both from_json functions reset their target first, so nothing from an earlier load remains.
 */
#include "game/content/download/DownloadedAssetDatabase.h"

#include "game/content/download/DownloadNames.h"
#include "game/core/JsonRead.h"

namespace MossgroveGames {
namespace {
using json = nlohmann::ordered_json;
using namespace JsonRead;

// A text member: a string, or null for the empty text (numbers and booleans read as their text,
// as the save file's salvage reads do).
std::string Text(const json& v, const std::string& path) { return v.is_null() ? std::string() : LenientText(v, path); }

void ReadItem(const json& j, DownloadedAssetItem& item, const std::string& path) {
    RequireObject(j, "DownloadedAssetItem", path);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        std::string p = Member(path, k);
        if (k == "url") {
            item.url = Text(v, p);
        } else if (k == "localPath") {
            item.localPath = Text(v, p);
        } else if (k == "version") {
            item.version = Int32(v, p);
        } else if (k == "dateCreated") {
            std::optional<DateTime> t;
            if (v.is_string()) t = DateTime::ParseIso(v.get_ref<const std::string&>());
            // A null or numeric date fails here, unlike url and localPath, where null reads as
            // empty text.
            if (!t) Fail(v, "DateTime", p);
            item.dateCreated = *t;
        }
    }
}
}  // namespace

std::vector<std::string> DownloadedAssetDatabase::DropEntriesOutside(const std::string& folder) {
    std::vector<std::string> dropped;
    for (auto& [url, item] : assets)
        if (!DownloadNames::IsInsideFolder(item.localPath, folder)) dropped.push_back(url);
    // Erasing waits until the scan is over, since removing entries inside the range loop would
    // change the map being walked.
    for (const std::string& url : dropped) assets.erase(url);
    return dropped;
}

void to_json(json& j, const DownloadedAssetItem& v) {
    j = json::object();
    j["url"] = v.url;
    j["localPath"] = v.localPath;
    j["version"] = v.version;
    // Written in UTC whatever the kind: 17:00 local at +07:00 becomes 10:00:00Z, and an
    // unspecified time keeps its ticks and gains the Z.
    j["dateCreated"] = v.dateCreated.ToUniversalTime().ToIsoString();
}

void from_json(const json& j, DownloadedAssetItem& v) {
    v = DownloadedAssetItem{};
    ReadItem(j, v, "");
}

void to_json(json& j, const DownloadedAssetDatabase& v) {
    j = json::object();
    json assets = json::object();
    // Keys are unique already: append without the object's linear key search.
    auto& members = assets.get_ref<json::object_t&>();
    members.reserve(v.assets.size());
    for (auto& [url, item] : v.assets) members.emplace_back(url, json(item));
    j["assets"] = std::move(assets);
}

void from_json(const json& j, DownloadedAssetDatabase& v) {
    v = DownloadedAssetDatabase{};
    RequireObject(j, "DownloadedAssetDatabase", "");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "assets") continue;
        const json& a = it.value();
        if (a.is_null()) continue;
        RequireObject(a, "Dictionary<String, DownloadedAssetItem>", "assets");
        for (auto e = a.begin(); e != a.end(); ++e) {
            DownloadedAssetItem item;
            ReadItem(e.value(), item, Member("assets", e.key()));
            // The entry's key decides its place in the map; item.url is not compared with it. If a
            // later entry throws, v keeps those stored so far.
            v.assets[e.key()] = std::move(item);
        }
    }
}
}  // namespace MossgroveGames
