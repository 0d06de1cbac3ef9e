/*
 * Keeps downloaded bundles on disk and decides whether a request reads that copy or the network.
 * GetAssetBundle picks the source and builds the request but doesn't send it; the caller sends it,
 * polls it, then calls StoreIfDownloaded, which hands the bytes to Store. No index is held in
 * memory: PathOf derives the place from URL and version, so lookup, storing and deletion agree as
 * long as they get the same URL string.
 */
#include "game/content/download/AssetBundleCache.h"

#include <mbedtls/sha256.h>
#include <mbedtls/version.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Debug.h"
#include "game/content/download/DownloadNames.h"
#include "game/core/FileUtilities.h"

namespace MossgroveGames {
namespace fs = std::filesystem;

void BundleRequest::StoreIfDownloaded() {
    // A cached copy is skipped, since its bytes came from the very file Store would write. The
    // done test comes before error(), which is also empty while a transfer is still running.
    if (fromCache || !request || !request->isDone() || !request->error().empty()) return;
    std::string err = AssetBundleCache::Store(url, version, request->data());
    if (!err.empty()) Debug::LogWarning("Cannot cache bundle " + url + ": " + err);
}

std::string AssetBundleCache::Folder() { return Application::persistentDataPath() + "/" + FOLDER; }

bool AssetBundleCache::ready() {
    // The data folder can change between runs of a test; the folder is checked each time.
    std::error_code ec;
    fs::create_directories(Folder(), ec);
    return true;
}

std::string AssetBundleCache::Key(const std::string& url) {
    unsigned char digest[32];
    const unsigned n = sizeof digest;
    const auto* bytes = reinterpret_cast<const unsigned char*>(url.data());
#if MBEDTLS_VERSION_MAJOR >= 3
    mbedtls_sha256(bytes, url.size(), digest, 0);
#else
    mbedtls_sha256_ret(bytes, url.size(), digest, 0);
#endif
    static const char hex[] = "0123456789abcdef";
    std::string key;
    // Each byte gives two digits, high half first: 0xAF adds "a", then "f". Sixteen bytes make the
    // 32-digit folder name; changing the count would orphan existing folders.
    for (unsigned int i = 0; i < 16 && i < n; ++i) {
        key += hex[digest[i] >> 4];
        key += hex[digest[i] & 15];
    }
    return key;
}

std::string AssetBundleCache::PathOf(const std::string& url, int version) {
    return Folder() + "/" + Key(url) + "/v" + std::to_string(version) + ".bundle";
}

bool AssetBundleCache::IsCached(const std::string& url, int version) {
    return FileUtilities::IsFileExist(PathOf(url, version), true);
}

std::unique_ptr<BundleRequest> AssetBundleCache::GetAssetBundle(const std::string& url, int version) {
    auto r = std::make_unique<BundleRequest>();
    r->url = url;
    r->version = version;
    std::string cached = PathOf(url, version);
    r->fromCache = FileUtilities::IsFileExist(cached, true);
    r->request = WebRequest::Get(r->fromCache ? DownloadNames::FileURL(cached) : url);
    return r;
}

std::string AssetBundleCache::Store(const std::string& url, int version, std::span<const uint8_t> bytes) {
    std::string path = PathOf(url, version);
    fs::path dir = fs::path(path).parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Stopping here or after a failed write leaves the older versions in place.
    if (ec) return ec.message();
    std::string err = AtomicFile::Write(path, bytes);
    if (!err.empty()) return err;
    // Only the newest version of a URL is kept.
    std::string keep = fs::path(path).filename().string();
    // "Newest" means last stored: storing version 2 after version 3 removes v3.bundle.
    for (auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        if (name != keep && name.size() > 7 && name.compare(name.size() - 7, 7, ".bundle") == 0)
            fs::remove(e.path(), ec);
    }
    return "";
}

std::string AssetBundleCache::Delete(const std::string& url, int version) {
    std::string path = PathOf(url, version);
    if (!FileUtilities::IsFileExist(path, true)) return "not cached";
    std::error_code ec;
    // remove returns false without an error when the file is already gone, hence the two reasons.
    if (!fs::remove(path, ec) || ec) return ec ? ec.message() : "not cached";
    fs::remove(fs::path(path).parent_path(), ec);  // only when empty; an error here is harmless
    return "";
}
}  // namespace MossgroveGames
