/*
 * Drives the downloader against a local HTTP server and checks two ways of loading: bundles kept
 * in a cache by URL and version, and plain downloads that leave nothing on disk. A request's
 * callbacks write into an Outcome, and the helpers step frames until it has ended, so the checks
 * after them see a settled result. Changing what the server serves between two requests, and
 * counting its hits, shows whether a body came from the network or from the cache. An Outcome has
 * to outlive its request, because the callbacks hold its address.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "game/content/download/AssetBundleCache.h"
#include "game/content/download/DownloadNames.h"
#include "tests/game/content/download/DownloadFixture.h"

using MossgroveGames::AssetBundleCache;
namespace fs = std::filesystem;

namespace {
class BundleDownloadTest : public DownloadTest {
protected:
    void Bundle(Outcome& o, const std::string& url, int version, float timeout = 5) {
        downloader->DownloadAndCacheAssetBundle(url, version, o.Progress(), o.Fail(), o.Finished(), timeout);
        Await(o);
    }
    void Plain(Outcome& o, const std::string& url, float timeout = 5) {
        downloader->DownloadAsset(url, o.Progress(), o.Fail(), o.Finished(), timeout);
        Await(o);
    }
    // Bundle files in the cache, as paths relative to it.
    std::vector<std::string> CachedFiles() const {
        // With no bundles folder yet, the error code makes the iterator an end iterator instead of
        // throwing, so the list is simply empty.
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir + "/bundles", ec))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir + "/bundles").string());
        return out;
    }
};
}  // namespace

TEST_F(BundleDownloadTest, BundleIsCachedPerVersionAndServedFromTheCache) {
    server.Serve("/maps/world.bundle", "bundle v1");
    std::string url = server.Url("/maps/world.bundle");
    Outcome first, second;
    Bundle(first, url, 1);
    ASSERT_EQ(first.finished, 1);
    EXPECT_EQ(first.body, "bundle v1");
    ASSERT_TRUE(AssetBundleCache::IsCached(url, 1));
    EXPECT_EQ(CachedFiles().size(), 1u);

    server.Serve("/maps/world.bundle", "bundle v2");
    // The server now holds other bytes under the same version, so getting "bundle v1" with the hit
    // count still at 1 proves no request was made.
    Bundle(second, url, 1);
    EXPECT_EQ(second.body, "bundle v1");
    EXPECT_EQ(second.requestUrl.rfind("file://", 0), 0u);
    EXPECT_EQ(server.Hits("/maps/world.bundle"), 1);

    // A new version replaces the old one in the cache; the database is not involved.
    Outcome v2;
    Bundle(v2, url, 2);
    EXPECT_EQ(v2.body, "bundle v2");
    EXPECT_FALSE(AssetBundleCache::IsCached(url, 1));
    EXPECT_TRUE(AssetBundleCache::IsCached(url, 2));
    EXPECT_EQ(CachedFiles().size(), 1u);
    EXPECT_FALSE(fs::exists(dir + "/" + AssetDownloader::DB_FILE));
}

TEST_F(BundleDownloadTest, BundleErrorsCallFailWithoutTheDownloadLog) {
    Outcome o;
    // This path has no route, so the server answers 404 and the status line becomes the error
    // text.
    Bundle(o, server.Url("/none.bundle"), 1);
    EXPECT_EQ(o.fails, std::vector<std::string>{"HTTP/1.1 404 Not Found"});
    EXPECT_EQ(o.finished, 0);
    EXPECT_FALSE(log.ContainsSubstring("Download error"));
    EXPECT_TRUE(CachedFiles().empty());
}

TEST_F(BundleDownloadTest, DeleteCachedAssetRemovesThatVersionOnly) {
    server.Serve("/ui.bundle", "ui");
    std::string url = server.Url("/ui.bundle");
    Outcome o;
    Bundle(o, url, 5);
    ASSERT_TRUE(AssetBundleCache::IsCached(url, 5));

    // The version has to match: asking for 4 while 5 is cached logs an error and leaves the file
    // alone.
    downloader->DeleteCachedAsset(url, 4);  // not the cached version
    Step();
    EXPECT_TRUE(log.Contains("Error in delete file : " + url + "\t Error: not cached"));
    EXPECT_TRUE(AssetBundleCache::IsCached(url, 5));

    downloader->DeleteCachedAsset(url, 5);
    Step();
    EXPECT_TRUE(log.Contains("Deleted : " + url));
    EXPECT_FALSE(AssetBundleCache::IsCached(url, 5));
    EXPECT_TRUE(CachedFiles().empty());

    Outcome again;
    Bundle(again, url, 5);
    // One hit from the first download and one from this one: after the delete the bundle has to be
    // fetched again.
    EXPECT_EQ(server.Hits("/ui.bundle"), 2);
}

TEST_F(BundleDownloadTest, BundleUrlsAreEscapedNotMangled) {
    // The route is keyed by the escaped path while the request is given a raw space, so it
    // finishes only if the space is sent as %20.
    server.Serve("/my%20maps/a.bundle", "spaced");
    Outcome o;
    Bundle(o, server.Url("/my maps/a.bundle"), 1);
    ASSERT_EQ(o.finished, 1) << (o.fails.empty() ? "" : o.fails[0]);
    EXPECT_EQ(o.body, "spaced");
}

TEST_F(BundleDownloadTest, PlainDownloadKeepsNothingAndReadsFileUrls) {
    server.Serve("/news.json", "{\"news\":1}");
    Outcome o;
    Plain(o, server.Url("/news.json"));
    ASSERT_EQ(o.finished, 1);
    EXPECT_EQ(o.body, "{\"news\":1}");
    EXPECT_FALSE(fs::exists(dir + "/downloads"));
    EXPECT_FALSE(fs::exists(dir + "/" + AssetDownloader::DB_FILE));

    // The space in the name checks that the file URL leads back to the same file.
    Write("local file.txt", "from disk");
    Outcome local;
    Plain(local, MossgroveGames::DownloadNames::FileURL(dir + "/local file.txt"));
    ASSERT_EQ(local.finished, 1) << (local.fails.empty() ? "" : local.fails[0]);
    EXPECT_EQ(local.body, "from disk");

    Outcome missing;
    Plain(missing, MossgroveGames::DownloadNames::FileURL(dir + "/no such file"));
    EXPECT_EQ(missing.fails.size(), 1u);
    EXPECT_EQ(missing.finished, 0);
}

TEST_F(BundleDownloadTest, PlainDownloadTimesOutOnAStall) {
    // The server sends 10 of the 1000 body bytes and then holds still, so the 0.25 second timeout
    // is what ends the request.
    LocalHttpServer::Response stall{200, "OK", std::string(1000, 'x')};
    stall.stallAfter = 10;
    server.Serve("/stall", stall);
    Outcome o;
    Plain(o, server.Url("/stall"), 0.25f);
    EXPECT_EQ(o.fails, std::vector<std::string>{"Request timed out"});
    EXPECT_EQ(o.finished, 0);
}

TEST_F(BundleDownloadTest, DestroyingTheDownloaderDropsItsDownloadsWithoutCallbacks) {
    LocalHttpServer::Response stall{200, "OK", std::string(1000, 'x')};
    stall.stallAfter = 10;
    server.Serve("/stall", stall);
    Outcome o;
    // Called directly because Plain would wait for an end that must not come. The 60 second
    // timeout is longer than the 20 second limit of PumpUntil, so a closed connection can't be the
    // timeout's doing.
    downloader->DownloadAsset(server.Url("/stall"), o.Progress(), o.Fail(), o.Finished(), 60);
    // The transfer must be under way before the destroy, or the later wait for zero connections
    // would pass without showing anything.
    ASSERT_TRUE(PumpUntil([&] { return server.OpenConnections() == 1; }));
    Destroy(downloader->gameObject);
    ASSERT_TRUE(PumpUntil([&] { return server.OpenConnections() == 0; })) << "the transfer was not released";
    EXPECT_EQ(o.finished, 0);
    EXPECT_TRUE(o.fails.empty());
    EXPECT_NE(AssetDownloader::Instance(), nullptr) << "a new one is made on demand";
}

// The cache folder of a bundle is the first half of its URL's SHA-256 (as Python's hashlib gives it):
// a build with another digest would find no bundle a player already has.
TEST_F(BundleDownloadTest, CachedBundlesKeepTheirFolderAcrossBuilds) {
    // Half of a SHA-256 is 16 bytes, written as 32 hex digits. The version appears only in the
    // file name, here v4.
    EXPECT_EQ(AssetBundleCache::PathOf("https://cdn.example.com/bundles/levels_v3.bundle", 4),
              AssetBundleCache::Folder() + "/e4c2f767ee7304cca7299d045971c15d/v4.bundle");
}
