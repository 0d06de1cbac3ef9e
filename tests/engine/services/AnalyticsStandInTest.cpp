// The analytics and attribution stand-ins: typed parameters in order, one JSON line each with the
// game-clock time, lines from other threads, the bounded log and its one rotation, user
// properties kept across runs, drive mode's view, the --events summary, and their settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/services/AnalyticsLogSummary.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/AttributionSdk.h"
#include "engine/services/EventLogFile.h"
#include "engine/services/ServiceContext.h"
#include "tests/engine/services/ServicesTestSupport.h"

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Binary mode keeps the bytes as written, so a stray carriage return would show up in a
// comparison. A file that does not exist gives an empty list, which the rotation test uses when
// there is no rotated log.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// A missing file gives an empty string, which json::parse then rejects with an exception.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AnalyticsLog : public ::testing::Test {
protected:
    // Time is shared by the whole process, so it is reset on both sides of a test: a clock set by
    // one must not show in the lines of another.
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Time::Reset();
    }
    void TearDown() override { Time::Reset(); }
    // The assertion is fatal only inside this helper: it marks the test as failed and returns, but
    // the calling test goes on.
    void Configure(const json& changes) {
        std::string error;
        ASSERT_TRUE(ctx.settings.Apply(changes, &error)) << error;
    }
    std::string Log() const { return dir.File(AnalyticsStandIn::LOG_FILE); }

    svctest::TempFolder dir;
    ServiceContext ctx;
};

TEST_F(AnalyticsLog, EachEventIsOneLineWithTheGameClockAndItsParametersTypedInOrder) {
    AnalyticsStandIn a(ctx, dir.path());
    Time::timeAsDouble = 12.5;
    a.LogEvent("level_passed", {{"level", 3}, {"time_spent", 41.25f}});
    Time::timeAsDouble = 13;
    // Whole-valued doubles stay doubles, texts that look like numbers stay texts, order is kept.
    a.LogEvent("mixed", {{"z_text", "7"}, {"a_double", 2.0}, {"m_int", int64_t{-9000000000}}, {"b_bool", "True"}});
    a.LogEvent("fathomline_first_open");
    a.Flush();
    // Compared as text, because parsing would hide the order of members and the difference between
    // 13 and 13.0. The float 41.25 has an exact binary value, so it prints without extra digits.
    EXPECT_EQ(Lines(Log()), (std::vector<std::string>{
                                R"({"time":12.5,"event":"level_passed","params":{"level":3,"time_spent":41.25}})",
                                R"({"time":13.0,"event":"mixed","params":{"z_text":"7","a_double":2.0,"m_int":-9000000000,"b_bool":"True"}})",
                                R"({"time":13.0,"event":"fathomline_first_open","params":{}})",
                            }));
    ordered_json second = ordered_json::parse(Lines(Log())[1]);
    // Checks the types a reader of the log gets back: 2.0 is still a floating-point number, and
    // -9000000000, which does not fit in 32 bits, is still an integer.
    EXPECT_TRUE(second["params"]["a_double"].is_number_float());
    EXPECT_TRUE(second["params"]["m_int"].is_number_integer());
}

TEST_F(AnalyticsLog, EventsFromOtherThreadsAreWholeLinesWithTheGameClockOfTheFramesTick) {
    AnalyticsStandIn a(ctx, dir.path());
    Time::timeAsDouble = 5.25;
    // Tick publishes the game clock for other threads, so their events carry 5.25 until another
    // tick.
    ctx.Tick(0);
    a.LogEvent("on_main", {});
    Time::timeAsDouble = 99;  // no tick saw it: other threads cannot
    constexpr int THREADS = 4, EACH = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&a, t] {
            for (int i = 0; i < EACH; ++i) a.LogEvent("ad_impression", {{"thread", t}, {"i", i}, {"value", 0.012}});
        });
    // Joining first makes sure every event has been handed over before Flush, so the count below
    // is exact: 1 + 4 * 500 = 2001.
    for (auto& th : threads) th.join();
    a.Flush();
    std::vector<std::string> lines = Lines(Log());
    ASSERT_EQ(lines.size(), size_t(1 + THREADS * EACH));
    // The next number expected from each thread. Threads may interleave freely, but each one's own
    // events must count up from 0 without a gap.
    std::vector<int> next(THREADS, 0);
    for (size_t i = 1; i < lines.size(); ++i) {
        // Parsed with exceptions off, so a torn line is reported with its text instead of ending
        // the test with a parse error.
        json j = json::parse(lines[i], nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "torn line " << i << ": " << lines[i];
        EXPECT_EQ(j["time"], 5.25);
        int t = j["params"]["thread"];
        EXPECT_EQ(j["params"]["i"], next[t]++) << "one thread's events keep their order";
    }
}

TEST_F(AnalyticsLog, TheLogRotatesOnceBeforeALineWouldTakeItPastTheLimit) {
    struct Case {
        // A line here takes about 75 bytes. Forty of them make some 3000, more than two files of
        // 1024 can hold, so old lines must be dropped; 200 do the same for 4096. Fifty lines stay
        // far below 1 MiB, so that case never rotates.
        uint64_t limit;
        int events;
    } cases[] = {{1024, 40}, {4096, 200}, {1 << 20, 50}};
    for (auto [limit, events] : cases) {
        // A new folder per case, as lines left from the previous limit would break the gapless
        // numbering checked below.
        svctest::TempFolder folder;
        Configure({{"analytics", {{"logMaxBytes", limit}}}});
        {
            AnalyticsStandIn a(ctx, folder.path());
            for (int i = 0; i < events; ++i) a.LogEvent("button_click", {{"screen_name", "game"}, {"n", i}});
        }  // written on the way out
        std::string current = folder.File(AnalyticsStandIn::LOG_FILE);
        std::string rotated = folder.File(AnalyticsStandIn::ROTATED_LOG_FILE);
        EXPECT_LE(std::filesystem::file_size(current), limit) << limit;
        // The rotated file holds the older lines, so it is read first and the current file is
        // appended to keep the order of events.
        std::vector<std::string> all = Lines(rotated);
        if (std::filesystem::exists(rotated)) EXPECT_LE(std::filesystem::file_size(rotated), limit) << limit;
        for (auto& l : Lines(current)) all.push_back(l);
        // What is left is the newest run of events, without a gap.
        ASSERT_FALSE(all.empty());
        int first = json::parse(all.front())["params"]["n"];
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(json::parse(all[i])["params"]["n"], first + int(i)) << limit;
        // Together with the gapless check this proves that the last event survived: if the first
        // line left is n = 14 of 40 events, exactly 26 lines must remain.
        EXPECT_EQ(first + int(all.size()), events) << limit;
        if (limit < 1 << 20) EXPECT_GT(first, 0) << "older lines went with a second rotation";
        else EXPECT_FALSE(std::filesystem::exists(rotated));
    }
}

TEST_F(AnalyticsLog, UserPropertiesAreKeptInTheirFileAcrossRuns) {
    {
        AnalyticsStandIn a(ctx, dir.path());
        a.SetUserProperty("level_max", "3");
        a.SetUserProperty("last_placement", "next_level");
        // Setting a property again replaces its value, so the file holds one entry for it with the
        // latest text.
        a.SetUserProperty("level_max", "4");
        a.Flush();
        EXPECT_EQ(json::parse(ReadAll(dir.File(AnalyticsStandIn::PROPERTIES_FILE))),
                  json({{"level_max", "4"}, {"last_placement", "next_level"}}));
        a.SetUserProperty("total_rewarded_ads", "1");
    }  // the last change is written on the way out
    AnalyticsStandIn again(ctx, dir.path());
    again.SetUserProperty("last_level", "2");
    // Three properties come from the file and one from this run, so loading must add to the set
    // and not be lost at the first change.
    EXPECT_EQ(again.Snapshot()["userProperties"],
              json({{"level_max", "4"}, {"last_placement", "next_level"}, {"total_rewarded_ads", "1"}, {"last_level", "2"}}));

    again.Flush();  // its writer must not write the file again after it is damaged below
    // JSON cut off after a colon, as an interrupted write could leave it. Loading has to give an
    // empty set and one warning, not an exception.
    dir.Write(AnalyticsStandIn::PROPERTIES_FILE, "{\"level_max\":");
    std::vector<std::string> warnings;
    // The sink is attached only while the damaged file is loaded, so the count covers that step
    // alone. It refers to a local vector and must be removed before that goes out of scope.
    int sink = Debug::AddSink([&](const LogLine& l) { warnings.push_back(l.text); });
    AnalyticsStandIn damaged(ctx, dir.path());
    Debug::RemoveSink(sink);
    EXPECT_EQ(damaged.Snapshot()["userProperties"], json::object());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("damaged"), std::string::npos) << warnings[0];
}

TEST_F(AnalyticsLog, TheSnapshotHoldsTheEventsSinceTheLastOneWithTheirParametersInOrder) {
    AnalyticsStandIn a(ctx, dir.path());
    Time::timeAsDouble = 1;
    a.LogEvent("level_start", {{"level", 0}, {"restart", "False"}});
    json first = a.Snapshot();
    ASSERT_EQ(first["events"].size(), 1u);
    // Parameters appear as a list of name and value pairs here, unlike in the log, because a plain
    // json object sorts its members by name and would lose their order.
    EXPECT_EQ(first["events"][0], json::parse(R"({"time":1.0,"event":"level_start","params":[["level",0],["restart","False"]]})"));
    EXPECT_EQ(a.Snapshot()["events"], json::array()) << "each event is in one snapshot only";
    a.LogEvent("level_failed", {{"level", 0}, {"time_spent", 3.5}});
    // Index 0 is the new event, since the earlier snapshots have already taken level_start.
    EXPECT_EQ(a.Snapshot()["events"][0]["params"], json::parse(R"([["level",0],["time_spent",3.5]])"));
}

TEST_F(AnalyticsLog, AttributionWritesEventsAndRevenueReportsWithTheMembersThatWereSet) {
    AttributionStandIn t(ctx, dir.path());
    Time::timeAsDouble = 2;
    t.TrackEvent({"kb71mz"});
    AttributionAdRevenue iron("ironsource_sdk");
    iron.SetRevenue(0.012, "USD");
    iron.adRevenueNetwork = "ironsource";
    iron.adRevenueUnit = "interstitial";
    iron.adRevenuePlacement = "next_level";
    t.TrackAdRevenue(iron);
    AttributionAdRevenue admob("admob_sdk");
    // The division is done in float and then widened, so the value is the double nearest to the
    // float 1.234567 and not to the decimal. The check on the third line expects exactly that
    // number back.
    admob.SetRevenue(static_cast<double>(1234567.0f / 1000000.0f), "EUR");
    // Joined at once, so this report is certain to be the third line. Its time is not checked,
    // because no tick has published the clock for other threads.
    std::thread([&] { t.TrackAdRevenue(admob); }).join();
    t.Flush();
    std::vector<std::string> lines = Lines(dir.File(AttributionStandIn::LOG_FILE));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"time":2.0,"event":"kb71mz"})");
    EXPECT_EQ(lines[1], R"({"time":2.0,"adRevenue":"ironsource_sdk","revenue":0.012,"currency":"USD","network":"ironsource","unit":"interstitial","placement":"next_level"})");
    json third = json::parse(lines[2]);
    EXPECT_EQ(third["adRevenue"], "admob_sdk");
    EXPECT_EQ(third["revenue"].get<double>(), static_cast<double>(1.234567f));
    EXPECT_FALSE(third.contains("network")) << "a member not set is left out";
    EXPECT_EQ(t.Snapshot().size(), 3u);
}

TEST_F(AnalyticsLog, TheSummaryCountsEventsShowsTheLastOnesAndTheRevenue) {
    // A folder without logs gives a message, not an error or an empty text.
    EXPECT_NE(AnalyticsLogSummary(dir.path()).find("No analytics events"), std::string::npos);
    {
        AnalyticsStandIn a(ctx, dir.path());
        AttributionStandIn t(ctx, dir.path());
        for (int i = 0; i < 30; ++i) a.LogEvent("button_click", {{"screen_name", "game"}, {"name", "b" + std::to_string(i)}});
        a.LogEvent("level_start", {{"level", 2}, {"restart", "True"}});
        a.SetUserProperty("level_max", "2");
        t.TrackEvent({"kb71mz"});
        // The two amounts share a source and a currency, so the summary must add them: 0.012 +
        // 0.025 = 0.037.
        for (double r : {0.012, 0.025}) {
            AttributionAdRevenue rev("ironsource_sdk");
            rev.SetRevenue(r, "USD");
            t.TrackAdRevenue(rev);
        }
    }
    std::ofstream(dir.File(AnalyticsStandIn::LOG_FILE), std::ios::app) << "not json\n";
    std::string s = AnalyticsLogSummary(dir.path(), 20);
    for (const char* part : {"): 31\n", "button_click", "30\n", "level_start  level=2  restart=\"True\"",
                             "name=\"b29\"", "(1 unreadable lines skipped)", "event kb71mz", "ad revenue ironsource_sdk",
                             "revenue 0.037000 USD", "level_max", "\"2\""})
        EXPECT_NE(s.find(part), std::string::npos) << part << "\n" << s;
    // The last 20 of 31 events are level_start and the 19 clicks from b11 to b29, so b10 is the
    // first one left out. The closing quote in the search text makes it match the whole name.
    EXPECT_EQ(s.find("name=\"b10\""), std::string::npos) << "only the last 20 are listed\n" << s;
    EXPECT_NE(s.find("name=\"b11\""), std::string::npos) << s;
}

TEST(AnalyticsSettings, NewKeysAreCheckedAndTheAccessTokenIsNeverShown) {
    Debug::SetConsoleEnabled(false);
    // Messages are compared in full, so rewording one in the settings means changing it here too.
    // A value that passes must leave the error text empty.
    struct Case {
        const char* changes;
        const char* error;  // "" = accepted
    } cases[] = {
        {R"({"analytics": {"logMaxBytes": 4096}})", ""},
        {R"({"analytics": {"logMaxBytes": 100}})", "analytics.logMaxBytes must be within 1024..1e+12"},
        {R"({"analytics": {"logMaxBytes": 5000.5}})", "analytics.logMaxBytes must be a whole number"},
        {R"({"database": {"url": "https://example.invalid", "timeout": 2.5, "failWrites": 2}})", ""},
        {R"({"database": {"failWrites": -1}})", "database.failWrites must be within 0..1e+09"},
        {R"({"database": {"timeout": 0}})", "database.timeout must be within 0.001..3600"},
        {R"({"database": {"accessToken": 7}})", "database.accessToken must be a string"},
        {R"({"review": {"dialog": "always", "requestError": "PlayStoreNotFound", "requestDelay": 3}})", ""},
        {R"({"review": {"dialog": "sometimes"}})", "review.dialog must be \"window\" or \"always\" or \"never\""},
        {R"({"review": {"launchError": "Oops"}})", "review.launchError must be \"\" or \"PlayStoreNotFound\" or \"ErrorLaunchingFlow\" or \"InvalidRequest\" or \"Unknown\""},
        {R"({"attribution": {"levelStartToken": "abc123"}})", ""},
        {R"({"attribution": {"appToken": "x"}})", "unknown setting attribution.appToken"},
    };
    for (auto& c : cases) {
        // Fresh settings for each case, so an accepted change cannot affect the next one.
        ServiceSettings s;
        std::string error;
        bool ok = s.Apply(json::parse(c.changes), &error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.changes;
        EXPECT_EQ(error, c.error) << c.changes;
    }

    ServiceSettings s;
    EXPECT_EQ(s.Attribution().levelPassToken, "w8h3c6");
    EXPECT_EQ(s.AnalyticsLogMaxBytes(), 5u * 1024 * 1024);
    ::unsetenv(DatabaseSettings::TOKEN_ENV);
    ASSERT_TRUE(s.Apply({{"database", {{"accessToken", "s3cr3t-token"}}}}));
    EXPECT_EQ(s.Database().accessToken, "s3cr3t-token");
    // ToJson puts a fixed marker in place of the token, which shows that one is set without
    // showing it, while Database() still returns the real value.
    EXPECT_EQ(s.ToJson()["database"]["accessToken"], ServiceSettings::SECRET_SET);
    // Searches the whole output, so the token would also be found under any other key.
    EXPECT_EQ(s.ToJson().dump().find("s3cr3t"), std::string::npos);
    // Created before the variable is set, so the check below passes only if the environment is
    // read when Database() is called and not at construction.
    ServiceSettings fromEnv;
    ::setenv(DatabaseSettings::TOKEN_ENV, "from-env", 1);
    EXPECT_EQ(fromEnv.Database().accessToken, "from-env") << "the environment serves when the setting is empty";
    EXPECT_EQ(s.Database().accessToken, "s3cr3t-token") << "the setting wins over the environment";
    ::unsetenv(DatabaseSettings::TOKEN_ENV);
}

}  // namespace
