// The adapters' completions under real cross-thread traffic: the mediation stand-in delivers
// freely (its thread raises each event as soon as it can, racing the frames) with no latency and no
// countdown, the main thread shows and closes adverts frame after frame and asks for extra loads,
// so thousands of events come in from the network's thread while the runners drain. Nothing may be
// lost, nothing may run twice, and every completion runs on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/game/ads/AdsFixture.h"

using nlohmann::json;
using namespace adstest;

namespace {
constexpr int REQUESTS = 1500;        // of each kind
constexpr int EXTRA_LOADS = 4;        // interstitial loads asked for each frame on top

TEST_F(AdsTest, CompletionsUnderFreeDeliveryRunOnceEachOnTheMainThread) {
    json instant = {{"fill", 1.0}, {"latency", 0.0}};
    json rewarded = instant;
    rewarded["countdown"] = 0.0;
    Boot({{"networks", {{"mediation", {{"initDelay", 0.0}, {"interstitial", instant}, {"rewarded", rewarded}}}}}});
    ASSERT_FALSE(HasFatalFailure());
    // Free delivery only now: racing the frames, the network's thread is measured in real time, so
    // start-up goes by stepped delivery, where a frame waits for what fell due.
    Configure({{"delivery", "free"}});
    Step();
    IronsourceIntertistial* inter = IronsourceManager::intertistial();
    IronsourceReward* reward = IronsourceManager::rewarded();
    ASSERT_TRUE(inter && reward);

    struct Run {
        int count = 0;
        bool offMain = false;
    };
    std::map<int, Run> interRuns, rewardRuns;
    std::map<int, bool> rewardStarted;
    auto note = [this](Run& r) {
        ++r.count;
        if (std::this_thread::get_id() != mainThread) r.offMain = true;
    };
    int interAsked = 0, rewardAsked = 0, pendingReward = -1, frames = 0;
    bool interNext = true;
    // The advert on screen, read from the main thread's side of the network (no lock to take).
    auto onScreen = [&] { return Network().network().ShownAdvertPath(); };
    auto step = [&] {
        Step();
        ++frames;
        // A frame's idle time: a game's main thread waits for the display between frames, which is
        // when a network thread waiting for a lock the frame holds gets it.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    };
    while ((interAsked < REQUESTS || rewardAsked < REQUESTS) && frames < 200000) {
        for (int i = 0; i < EXTRA_LOADS; ++i) Sdk().LoadInterstitial();
        std::string path = onScreen();
        if (!path.empty()) {
            // An interstitial closes at once; a rewarded one once it has paid.
            bool rewardedAdvert = path.ends_with("Rewarded");
            if (!rewardedAdvert || pendingReward < 0 || rewardRuns[pendingReward].count > 0) {
                Network().CloseShownAdvert();
                if (rewardedAdvert) pendingReward = -1;
            }
        } else if (!inter->IsShowingAds() && !reward->IsShowingAds()) {
            if (interNext && interAsked < REQUESTS) {
                int id = interAsked++;
                interRuns[id];
                inter->ShowAds([&, id] { note(interRuns[id]); }, "stress");
            } else if (rewardAsked < REQUESTS) {
                int id = rewardAsked++;
                rewardRuns[id];
                bool started = reward->ShowAds([&, id] { note(rewardRuns[id]); });
                rewardStarted[id] = started;
                if (started) pendingReward = id;
            }
            interNext = !interNext;
        }
        step();
    }
    ASSERT_EQ(interAsked, REQUESTS) << "stuck after " << frames << " frames: " << Services::AdsSnapshot().dump();
    ASSERT_EQ(rewardAsked, REQUESTS) << "stuck after " << frames << " frames: " << Services::AdsSnapshot().dump();
    // The last rewarded advert pays before it is closed; then every callback has come in.
    for (int i = 0; i < 6000 && pendingReward >= 0 && rewardRuns[pendingReward].count == 0; ++i) step();
    Network().CloseShownAdvert();
    // Back to stepped delivery: each frame now waits for what fell due, so a few frames settle it all.
    Configure({{"delivery", "stepped"}});
    Step(10);

    int interOnce = 0, rewardedShown = 0, rewardOnce = 0;
    for (auto& [id, r] : interRuns) {
        EXPECT_EQ(r.count, 1) << "interstitial request " << id;
        EXPECT_FALSE(r.offMain) << "interstitial request " << id;
        interOnce += r.count == 1;
    }
    for (auto& [id, r] : rewardRuns) {
        bool started = rewardStarted[id];
        rewardedShown += started;
        EXPECT_EQ(r.count, started ? 1 : 0) << "rewarded request " << id;
        EXPECT_FALSE(r.offMain) << "rewarded request " << id;
        rewardOnce += started && r.count == 1;
    }
    json network = Services::AdsSnapshot()["networks"]["mediation"];
    json interCounters = network["fullscreen"]["interstitial"]["counters"];
    json rewardCounters = network["fullscreen"]["rewarded"]["counters"];
    // Every "ready" the network raised reached the adapter on the main thread.
    EXPECT_EQ(log.Count("ad inter is ready"), interCounters["loaded"].get<int>());
    EXPECT_EQ(rewardCounters["rewarded"].get<int>(), rewardedShown);
    EXPECT_EQ(interOnce, REQUESTS);
    EXPECT_EQ(rewardOnce, rewardedShown);
    EXPECT_GT(rewardedShown, REQUESTS / 2) << "most rewarded requests found an advert loaded";
    int events = interCounters["loaded"].get<int>() + interCounters["shown"].get<int>() +
                 interCounters["closed"].get<int>() + rewardCounters["loaded"].get<int>() +
                 rewardCounters["shown"].get<int>() + rewardCounters["rewarded"].get<int>() +
                 rewardCounters["closed"].get<int>();
    EXPECT_GT(events, 10000) << "thousands of callbacks from the network's thread";
    RecordProperty("sdk_events", events);
    RecordProperty("frames", frames);
}
}  // namespace
