/*
 * Runs the caching download against a local HTTP server and compares the places where its result
 * shows: the callbacks gathered in an Outcome, the file under downloads, and the entry in
 * AssetDownloader::db, which is also saved to a password-protected file. Most tests go through
 * Cached, which steps frames until the download finished or failed and then a few more. The hit
 * count of the server tells a real transfer from a load off the device. The database is static, so
 * the fixture unloads it before and after a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "game/content/download/DownloadNames.h"
#include "tests/game/content/download/DownloadFixture.h"

using MossgroveGames::DownloadedAssetDatabase;
using MossgroveGames::DownloadedAssetItem;
namespace fs = std::filesystem;

namespace {
// Adds nothing to DownloadTest; it gives these tests a suite name of their own.
class CachedDownloadTest : public DownloadTest {};

// The bytes cycle through 23 values, from 'a' to 'w' for seed 'a'. A chunk of 200 bytes starts 200
// % 23 = 16 places further on in the cycle than the one before it, so chunks joined in the wrong
// order change the text.
std::string Body(size_t n, char seed) {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i % 23);
    return s;
}
}  // namespace

TEST_F(CachedDownloadTest, FirstDownloadIsStoredAndRecordedInTheProtectedDatabase) {
    server.Serve("/art/map.png", "PNG bytes of the map");
    std::string url = server.Url("/art/map.png");
    Outcome o;
    Cached(o, url, 3);

    ASSERT_EQ(o.finished, 1);
    EXPECT_TRUE(o.fails.empty());
    EXPECT_EQ(o.body, "PNG bytes of the map");
    EXPECT_EQ(o.requestUrl, url);
    EXPECT_EQ(ReadAbsolute(DownloadPath("map.png")), "PNG bytes of the map");

    const DownloadedAssetItem* entry = AssetDownloader::db.Find(url);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->url, url);
    EXPECT_EQ(entry->localPath, DownloadPath("map.png"));
    EXPECT_EQ(entry->version, 3);
    EXPECT_EQ(entry->dateCreated.Kind(), DateTimeKind::Utc);

    // The file holds no clear text; with the password it is the database, members in order.
    std::string stored = Read(AssetDownloader::DB_FILE);
    EXPECT_EQ(stored.find("map.png"), std::string::npos);
    auto text = FileUtilities::LoadFileWithPassword(AssetDownloader::DB_FILE, PASSWORD);
    ASSERT_TRUE(text);
    // ordered_json keeps the members as they stand in the file. Plain json would sort them by name
    // and put dateCreated first, so the order could not be checked.
    auto j = nlohmann::ordered_json::parse(*text);
    const auto& item = j.at("assets").at(url);
    std::vector<std::string> keys;
    for (auto it = item.begin(); it != item.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"url", "localPath", "version", "dateCreated"}));
    EXPECT_EQ(item["version"], 3);
    // The trailing Z marks the time as UTC in the text, to match the Kind checked on the entry in
    // memory.
    EXPECT_EQ(item["dateCreated"].get<std::string>().back(), 'Z');
}

TEST_F(CachedDownloadTest, SameUrlAndVersionIsServedFromTheDeviceTheSecondTime) {
    server.Serve("/a.bin", "first");
    std::string url = server.Url("/a.bin");
    Outcome first;
    Cached(first, url, 3);
    ASSERT_EQ(first.finished, 1);
    std::string dbBefore = Read(AssetDownloader::DB_FILE);

    // A second transfer would bring this text, so the old body together with a single hit proves
    // that the stored file was used.
    server.Serve("/a.bin", "changed on the server");
    Outcome second;
    Cached(second, url, 3);
    ASSERT_EQ(second.finished, 1);
    EXPECT_EQ(server.Hits("/a.bin"), 1);
    EXPECT_EQ(second.body, "first");
    // rfind with position 0 can match only at the start of the string, so this is a prefix test.
    EXPECT_EQ(second.requestUrl.rfind("file://", 0), 0u) << second.requestUrl;
    EXPECT_EQ(Read(AssetDownloader::DB_FILE), dbBefore) << "a local load is not stored again";
}

TEST_F(CachedDownloadTest, NewVersionDeletesTheOldFileBeforeDownloading) {
    server.Serve("/level.json", "version three");
    std::string url = server.Url("/level.json");
    Outcome v3;
    Cached(v3, url, 3);
    ASSERT_TRUE(fs::exists(DownloadPath("level.json")));

    // Version 4 fails on the server: the old file and its entry are gone all the same.
    server.Serve("/level.json", LocalHttpServer::Response{500, "Internal Server Error", "down"});
    // Version 4 does not match the stored 3, so the stored copy is dropped before the request is
    // sent. When the request then fails, there is no older version left to fall back on.
    Outcome failed;
    Cached(failed, url, 4);
    EXPECT_EQ(failed.fails.size(), 1u);
    EXPECT_FALSE(fs::exists(DownloadPath("level.json")));
    EXPECT_EQ(AssetDownloader::db.Find(url), nullptr);

    server.Serve("/level.json", "version four");
    Outcome v4;
    Cached(v4, url, 4);
    ASSERT_EQ(v4.finished, 1);
    EXPECT_EQ(ReadAbsolute(DownloadPath("level.json")), "version four");
    ASSERT_NE(AssetDownloader::db.Find(url), nullptr);
    EXPECT_EQ(AssetDownloader::db.Find(url)->version, 4);
    // One hit for version 3, one for the failed version 4 and one for the retry.
    EXPECT_EQ(server.Hits("/level.json"), 3);
}

TEST_F(CachedDownloadTest, EntryWhoseFileIsMissingIsDownloadedAgain) {
    server.Serve("/b.bin", "bytes");
    std::string url = server.Url("/b.bin");
    Outcome first;
    Cached(first, url, 1);
    // Only the file goes; the entry with the same version stays. An entry alone must not count as
    // a stored asset, so the next request goes to the server URL and not to a file URL.
    fs::remove(DownloadPath("b.bin"));

    Outcome again;
    Cached(again, url, 1);
    ASSERT_EQ(again.finished, 1);
    EXPECT_EQ(again.requestUrl, url);
    EXPECT_EQ(server.Hits("/b.bin"), 2);
    EXPECT_EQ(ReadAbsolute(DownloadPath("b.bin")), "bytes");
    EXPECT_NE(AssetDownloader::db.Find(url), nullptr);
}

TEST_F(CachedDownloadTest, WithoutFinishedCallbackNothingIsRecorded) {
    server.Serve("/c.bin", "bytes");
    std::string url = server.Url("/c.bin");
    bool ended = false;
    // The callbacks are progress, fail and finished, in that order. Only fail is given, so `ended`
    // would turn true on a reported failure. Cached can't be used here, because it waits for a
    // callback that never comes.
    downloader->DownloadAndCacheAsset(url, 1, nullptr, [&](const std::string&) { ended = true; }, nullptr);
    // The routine ends silently: wait until the server answered, then well past the next polls.
    ASSERT_TRUE(PumpUntil([&] { return server.Hits("/c.bin") == 1 && server.OpenConnections() == 0; }));
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FALSE(ended);
    EXPECT_EQ(AssetDownloader::db.Find(url), nullptr);
    EXPECT_FALSE(fs::exists(DownloadPath("c.bin")));
    EXPECT_FALSE(fs::exists(dir + "/" + AssetDownloader::DB_FILE));
}

TEST_F(CachedDownloadTest, StallPastTheTimeOutFailsWhileASlowSteadyTransferSucceeds) {
    std::string body = Body(4000, 'a');
    // 20 chunks, one every 40 ms: 0.8 s in all, far longer than the 0.4 s time-out, never idle
    // for anywhere near that long.
    server.Serve("/slow.bin", LocalHttpServer::Response{200, "OK", body, 200, 40});
    // Half the body, then nothing.
    LocalHttpServer::Response stall{200, "OK", body};
    stall.stallAfter = 2000;
    server.Serve("/stall.bin", stall);

    Outcome slow;
    Cached(slow, server.Url("/slow.bin"), 1, false, 0.4f);
    ASSERT_EQ(slow.finished, 1) << (slow.fails.empty() ? "" : slow.fails[0]);
    EXPECT_EQ(slow.body, body);
    EXPECT_EQ(ReadAbsolute(DownloadPath("slow.bin")), body);
    ASSERT_FALSE(slow.progress.empty());
    // Equal neighbours pass, a falling value does not. The last report need not be exactly 1, only
    // above 0 and at most 1.
    EXPECT_TRUE(std::is_sorted(slow.progress.begin(), slow.progress.end()));
    EXPECT_GT(slow.progress.back(), 0.0f);
    EXPECT_LE(slow.progress.back(), 1.0f);

    Outcome stalled;
    Cached(stalled, server.Url("/stall.bin"), 1, false, 0.25f);
    EXPECT_EQ(stalled.finished, 0);
    EXPECT_EQ(stalled.fails, std::vector<std::string>{"Request timed out"});
    EXPECT_FALSE(fs::exists(DownloadPath("stall.bin")));
    EXPECT_EQ(AssetDownloader::db.Find(server.Url("/stall.bin")), nullptr);
    // The request was released: the connection goes away.
    EXPECT_TRUE(PumpUntil([&] { return server.OpenConnections() == 0; }));
}

TEST_F(CachedDownloadTest, ServerErrorsAndAnUnreachablePortCallFailOnce) {
    server.Serve("/error", LocalHttpServer::Response{500, "Internal Server Error", "oops"});
    struct Case {
        std::string url;
        std::string error;  // empty: any text
    } cases[] = {
        {server.Url("/error"), "HTTP/1.1 500 Internal Server Error"},
        {server.Url("/missing.png"), "HTTP/1.1 404 Not Found"},
        {"http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/x.png", ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of 1 below belongs to this download alone.
        log.Clear();
        Outcome o;
        Cached(o, c.url, 1);
        ASSERT_EQ(o.fails.size(), 1u) << c.url;
        // A port where nobody listens gives no HTTP status line to compare with, so for that case
        // any non-empty text will do.
        if (!c.error.empty()) {
            EXPECT_EQ(o.fails[0], c.error);
        }
        EXPECT_FALSE(o.fails[0].empty());
        EXPECT_EQ(o.finished, 0) << c.url;
        EXPECT_EQ(log.Count("Download error: " + o.fails[0]), 1) << c.url;
        EXPECT_EQ(AssetDownloader::db.Find(c.url), nullptr);
    }
    // None of the three failures may leave even an empty download folder behind.
    EXPECT_FALSE(fs::exists(dir + "/downloads"));
}

TEST_F(CachedDownloadTest, DatabaseSurvivesARestartAndAWrongPasswordStartsEmpty) {
    server.Serve("/d.bin", "kept");
    std::string url = server.Url("/d.bin");
    Outcome o;
    Cached(o, url, 7);
    // A copy by value, because the static database is unloaded and read again below.
    DownloadedAssetDatabase before = AssetDownloader::db;

    AssetDownloader::Unload();  // a restart
    AssetDownloader::Initialize();
    EXPECT_EQ(AssetDownloader::db, before);
    Outcome local;
    Cached(local, url, 7);
    EXPECT_EQ(server.Hits("/d.bin"), 1) << "served from the device after the restart";

    AssetDownloader::Unload();
    // The password has to change between Unload and Initialize, since Initialize reads the file
    // with it. A wrong one gives an empty database and a log line. TearDown puts the usual
    // password back for the next test.
    AssetDownloader::databasePassword = "not the one";
    AssetDownloader::Initialize();
    EXPECT_TRUE(AssetDownloader::db.assets.empty());
    EXPECT_TRUE(log.Contains(std::string("Can't decrypt file ") + AssetDownloader::DB_FILE));
}

TEST_F(CachedDownloadTest, EntriesPointingOutsideTheDownloadFolderAreIgnored) {
    Write("user_data", "the player's save");
    fs::create_directories(dir + "/downloads");
    Write("downloads/ok.bin", "ours");
    // A local database, saved with the right password. Loading can therefore decrypt it, and it is
    // the path check that has to turn entries away.
    DownloadedAssetDatabase db;
    auto add = [&](std::string url, std::string path) { db.assets[url] = DownloadedAssetItem{url, path, 1, DateTime::UtcNow()}; };
    // The first path lies outside the folder, the second climbs out of it through "..", the third
    // is relative. Only the fourth is kept, which gives one entry and three warnings.
    add(server.Url("/save"), dir + "/user_data");
    add(server.Url("/climb"), dir + "/downloads/../user_data");
    add(server.Url("/relative"), "user_data");
    add(server.Url("/ok.bin"), dir + "/downloads/ok.bin");
    FileUtilities::SerializeObjectToFile(&db, AssetDownloader::DB_FILE, PASSWORD);

    AssetDownloader::Initialize();
    EXPECT_EQ(AssetDownloader::db.assets.size(), 1u);
    EXPECT_NE(AssetDownloader::db.Find(server.Url("/ok.bin")), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 3);

    // RemoveAsset deletes the file that an entry names. Had these entries been kept, both calls
    // would have deleted the player's save.
    downloader->RemoveAsset(server.Url("/save"));
    downloader->RemoveAsset(server.Url("/climb"));
    EXPECT_EQ(Read("user_data"), "the player's save");

    // Asked for, the ignored URL is downloaded, not read from the save file.
    server.Serve("/save", "from the server");
    Outcome o;
    // Version 1 is also the version of the ignored entry, so a kept entry would have been answered
    // with the bytes of the save.
    Cached(o, server.Url("/save"), 1);
    EXPECT_EQ(o.body, "from the server");
    EXPECT_EQ(Read("user_data"), "the player's save");
}

TEST_F(CachedDownloadTest, RemoveAssetDeletesTheFileAndTheEntry) {
    server.Serve("/e.bin", "bytes");
    std::string url = server.Url("/e.bin");
    Outcome o;
    Cached(o, url, 1);
    ASSERT_TRUE(fs::exists(DownloadPath("e.bin")));
    downloader->RemoveAsset(url);
    EXPECT_FALSE(fs::exists(DownloadPath("e.bin")));
    EXPECT_EQ(AssetDownloader::db.Find(url), nullptr);
    // Removing a URL that has no entry must do nothing and must not fail.
    downloader->RemoveAsset(url);  // nothing left to remove

    Outcome again;
    Cached(again, url, 1);
    // The same version is fetched a second time, so nothing of the first download was still in
    // use.
    EXPECT_EQ(server.Hits("/e.bin"), 2);
}

TEST_F(CachedDownloadTest, TwoUrlsWithOneFileNameNeverServeEachOthersBytes) {
    server.Serve("/one/icon.png", "first icon");
    server.Serve("/two/icon.png", "second icon");
    Outcome a, b, a2;
    Cached(a, server.Url("/one/icon.png"), 1);
    Cached(b, server.Url("/two/icon.png"), 1);
    // Both URLs are stored as downloads/icon.png, so the second download has overwritten the
    // first. If the first URL still counted as stored, this call would return "second icon".
    Cached(a2, server.Url("/one/icon.png"), 1);
    EXPECT_EQ(a2.body, "first icon");
    EXPECT_EQ(server.Hits("/one/icon.png"), 2) << "its file was taken over, so it is fetched again";
}
