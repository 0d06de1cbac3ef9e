#pragma once
// A fresh data folder, a world on the stepped clock, the downloader, and a local HTTP server.
// Frames are stepped with a short real sleep between them, so the download thread and the
// server get real time while the routines poll.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/content/download/AssetDownloader.h"
#include "game/core/FileUtilities.h"
#include "tests/game/content/download/LocalHttpServer.h"
#include "tests/game/core/DataFolderTest.h"

using MossgroveGames::AssetDownloader;
using MossgroveGames::FileUtilities;
using MossgroveGames::WebRequest;

// What one download reported, and on which thread.
struct Outcome {
    std::vector<float> progress;
    std::vector<std::string> fails;
    int finished = 0;
    std::string body;        // of the finished request
    std::string requestUrl;  // what was requested: the URL, or a file URL for a local load
    bool offMainThread = false;
    std::thread::id mainThread = std::this_thread::get_id();

    bool Ended() const { return finished > 0 || !fails.empty(); }
    AssetDownloader::ProgressCallback Progress() {
        return [this](float p) {
            Note();
            progress.push_back(p);
        };
    }
    AssetDownloader::FailCallback Fail() {
        return [this](const std::string& e) {
            Note();
            fails.push_back(e);
        };
    }
    AssetDownloader::FinishedCallback Finished() {
        return [this](const WebRequest& r) {
            Note();
            ++finished;
            body.assign(r.data().begin(), r.data().end());
            requestUrl = r.url();
        };
    }

private:
    void Note() { offMainThread |= std::this_thread::get_id() != mainThread; }
};

class DownloadTest : public DataFolderTest {
protected:
    static constexpr const char* PASSWORD = "qvx8147";  // the shipped setting

    void SetUp() override {
        DataFolderTest::SetUp();
        AssetDownloader::Unload();
        AssetDownloader::databasePassword = PASSWORD;
        downloader = AssetDownloader::Instance();
    }
    void TearDown() override {
        for (const std::string& line : log.Texts())
            EXPECT_EQ(line.find(PASSWORD), std::string::npos) << "the password was logged: " << line;
        AssetDownloader::Unload();
        AssetDownloader::databasePassword = PASSWORD;
        DataFolderTest::TearDown();
    }

    // Steps frames until `done` holds. The limit only keeps a broken build from hanging.
    bool PumpUntil(const std::function<bool()>& done, double hangGuardSeconds = 20) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(hangGuardSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
        }
        return true;
    }
    void Step() {
        world.Step(Time::STEP);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Until the outcome ended, then a few more polls, so a second callback would be seen.
    void Await(Outcome& o) {
        ASSERT_TRUE(PumpUntil([&] { return o.Ended(); })) << "the download never ended";
        for (int i = 0; i < 24; ++i) Step();
        EXPECT_FALSE(o.offMainThread) << "a callback ran off the main thread";
    }
    void Cached(Outcome& o, const std::string& url, int version, bool hide = false, float timeout = 5) {
        downloader->DownloadAndCacheAsset(url, version, o.Progress(), o.Fail(), o.Finished(), hide, timeout);
        Await(o);
    }

    std::string DownloadPath(const std::string& name) const { return dir + "/downloads/" + name; }
    std::string ReadAbsolute(const std::string& path) const {
        auto bytes = FileUtilities::LoadFile(path, true);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    World world;
    LocalHttpServer server;
    LogCapture log;
    AssetDownloader* downloader = nullptr;
};
