// services.json, run-time changes through Services::Configure, the ads snapshot and reachability.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/services/Reachability.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/Services.h"
#include "tests/engine/services/ServicesTestSupport.h"

using nlohmann::json;

namespace {

TEST(ServiceSettings, AFileChangesOnlyWhatItGivesAndABadFileKeepsTheDefaults) {
    Debug::SetConsoleEnabled(false);
    svctest::TempFolder dir;
    ServiceSettings s;
    EXPECT_TRUE(s.LoadFile(dir.File("services.json"))) << "no file: defaults";
    EXPECT_EQ(s.ToJson(), ServiceSettings::Defaults());

    // One key at the top, one in a network and two in a format, so the merge is checked at each
    // depth.
    dir.Write("services.json", R"({"reachable": false,
        "networks": {"mediation": {"initDelay": 0.25, "rewarded": {"fill": 0.5, "countdown": 3}}}})");
    EXPECT_TRUE(s.LoadFile(dir.File("services.json")));
    EXPECT_FALSE(s.reachable());
    EXPECT_DOUBLE_EQ(s.Network("mediation").initDelay, 0.25);
    AdFormatSettings r = s.Format("mediation", AdFormat::Rewarded);
    EXPECT_DOUBLE_EQ(r.fill, 0.5);
    EXPECT_DOUBLE_EQ(r.countdown, 3);
    EXPECT_DOUBLE_EQ(r.latency, 1.5) << "untouched keys keep their defaults";
    // The 0.5 was given for the rewarded format, and the interstitial one beside it keeps its 1.
    EXPECT_DOUBLE_EQ(s.Format("mediation", AdFormat::Interstitial).fill, 1);

    // A new object is needed because `s` already has reachable set to false, which would hide
    // whether the bad file had changed it.
    ServiceSettings fresh;
    // The false is valid by itself and stands before the bad fill of 7; applying the file key by
    // key would let it through.
    dir.Write("services.json", R"({"reachable": false, "networks": {"mediation": {"banner": {"fill": 7}}}})");
    // LoadFile returns just true or false, so the reason for a refusal has to be read from the
    // log.
    LogCapture log;
    EXPECT_FALSE(fresh.LoadFile(dir.File("services.json")));
    EXPECT_TRUE(fresh.reachable()) << "a file with one bad value is ignored whole";
    EXPECT_TRUE(log.ContainsSubstring("networks.mediation.banner.fill must be within 0..1"));
    dir.Write("services.json", "{ not json");
    EXPECT_FALSE(fresh.LoadFile(dir.File("services.json")));
    EXPECT_EQ(fresh.ToJson(), ServiceSettings::Defaults());
}

TEST(ServiceSettings, RefusedChangesSayWhyAndChangeNothing) {
    // Each message names the key by its full dotted path. Types are strict: 0 does not pass for
    // false, nor "1" for a number, and 1.5 is no whole number. A key must also belong to its
    // place: countdown exists for the rewarded format but is unknown for the interstitial one.
    struct Case {
        const char* changes;
        const char* error;
    } cases[] = {
        {R"({"reachible": false})", "unknown setting reachible"},
        {R"({"networks": {"mediation": {"interstitial": {"countdown": 5}}}})",
         "unknown setting networks.mediation.interstitial.countdown"},
        {R"({"networks": {"second": {}}})", "unknown setting networks.second"},
        {R"({"reachable": 0})", "reachable must be true or false"},
        {R"({"networks": {"mediation": {"rewarded": {"fill": -0.1}}}})", "networks.mediation.rewarded.fill must be within 0..1"},
        {R"({"networks": {"mediation": {"banner": {"failLoads": 1.5}}}})", "networks.mediation.banner.failLoads must be a whole number"},
        {R"({"networks": {"mediation": {"mrec": {"latency": "1"}}}})", "networks.mediation.mrec.latency must be a number"},
        {R"({"networks": {"mediation": {"name": 3}}})", "networks.mediation.name must be a string"},
        {R"({"delivery": "fast"})", "delivery must be \"stepped\" or \"free\""},
        {R"({"networks": {"mediation": 1}})", "networks.mediation must be an object"},
        {R"({"remoteConfig": {"timeout": 0}})", "remoteConfig.timeout must be within 0.001..3600"},
        {R"([1])", "settings must be an object"},
    };
    // One object serves all the cases, since a refused change must leave it as it was; the
    // comparison with the defaults at the end covers them all.
    ServiceSettings s;
    // A valid change next to a bad one must not slip in.
    for (auto& c : cases) {
        std::string error;
        json changes = json::parse(c.changes);
        EXPECT_FALSE(s.Apply(changes, &error)) << c.changes;
        EXPECT_EQ(error, c.error) << c.changes;
    }
    std::string error;
    // Here reachable is valid and the seed is not, so the whole change is refused and reachable
    // stays true.
    EXPECT_FALSE(s.Apply(json::parse(R"({"reachable": false, "seed": -1})"), &error));
    EXPECT_EQ(s.ToJson(), ServiceSettings::Defaults());
}

TEST(ServiceSettings, FailureCountsAreTakenOneAtATime) {
    ServiceSettings s;
    ASSERT_TRUE(s.Apply(json::parse(R"({"networks": {"mediation": {"interstitial": {"failLoads": 2}}},
                                        "remoteConfig": {"failFetches": 1}})")));
    // With failLoads at 2, the first two calls take one failure each and return true, and the
    // third finds 0 and returns false.
    EXPECT_TRUE(s.ConsumeFailure("mediation", AdFormat::Interstitial, "failLoads"));
    EXPECT_TRUE(s.ConsumeFailure("mediation", AdFormat::Interstitial, "failLoads"));
    EXPECT_FALSE(s.ConsumeFailure("mediation", AdFormat::Interstitial, "failLoads"));
    // Each format has its own count, so the failures set for the interstitial format do not show
    // up here.
    EXPECT_FALSE(s.ConsumeFailure("mediation", AdFormat::Rewarded, "failLoads"));
    EXPECT_FALSE(s.ConsumeFailure("mediation", AdFormat::AppOpen, "failLoads")) << "a format the network lacks";
    EXPECT_TRUE(s.ConsumeFetchFailure());
    EXPECT_FALSE(s.ConsumeFetchFailure());
    // Taking a failure lowers the stored setting itself, so the JSON shows 0 and not the 2 that
    // was applied.
    EXPECT_EQ(s.ToJson()["networks"]["mediation"]["interstitial"]["failLoads"], 0);
}

// The app's registry: the stand-ins made from the data folder, drive mode's JSON in and out.
TEST(Services, StandInsComeFromTheDataFolderAndConfigureAnswersInJson) {
    Debug::SetConsoleEnabled(false);
    svctest::TempFolder dir;
    // A name unlike the default shows below that this file was really read.
    dir.Write("services.json", R"({"networks": {"mediation": {"name": "testnet"}}})");
    // The second value is the remote configuration's URL, which ends up in the settings; this test
    // starts no fetch, so nothing needs to listen there.
    Services::UseStandIns({dir.path(), "http://127.0.0.1:1/rc.json"});
    ASSERT_NE(Services::MediationStandInOrNull(), nullptr);
    EXPECT_EQ(ServiceContext::Default().settings.RemoteConfig().url, "http://127.0.0.1:1/rc.json");

    json snap = Services::AdsSnapshot();
    EXPECT_EQ(snap["reachable"], true);
    EXPECT_EQ(snap["networks"]["mediation"]["name"], "testnet");
    // Nothing has initialised the network yet, so the snapshot shows it idle, with null for the ad
    // on screen.
    EXPECT_EQ(snap["networks"]["mediation"]["initialised"], false);
    EXPECT_TRUE(snap["networks"]["mediation"]["showing"].is_null());

    json bad = Services::Configure(json::parse(R"({"networks": {"mediation": {"rewarded": {"fill": 2}}}})"));
    // The whole reply is compared, so a refusal carries the reason and no settings.
    EXPECT_EQ(bad, json::parse(R"({"ok": false, "error": "networks.mediation.rewarded.fill must be within 0..1"})"));

    json ok = Services::Configure(json::parse(R"({"reachable": false, "networks": {"mediation": {"rewarded": {"fill": 0}}}})"));
    EXPECT_EQ(ok["ok"], true);
    EXPECT_EQ(ok["settings"]["networks"]["mediation"]["rewarded"]["fill"], 0);
    // The reply holds the full settings after the change, including the name that came from the
    // file and was not part of the change.
    EXPECT_EQ(ok["settings"]["networks"]["mediation"]["name"], "testnet");
    EXPECT_FALSE(Services::Reachability().reachable());
    EXPECT_EQ(Application::internetReachability(), Application::NetworkReachability::NotReachable)
        << "the engine's reachability follows at once";
    // A snapshot is a plain value, so a new one is taken; `snap` still says true.
    EXPECT_EQ(Services::AdsSnapshot()["reachable"], false);

    // Switched on the main thread, so the engine follows without a tick, unlike a switch from
    // another thread.
    Services::ReachabilityStandInOrNull()->SetReachable(true);
    EXPECT_TRUE(Services::Reachability().reachable());
    EXPECT_EQ(Application::internetReachability(), Application::NetworkReachability::ReachableViaLocalAreaNetwork);
    // The registry is shared by the whole program, so it is taken down before other tests run.
    Services::Shutdown();
}

TEST(Reachability, FollowsTheSettingsAndASwitchFromAnotherThreadReachesTheEngineAtTheNextTick) {
    ServiceContext ctx;
    ASSERT_TRUE(ctx.settings.Apply(json::parse(R"({"reachable": false})")));
    // The constructor passes the setting on to the engine, as no tick runs before the checks
    // below.
    ReachabilityStandIn r(ctx);
    EXPECT_FALSE(r.reachable());
    EXPECT_EQ(Application::internetReachability(), Application::NetworkReachability::NotReachable);
    // Joined at once, so the switch has surely happened before the checks and just its delivery to
    // the engine is outstanding.
    std::thread([&] { r.SetReachable(true); }).join();
    EXPECT_TRUE(r.reachable());
    EXPECT_EQ(Application::internetReachability(), Application::NetworkReachability::NotReachable)
        << "the engine's state is the main thread's";
    // No time needs to pass; the tick serves to hand the waiting change to the engine on this
    // thread.
    ctx.Tick(0);
    EXPECT_EQ(Application::internetReachability(), Application::NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
