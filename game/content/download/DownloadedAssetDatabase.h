#pragma once
// The record of cached downloads: one entry per URL, with where its file is, the version the
// caller gave and when it was stored. Stored as
//   {"assets":{URL:{"url":…,"localPath":…,"version":3,"dateCreated":"2024-05-01T10:00:00.5Z"},…}}
// Reading follows the save file's rules: unknown members ignored, missing ones keep their
// defaults, null leaves the map empty, a value of the wrong kind throws JsonRead::Error.
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/DateTime.h"
#include "game/core/OrderedDictionary.h"

namespace MossgroveGames {
struct DownloadedAssetItem {
    std::string url;        // also the entry's key
    std::string localPath;  // full path of the stored file
    int version = 0;        // as the caller gave it
    DateTime dateCreated;   // UTC

    bool operator==(const DownloadedAssetItem&) const = default;
};

struct DownloadedAssetDatabase {
    OrderedDictionary<std::string, DownloadedAssetItem> assets;

    const DownloadedAssetItem* Find(const std::string& url) const {
        auto it = assets.find(url);
        return it == assets.end() ? nullptr : &it->second;
    }
    // Drops every entry whose file would lie outside `folder` (see DownloadNames::IsInsideFolder);
    // returns the URLs dropped, so the caller can say so.
    std::vector<std::string> DropEntriesOutside(const std::string& folder);

    bool operator==(const DownloadedAssetDatabase&) const = default;
};

void to_json(nlohmann::ordered_json& j, const DownloadedAssetItem& v);
void from_json(const nlohmann::ordered_json& j, DownloadedAssetItem& v);
void to_json(nlohmann::ordered_json& j, const DownloadedAssetDatabase& v);
void from_json(const nlohmann::ordered_json& j, DownloadedAssetDatabase& v);
}  // namespace MossgroveGames
