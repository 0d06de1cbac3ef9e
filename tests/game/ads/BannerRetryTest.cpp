// The banner adapters' retry after a failed load: 2, 4, 8, 16, 32, 64 s, then 64 s for good, on the
// game clock, measured from the failure reaching the adapter to the next load the network sees.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/game/ads/AdsFixture.h"

using nlohmann::json;
using namespace adstest;

namespace {
// Runs one retry test over three banner adapters, each described by the adapters to build, its
// settings key and its error line. The network is set to fail loads, then the test steps frame by
// frame, watching the network's load counter and the log's failure count. The time from a failure
// to the next load is stored under that failure's number and compared with the expected delay.
struct BannerCase {
    const char* name;
    Adapters adapters;
    const char* format;       // its settings under networks.mediation
    const char* failureLine;  // the adapter's error line for a failed load
};
// GoogleTest finds this by argument type and prints the case's name in its messages.
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

// Both full-screen formats are off, so only the chosen banner adapter makes load requests.
Adapters Only(bool banner, bool custom, bool mrec) {
    Adapters a;
    a.intertistial = a.rewarded = false;
    a.banner = banner;
    a.customBanner = custom;
    a.mrec = mrec;
    return a;
}

const BannerCase CASES[] = {
    {"Banner", Only(true, false, false), "banner", "load banner ads failed"},
    {"CustomBanner", Only(false, true, false), "banner", "load banner ads failed"},
    {"Mrec", Only(false, false, true), "mrec", "load mrec ads failed"},
};

class BannerRetry : public AdsTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerRetry, BacksOffTwoFourEightUpToSixtyFourSecondsAndStaysThere) {
    const BannerCase& c = GetParam();
    // 1000 is far above the nine or so failures the run needs, so no load succeeds and resets the
    // backoff.
    json failing = {{"networks", {{"mediation", {{c.format, {{"failLoads", 1000}, {"latency", 0.0}}}}}}}};
    Boot(failing, c.adapters, false, false);
    // A fatal assertion inside Boot only leaves Boot, so the test has to stop itself here.
    ASSERT_FALSE(HasFatalFailure());
    auto loads = [&] {
        json banners = Services::AdsSnapshot()["networks"]["mediation"]["banners"];
        return banners.empty() ? 0 : banners[0]["counters"]["loads"].get<int>();
    };
    // Failure n (counted from 1) waits min(2^n, 64) s before the next load.
    std::map<int, double> waited;
    int seenFailures = log.Count(c.failureLine), seenLoads = loads();
    double failedAt = -1;  // a failure already seen during start-up is not timed
    // Eight waits starting at failure 2 take 4 + 8 + 16 + 32 + 4 * 64 = 316 s, within the 400 s of
    // frames allowed.
    for (int frame = 0; frame < 60 * 400 && waited.size() < 8; ++frame) {
        Step();
        // Loads are checked before failures: if a retry loads and fails within one frame, the wait
        // is stored under the old failure number before the new failure restarts the timing.
        if (int n = loads(); n != seenLoads) {
            EXPECT_EQ(n, seenLoads + 1) << "one load per retry";
            if (failedAt >= 0) waited[seenFailures] = Time::timeAsDouble - failedAt;
            seenLoads = n;
            failedAt = -1;
        }
        if (int n = log.Count(c.failureLine); n != seenFailures) {
            EXPECT_EQ(n, seenFailures + 1);
            seenFailures = n;
            failedAt = Time::timeAsDouble;
        }
    }
    ASSERT_EQ(waited.size(), 8u);
    // The first failure may fall within start-up and go untimed, so the keys may begin at 2.
    ASSERT_LE(waited.begin()->first, 2) << "the first retries are timed";
    for (auto [n, seconds] : waited)
        EXPECT_NEAR(seconds, std::min(std::pow(2.0, n), 64.0), 1e-4) << "after failure " << n;
    EXPECT_NEAR(waited.rbegin()->second, 64, 1e-4) << "and 64 s for good";
    // The custom banner and MREC share a base class; the plain banner is reached through its own
    // accessor, so it leaves this null.
    IronsourceBannerObject* object = c.adapters.customBanner ? static_cast<IronsourceBannerObject*>(IronsourceManager::customBanner())
                                     : c.adapters.mrec       ? static_cast<IronsourceBannerObject*>(IronsourceManager::mREC())
                                                             : nullptr;
    if (object) {
        // The count keeps rising after the delay reaches its 64 s cap at failure 6.
        EXPECT_EQ(object->retryCount, seenFailures);
        EXPECT_FALSE(object->available);
    } else {
        EXPECT_EQ(IronsourceManager::banner()->retryCount, seenFailures);
        EXPECT_FALSE(IronsourceManager::banner()->available);
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, BannerRetry, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<BannerCase>& p) { return std::string(p.param.name); });
}  // namespace
