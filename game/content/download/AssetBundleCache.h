#pragma once
// A small versioned cache of downloaded bundles in the data folder:
//   <data>/bundles/<key of the URL>/v<version>.bundle
// The key is the first 32 hex digits of the URL's SHA-256, so no URL can name a path. One
// version a URL is kept: storing a version removes the others. Files are written to a temporary
// name and renamed when complete, so a cached bundle is always whole.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "game/content/download/WebRequest.h"

namespace MossgroveGames {
// A request through the cache: a local load of the cached copy when there is one, else the URL.
struct BundleRequest {
    std::string url;  // as asked for (escaped)
    int version = 0;
    bool fromCache = false;
    std::unique_ptr<WebRequest> request;

    // Once done without an error: keeps a downloaded bundle in the cache. A failed write is
    // logged; the bytes stay in the request either way.
    void StoreIfDownloaded();
};

class AssetBundleCache {
public:
    static constexpr const char* FOLDER = "bundles";

    // Prepares the cache folder on the first call. Ready once that was tried: when the folder
    // cannot be made, requests still run, and storing them fails with a log line.
    static bool ready();
    static std::unique_ptr<BundleRequest> GetAssetBundle(const std::string& url, int version);

    static std::string Folder();  // full path
    static std::string PathOf(const std::string& url, int version);
    static bool IsCached(const std::string& url, int version);
    // Empty on success, else what went wrong.
    static std::string Store(const std::string& url, int version, std::span<const uint8_t> bytes);
    // Removes the cached copy of that version. Empty on success, else why not
    // ("not cached", or the file system's reason).
    static std::string Delete(const std::string& url, int version);

private:
    static std::string Key(const std::string& url);
};
}  // namespace MossgroveGames
