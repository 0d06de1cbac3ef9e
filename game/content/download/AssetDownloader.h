#pragma once
// Downloads files from web addresses and keeps them between runs, versioned per URL, with
// progress reports and an inactivity time-out. Three kinds of download:
//   DownloadAndCacheAsset        stored in <data>/downloads and recorded in the database file
//   DownloadAndCacheAssetBundle  through the versioned bundle cache (AssetBundleCache)
//   DownloadAsset                a plain download, not kept
// Each runs as a routine on the component (any number at once); the transfers themselves run on
// the download thread, and every callback runs on the main thread, from the routine.
//
//   AssetDownloader::Instance()->DownloadAndCacheAsset(url, 3, onProgress, onFail,
//       [](const WebRequest& r) { use r.data(); }, false, 10.0f);
//
// The time-out is a time without progress (no new body bytes) on the real clock, not a limit on
// the whole download: a slow but steady transfer never times out.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/content/download/DownloadedAssetDatabase.h"
#include "game/content/download/WebRequest.h"

namespace MossgroveGames {
class AssetDownloader : public ComponentT<AssetDownloader> {
public:
    using ProgressCallback = std::function<void(float)>;  // 0..1
    using FailCallback = std::function<void(const std::string&)>;
    using FinishedCallback = std::function<void(const WebRequest&)>;

    static constexpr const char* DB_FILE = "9387063807188417996014";  // in the data folder
    static constexpr const char* DOWNLOAD_FOLDER = "downloads";       // in the data folder
    static constexpr float waitWhenCheckProgress = 0.1f;              // seconds between checks, unscaled
    static constexpr float DEFAULT_TIMEOUT = 30.0f;                   // seconds without progress

    // The database password, a setting; the shipped value by default. Never logged.
    static inline std::string databasePassword = "qvx8147";
    static inline DownloadedAssetDatabase db;
    static inline bool isInitialized = false;
    // Seconds on a real clock for the time-out; null: the steady clock. Tests may replace it.
    static inline std::function<double()> realtimeClock;

    // The component; made on an object "AssetDownloader" kept across scene loads when there is none.
    static AssetDownloader* Instance();
    // Loads the database once; a missing or unreadable file (wrong password included) gives an
    // empty one. Entries whose file lies outside the download folder are dropped with a warning.
    static void Initialize();
    // Forgets the loaded database, as a restart would: the next use reads the file again.
    static void Unload();
    static std::string DownloadFolder();  // full path

    Coroutine DownloadAndCacheAsset(std::string url, int version, ProgressCallback progress, FailCallback fail,
                                    FinishedCallback finished, bool hideRealFileName = false,
                                    float timeout = DEFAULT_TIMEOUT);
    Coroutine DownloadAndCacheAssetBundle(std::string url, int version, ProgressCallback progress, FailCallback fail,
                                          FinishedCallback finished, float timeout = DEFAULT_TIMEOUT);
    Coroutine DownloadAsset(std::string url, ProgressCallback progress, FailCallback fail, FinishedCallback finished,
                            float timeout = DEFAULT_TIMEOUT);
    // Deletes the recorded file of the URL and drops its entry; the database file follows at the
    // next successful download.
    void RemoveAsset(const std::string& url);
    // Removes the cached bundle of that URL and version; logs "Deleted : <url>", or the warning
    // "Error in delete file : <url>\t Error: <reason>".
    Coroutine DeleteCachedAsset(std::string url, int version);

    static std::string ExtractFileNameFromURL(const std::string& url);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline AssetDownloader* instance = nullptr;
};
}  // namespace MossgroveGames
