/*
 * Runs three kinds of download as coroutines that share one wait loop. A public method moves its
 * arguments into a routine, which sends a request, polls it through WaitForRequest and then calls
 * fail or finished. For cached assets the static db is searched before the network is tried, and a
 * fresh file is saved and recorded before finished is called. As db is static, all components
 * share it, and Initialize must have loaded it before it is used. Bundles skip db and go through
 * the bundle cache.
 */
#include "game/content/download/AssetDownloader.h"

#include <chrono>
#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/content/download/AssetBundleCache.h"
#include "game/content/download/DownloadNames.h"
#include "game/core/FileUtilities.h"

namespace MossgroveGames {
namespace {
double Now() {
    if (AssetDownloader::realtimeClock) return AssetDownloader::realtimeClock();
    using namespace std::chrono;
    // The steady clock never goes back, so a change of the system time cannot cause or delay a
    // time-out.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Polls the request until it is done. Progress is judged by body bytes, so a transfer whose size
// was never announced still counts as moving. Sets *timedOut (after calling fail) when nothing
// arrived for `timeout` seconds.
Routine WaitForRequest(WebRequest* request, AssetDownloader::ProgressCallback progress,
                       AssetDownloader::FailCallback fail, float timeout, bool* timedOut) {
    // The count starts before the first byte, so a server that never answers times out as well.
    // With a time-out of 10 and the last new byte seen at 42 s, the first check at 52 s or later
    // fails.
    double lastProgressTime = Now();
    uint64_t best = 0;
    // Nothing is reported once the request is done, so progress may stop short of 1; callers must
    // not take it as the sign of completion.
    while (!request->isDone()) {
        if (progress) progress(request->downloadProgress());
        uint64_t bytes = request->downloadedBytes();
        if (bytes > best) {
            best = bytes;
            lastProgressTime = Now();
        }
        if (Now() - lastProgressTime >= timeout) {
            if (fail) fail("Request timed out");
            *timedOut = true;
            co_return;
        }
        co_await WaitForSecondsRealtime(AssetDownloader::waitWhenCheckProgress);
    }
}

// Writes the body under its name in the download folder and records it; a file that cannot be
// written is logged and left unrecorded.
void StoreAndRecord(const std::string& url, int version, bool hideRealFileName, const WebRequest& request) {
    std::string folder = AssetDownloader::DownloadFolder();
    std::string path = folder + "/" + DownloadNames::StoredFileName(url, hideRealFileName);
    if (!DownloadNames::IsInsideFolder(path, folder)) {  // the name rules exclude it; kept as a last guard
        Debug::LogError("Download not stored: its name leaves the download folder: " + url);
        return;
    }
    auto written = FileUtilities::SaveFile(request.data(), path, true);
    if (!written) return;
    auto& db = AssetDownloader::db;
    // Another URL stored under the same name has just lost its file.
    std::vector<std::string> overwritten;
    for (auto& [other, item] : db.assets)
        if (other != url && item.localPath == *written) overwritten.push_back(other);
    // Erased in a second pass, since erasing inside the loop above would invalidate its iterator.
    // Two URLs that both end in /pic.png share one file when names are not hidden.
    for (const std::string& other : overwritten) db.assets.erase(other);
    db.assets[url] = DownloadedAssetItem{url, *written, version, DateTime::UtcNow()};
    // The whole database is written, so entries erased earlier in memory alone now leave the file
    // too.
    FileUtilities::SerializeObjectToFile(&db, AssetDownloader::DB_FILE, AssetDownloader::databasePassword);
}

// Strings and callbacks are taken by value so that they live in the coroutine frame; references
// could dangle once the starting call has returned.
Routine CachedDownload(std::string url, int version, AssetDownloader::ProgressCallback progress,
                       AssetDownloader::FailCallback fail, AssetDownloader::FinishedCallback finished,
                       bool hideRealFileName, float timeout) {
    AssetDownloader::Initialize();
    auto& db = AssetDownloader::db;
    std::string requestUrl = url;
    bool localLoad = false;
    if (const DownloadedAssetItem* entry = db.Find(url)) {
        // Versions are compared for equality only. With version 2 recorded, asking for 3 or for 1
        // deletes the old file before the transfer starts, so a failed download then leaves no
        // copy.
        if (entry->version == version) {
            if (FileUtilities::IsFileExist(entry->localPath, true)) {
                requestUrl = DownloadNames::FileURL(entry->localPath);
                localLoad = true;
            } else {
                db.assets.erase(url);
            }
        } else {
            FileUtilities::DeleteFile(entry->localPath, true);
            db.assets.erase(url);
        }
    }

    auto request = WebRequest::Get(requestUrl);
    request->SendWebRequest();
    bool timedOut = false;
    co_await WaitForRequest(request.get(), progress, fail, timeout, &timedOut);
    // WaitForRequest has already called fail, and the request is not done, so its result must not
    // be read.
    if (timedOut) co_return;
    if (!request->error().empty()) {
        std::string error = request->error();
        Debug::LogError("Download error: " + error);
        if (fail) fail(error);
        co_return;
    }
    // Without a finished callback the body is neither stored nor recorded.
    if (!finished) co_return;
    if (!localLoad) StoreAndRecord(url, version, hideRealFileName, *request);
    finished(*request);
}

Routine BundleDownload(std::string url, int version, AssetDownloader::ProgressCallback progress,
                       AssetDownloader::FailCallback fail, AssetDownloader::FinishedCallback finished, float timeout) {
    while (!AssetBundleCache::ready()) co_await NextFrame();
    // The cache is keyed by the escaped URL, and DeleteBundle escapes in the same way; if only one
    // of them did, a URL with a space would be stored under one key and deleted under another.
    auto bundle = AssetBundleCache::GetAssetBundle(DownloadNames::EscapeURL(url), version);
    bundle->request->SendWebRequest();
    bool timedOut = false;
    co_await WaitForRequest(bundle->request.get(), progress, fail, timeout, &timedOut);
    if (timedOut) co_return;
    if (!bundle->request->error().empty()) {
        if (fail) fail(bundle->request->error());
        co_return;
    }
    // This comes before finished, so the callback can already find the bundle in the cache; a
    // failed write does not keep finished from running.
    bundle->StoreIfDownloaded();
    if (finished) finished(*bundle->request);
}

Routine PlainDownload(std::string url, AssetDownloader::ProgressCallback progress, AssetDownloader::FailCallback fail,
                      AssetDownloader::FinishedCallback finished, float timeout) {
    auto request = WebRequest::Get(url);
    request->SendWebRequest();
    bool timedOut = false;
    co_await WaitForRequest(request.get(), progress, fail, timeout, &timedOut);
    if (timedOut) co_return;
    if (!request->error().empty()) {
        if (fail) fail(request->error());
        co_return;
    }
    if (finished) finished(*request);
}

Routine DeleteBundle(std::string url, int version) {
    while (!AssetBundleCache::ready()) co_await NextFrame();
    std::string error = AssetBundleCache::Delete(DownloadNames::EscapeURL(url), version);
    if (error.empty())
        Debug::Log("Deleted : " + url);
    else
        Debug::LogWarning("Error in delete file : " + url + "\t" + " Error: " + error);
}
}  // namespace

AssetDownloader* AssetDownloader::Instance() {
    if (instance) return instance;
    GameObject* go = GameObject::Create("AssetDownloader");
    DontDestroyOnLoad(go);
    auto* c = go->AddComponent<AssetDownloader>();
    instance = c;  // also when the object is inactive and Awake has not run
    return c;
}

void AssetDownloader::Awake() {
    // The first component to wake keeps the place; a later one does not replace it.
    if (!instance) instance = this;
}

void AssetDownloader::OnDestroy() {
    // The destruction of a second component must not clear the pointer to the one in use.
    if (instance == this) instance = nullptr;
}

std::string AssetDownloader::DownloadFolder() { return Application::persistentDataPath() + "/" + DOWNLOAD_FOLDER; }

// Set databasePassword before the first use, as the file is read once. After a failed read the
// empty database counts as loaded: there is no retry until Unload, and the next recorded download
// writes over the file.
void AssetDownloader::Initialize() {
    if (isInitialized) return;
    std::optional<DownloadedAssetDatabase> loaded;
    try {
        loaded = FileUtilities::DeserializeObjectFromFile<DownloadedAssetDatabase>(DB_FILE, databasePassword);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Cannot read ") + DB_FILE + ": " + e.what());
    }
    db = loaded ? std::move(*loaded) : DownloadedAssetDatabase{};
    // Recorded paths are later opened and deleted, so an entry pointing elsewhere could remove a
    // file that is no download.
    for (const std::string& url : db.DropEntriesOutside(DownloadFolder()))
        Debug::LogWarning("Ignoring the downloaded asset of " + url + ": its file lies outside " + DownloadFolder());
    isInitialized = true;
}

void AssetDownloader::Unload() {
    // Changes not yet written are lost: an entry dropped by RemoveAsset can come back with the
    // next load, and CachedDownload drops it again when it finds no file.
    db = DownloadedAssetDatabase{};
    isInitialized = false;
}

Coroutine AssetDownloader::DownloadAndCacheAsset(std::string url, int version, ProgressCallback progress,
                                                 FailCallback fail, FinishedCallback finished, bool hideRealFileName,
                                                 float timeout) {
    return StartCoroutine(CachedDownload(std::move(url), version, std::move(progress), std::move(fail),
                                         std::move(finished), hideRealFileName, timeout));
}

Coroutine AssetDownloader::DownloadAndCacheAssetBundle(std::string url, int version, ProgressCallback progress,
                                                       FailCallback fail, FinishedCallback finished, float timeout) {
    return StartCoroutine(
        BundleDownload(std::move(url), version, std::move(progress), std::move(fail), std::move(finished), timeout));
}

Coroutine AssetDownloader::DownloadAsset(std::string url, ProgressCallback progress, FailCallback fail,
                                         FinishedCallback finished, float timeout) {
    return StartCoroutine(PlainDownload(std::move(url), std::move(progress), std::move(fail), std::move(finished), timeout));
}

void AssetDownloader::RemoveAsset(const std::string& url) {
    Initialize();
    const DownloadedAssetItem* entry = db.Find(url);
    if (!entry) return;
    // The file goes first, while the entry can still give its path.
    FileUtilities::DeleteFile(entry->localPath, true);
    db.assets.erase(url);
}

Coroutine AssetDownloader::DeleteCachedAsset(std::string url, int version) {
    return StartCoroutine(DeleteBundle(std::move(url), version));
}

std::string AssetDownloader::ExtractFileNameFromURL(const std::string& url) {
    return DownloadNames::ExtractFileNameFromURL(url);
}
}  // namespace MossgroveGames
