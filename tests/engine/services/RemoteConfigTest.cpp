// The remote configuration stand-in: defaults, values from remote_config.json, from a file URL and
// from an HTTP server on the loopback interface, failures that keep the active values, and
// continuations that run on the main thread at the next tick.
#include <chrono>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/services/RemoteConfigStandIn.h"
#include "engine/services/ServiceContext.h"
#include "tests/engine/services/ServicesTestSupport.h"

using nlohmann::json;

namespace {

constexpr double WAIT = 10;  // real seconds a task may take at most; they finish far sooner

// The boolean and the number are two separate readings of the same text. A number must fill the
// whole text apart from blanks around it, so "3x" gives 0 and not 3, while "1" is both true and 1,
// and "3.9" is false yet 3.9.
TEST(ConfigValue, ConvertsTextAsARemoteConfigServiceDoes) {
    struct Case {
        const char* text;
        bool b;
        double d;
    } cases[] = {
        {"true", true, 0},   {"TRUE", true, 0},   {"t", true, 0},     {"yes", true, 0},  {"on", true, 0},
        {"1", true, 1},      {"false", false, 0}, {"0", false, 0},    {"off", false, 0}, {"", false, 0},
        {"3.9", false, 3.9}, {"2.5", false, 2.5}, {"-0.5", false, -0.5}, {" 7.5 ", false, 7.5}, {"1e3", false, 1000},
        {"3x", false, 0},    {"nan-ish", false, 0},
    };
    for (auto& c : cases) {
        ConfigValue v(c.text, ConfigValueSource::Remote);
        EXPECT_EQ(v.BooleanValue(), c.b) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v.DoubleValue(), c.d) << '"' << c.text << '"';
    }
    // A value made from nothing reads as false and 0, the same as a key with neither a fetched
    // value nor a default.
    ConfigValue none;
    EXPECT_EQ(none.source(), ConfigValueSource::Static);
    EXPECT_FALSE(none.BooleanValue());
    EXPECT_EQ(none.DoubleValue(), 0);
}

class RemoteConfig : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEnabled(false); }
    // Changes are merged into the present settings, so what one call sets stays in force for the
    // next. The assertion leaves this helper alone, not the calling test.
    void Configure(const json& changes) {
        std::string error;
        ASSERT_TRUE(ctx.settings.Apply(changes, &error)) << error;
    }
    // Registers the defaults and fetches, as the game's holder does, continuing on the main thread.
    struct Outcome {
        // Pending also means that the last continuation has not run yet, which is what the wait
        // loop tests.
        TaskStatus status = TaskStatus::Pending;
        bool changed = false;
        std::string error;
        bool onMain = false;
    };
    // Two steps are chained: the end of the defaults starts the fetch, and the end of the fetch
    // fills `out`. Both continuations run inside ctx.Tick, so the loop has to keep ticking. If the
    // time runs out, the status stays Pending and the caller's check of it fails.
    Outcome DefaultsThenFetch() {
        Outcome out;
        // The test's own thread calls Tick, so its id is the one the continuations must see.
        auto main = std::this_thread::get_id();
        rc->SetDefaultsAsync({{"min_level_to_show_ads", 1.0f}, {"show_interstitial_ads_interval", 30.0f},
                              {"show_inter_win_game", true}, {"loading_time", 7.5f}})
            .ContinueWithOnMainThread([&, main](const Task<void>&) {
                fetch = rc->FetchAndActivateAsync();
                fetch.ContinueWithOnMainThread([&, main](const Task<bool>& t) {
                    out.status = t.status();
                    out.changed = t.Result();
                    out.error = t.Exception();
                    out.onMain = std::this_thread::get_id() == main;
                });
            });
        // Bounded by real time, not by a count of ticks: on a loaded machine the service's thread
        // may take seconds to raise the defaults' completion, and a previous case's finished
        // fetch must not be what the loop waits on.
        fetch = {};
        // Three times WAIT, so 30 seconds at most for both steps together.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(3 * WAIT);
        while (out.status == TaskStatus::Pending && std::chrono::steady_clock::now() < deadline) {
            // Once the first continuation has stored a fetch, this waits for its end and the tick
            // below delivers the result. Until then the task is empty and cannot be waited on, so
            // the loop sleeps 1 ms per round instead.
            if (fetch.valid()) fetch.Wait(WAIT);
            ctx.Tick(1.0 / 60);
            if (!fetch.valid()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return out;
    }
    double D(const char* key) { return rc->GetValue(key).DoubleValue(); }
    bool B(const char* key) { return rc->GetValue(key).BooleanValue(); }

    // The order of these members matters: the service is built from the context and the folder's
    // path, and destruction runs in reverse, so the service goes before the things it was given.
    svctest::TempFolder dir;
    ServiceContext ctx;
    std::unique_ptr<RemoteConfigStandIn> rc = std::make_unique<RemoteConfigStandIn>(ctx, dir.path());
    Task<bool> fetch;
};

TEST_F(RemoteConfig, BeforeAnyFetchValuesAreTheDefaultsAndUnknownKeysTheStaticValue) {
    // No continuation is attached here, so waiting is enough and no tick is needed.
    rc->SetDefaultsAsync({{"loading_time", 7.5f}, {"allow_play_no_internet", false}, {"name", std::string("x")}})
        .Wait(WAIT);
    EXPECT_DOUBLE_EQ(D("loading_time"), 7.5);
    EXPECT_EQ(static_cast<float>(D("loading_time")), 7.5f);
    EXPECT_FALSE(B("allow_play_no_internet"));
    EXPECT_EQ(rc->GetValue("name").StringValue(), "x");
    EXPECT_EQ(rc->GetValue("loading_time").source(), ConfigValueSource::Default);
    EXPECT_EQ(rc->GetValue("level_order_type").source(), ConfigValueSource::Static);
    EXPECT_EQ(D("level_order_type"), 0);
    // A float default reads back as the same float.
    rc->SetDefaultsAsync({{"ratio", 0.1f}}).Wait(WAIT);
    // 0.1f widened to double is about 0.1000000015, not 0.1, so the comparison is made after
    // narrowing back to float.
    EXPECT_EQ(static_cast<float>(D("ratio")), 0.1f);
}

TEST_F(RemoteConfig, ValuesComeFromTheDataFoldersFileAndTheContinuationRunsOnTheMainThread) {
    // The entries cover a plain number, a number and a boolean given as text, an object, which
    // reads back as compact JSON text, and a null, which counts as a key that is not there.
    dir.Write("remote_config.json", R"({"min_level_to_show_ads": 3.9, "level_order_type": "2.5",
        "show_inter_win_game": "false", "nested": {"a": 1}, "gone": null})");
    Outcome o = DefaultsThenFetch();
    EXPECT_EQ(o.status, TaskStatus::Completed) << o.error;
    EXPECT_TRUE(o.changed);
    EXPECT_TRUE(o.onMain);
    EXPECT_DOUBLE_EQ(D("min_level_to_show_ads"), 3.9);
    EXPECT_EQ(static_cast<int>(D("min_level_to_show_ads")), 3) << "the reader truncates";
    // The text "2.5" converts to 2.5 and the cast cuts it to 2.
    EXPECT_EQ(static_cast<int>(D("level_order_type")), 2);
    EXPECT_FALSE(B("show_inter_win_game"));
    EXPECT_DOUBLE_EQ(D("show_interstitial_ads_interval"), 30) << "a key the server lacks keeps its default";
    EXPECT_EQ(rc->GetValue("nested").StringValue(), R"({"a":1})");
    EXPECT_EQ(rc->GetValue("gone").source(), ConfigValueSource::Static);

    // The same values again: completed, nothing changed.
    fetch = rc->FetchAndActivateAsync();
    ASSERT_TRUE(fetch.Wait(WAIT));
    EXPECT_TRUE(fetch.IsCompletedSuccessfully());
    // The result tells whether values changed, not whether the fetch worked; that is the task's
    // status.
    EXPECT_FALSE(fetch.Result());
}

// A missing file is no fault. The helper registers loading_time, so it reads 7.5, while
// level_order_type has no default and reads 0.
TEST_F(RemoteConfig, NoFileAndNoUrlIsAnEmptyConfiguration) {
    Outcome o = DefaultsThenFetch();
    EXPECT_EQ(o.status, TaskStatus::Completed);
    EXPECT_FALSE(o.changed);
    EXPECT_DOUBLE_EQ(D("loading_time"), 7.5);
    EXPECT_EQ(D("level_order_type"), 0);
}

TEST_F(RemoteConfig, ValuesComeFromAnHttpServerOnLoopbackAndFromAFileUrl) {
    svctest::LoopbackHttpServer server(200, R"({"min_level_to_show_ads": 3.9, "level_order_type": 2.5})");
    Configure({{"remoteConfig", {{"url", server.Url()}, {"timeout", 5}}}});
    Outcome o = DefaultsThenFetch();
    EXPECT_EQ(o.status, TaskStatus::Completed) << o.error;
    // Exactly one request: the fetch neither asks twice nor starts before the defaults'
    // continuation.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_DOUBLE_EQ(D("min_level_to_show_ads"), 3.9);
    EXPECT_DOUBLE_EQ(D("level_order_type"), 2.5);

    dir.Write("elsewhere.json", R"({"loading_time": 2})");
    Configure({{"remoteConfig", {{"url", "file://" + dir.File("elsewhere.json")}}}});
    fetch = rc->FetchAndActivateAsync();
    ASSERT_TRUE(fetch.Wait(WAIT));
    EXPECT_TRUE(fetch.IsCompletedSuccessfully()) << fetch.Exception();
    EXPECT_DOUBLE_EQ(D("loading_time"), 2);
    EXPECT_EQ(rc->GetValue("min_level_to_show_ads").source(), ConfigValueSource::Default)
        << "the new fetch replaced the old server values";
}

// A failed fetch faults and leaves the active values as they were.
TEST_F(RemoteConfig, FailedFetchesFaultAndKeepTheDefaults) {
    // This server takes the request and sends nothing back, so the 0.2 s timeout has to end the
    // fetch.
    svctest::LoopbackHttpServer silent(200, "", /*silent=*/true);
    // The body is a valid configuration, so the status alone must make the fetch fail.
    svctest::LoopbackHttpServer error(500, R"({"loading_time": 1})");
    svctest::LoopbackHttpServer notJson(200, "<html>");
    svctest::LoopbackHttpServer array(200, "[1, 2]");
    // A decoy: were a failed fetch from a URL to fall back on this file, loading_time would read 1
    // instead of the default 7.5.
    dir.Write("remote_config.json", R"({"loading_time": 1})");
    struct Case {
        const char* name;
        json changes;
        const char* error;  // part of the fault's message
    } cases[] = {
        {"server never answers", {{"remoteConfig", {{"url", silent.Url()}, {"timeout", 0.2}}}}, "timed out"},
        {"HTTP 500", {{"remoteConfig", {{"url", error.Url()}}}}, "HTTP 500"},
        {"not JSON", {{"remoteConfig", {{"url", notJson.Url()}}}}, "not a JSON object"},
        {"not an object", {{"remoteConfig", {{"url", array.Url()}}}}, "not a JSON object"},
        {"scheme not allowed", {{"remoteConfig", {{"url", "ftp://127.0.0.1/x.json"}}}}, "ftp"},
        {"no such file", {{"remoteConfig", {{"url", "file://" + dir.File("missing.json")}}}}, "missing.json"},
        {"injected failure", {{"remoteConfig", {{"url", ""}, {"failFetches", 1}}}}, "failFetches"},
        {"not reachable", {{"reachable", false}, {"remoteConfig", {{"url", ""}}}}, "network not reachable"},
    };
    for (auto& c : cases) {
        // Settings carry over from case to case, so reachability is put back first and cases can
        // be reordered. The 0.2 s timeout of the first case stays in force for the later ones.
        Configure({{"reachable", true}});
        Configure(c.changes);
        Outcome o = DefaultsThenFetch();
        EXPECT_EQ(o.status, TaskStatus::Faulted) << c.name;
        EXPECT_NE(o.error.find(c.error), std::string::npos) << c.name << ": " << o.error;
        EXPECT_TRUE(o.onMain) << c.name;
        EXPECT_DOUBLE_EQ(D("loading_time"), 7.5) << c.name;
        // The source is checked as well as the number, so a fetched value that happened to be
        // equal would not pass for the default.
        EXPECT_EQ(rc->GetValue("loading_time").source(), ConfigValueSource::Default) << c.name;
    }
    // The request did arrive, so the first case timed out waiting for an answer and not while
    // connecting.
    EXPECT_GE(silent.requests(), 1);
}

TEST_F(RemoteConfig, AFetchInFlightIsCancelledWhenTheServiceStops) {
    svctest::LoopbackHttpServer silent(200, "", /*silent=*/true);
    // With 60 seconds to go, the timeout cannot be what ends the fetch.
    Configure({{"remoteConfig", {{"url", silent.Url()}, {"timeout", 60}}}});
    fetch = rc->FetchAndActivateAsync();
    Task<bool> queued = rc->FetchAndActivateAsync();  // waits behind the first, never starts
    TaskStatus seen = TaskStatus::Pending;
    queued.ContinueWithOnMainThread([&](const Task<bool>& t) { seen = t.status(); });
    while (silent.requests() == 0) std::this_thread::yield();
    // Done after the server has seen a request, so the first fetch is truly under way. Both tasks
    // are checked straight afterwards without a wait, so destroying the service must settle them
    // before it returns.
    rc.reset();
    EXPECT_TRUE(fetch.IsCanceled());
    EXPECT_TRUE(queued.IsCanceled());
    // The continuation is delivered by the context, so it still runs although the service is gone;
    // a tick of no length is enough.
    ctx.Tick(0);
    EXPECT_EQ(seen, TaskStatus::Cancelled);
}

}  // namespace
