// The in-house tracker: its record's first run, the same day and the next one on the wall clock,
// an app update, the counters at their thresholds, per-level results, the first periodic save
// after 20 s of game clock to both stores, a damaged record file, and a database server that is
// down while play goes on.
#include <chrono>
#include <regex>

#include "engine/services/RealtimeDatabase.h"
#include "game/core/JsonText.h"
#include "tests/engine/services/RecordingHttpServer.h"
#include "tests/game/analytics/AnalyticsFixture.h"

namespace {
using namespace std::chrono;
using FathomlineSDK::FathomlineSaveLoadData;
using FathomlineSDK::FathomlineUserProperty;

// 31 January 2024, 10:00 UTC: 17:00 on the same local day at +07:00.
const system_clock::time_point START = sys_days{year{2024} / 1 / 31} + hours{10};

// Adds a settable wall clock to the analytics fixture. A test moves the date with At and starts
// the game again with Tracking over the same data folder, so the record and the event log carry
// over from run to run.
class Tracker : public AnalyticsTest {
protected:
    // The base comes first because it sets the time zone and the data folder. The clock must be
    // set before any run, since a new record's key and start day are taken from it.
    void SetUp() override {
        AnalyticsTest::SetUp();
        At(START);
    }
    // The installed clock reads the member at each call, so time stands still until At is called
    // again. The base's TearDown removes the clock, which captures this fixture, before the
    // fixture is destroyed.
    void At(system_clock::time_point t) {
        now = t;
        Application::SetWallClock([this] { return now; });
    }
    // A run of the game that has passed analytics' check and started tracking.
    void Tracking(const json& services = nullptr) {
        Run(true, services);
        UntilReady();
        // Readiness alone does not start tracking; the tracker needs frames of its own to notice
        // it, and the next line checks that it did.
        Frames(2);
        ASSERT_TRUE(tracker->inited);
    }
    // Valid only after a run with the tracker. A later run may replace the record, so values
    // needed across runs are copied out first.
    FathomlineSDK::FathomlineUser& Record() { return *FathomlineSaveLoadData::userData; }
    // Counts over the whole event log, which is kept between runs; a test that wants the count of
    // one run has to remove the log.
    int Count(const std::string& event) {
        int n = 0;
        for (auto& e : EventNames()) n += e == event;
        return n;
    }
    std::string StoredNode() {
        RealtimeDatabaseStandIn* db = Services::DatabaseStandInOrNull();
        return db ? db->StoredJson("userdata/1_0_0/" + *Record().id) : "";
    }
    system_clock::time_point now;
};

// Reads the file as first written, before readiness, then lets tracking start and compares the
// record in memory. The copy in created stays as it was and serves the checks on the text form at
// the end.
TEST_F(Tracker, AFreshInstallGetsANewKeyOneSessionOneDayAndOneFirstOpenEvent) {
    Run(true);
    ASSERT_TRUE(std::filesystem::exists(PathOf("fl_user_data"))) << "a new record is saved at once";
    ordered_json created = TrackerFile();
    EXPECT_FALSE(created["firstOpen"].get<bool>());
    EXPECT_EQ(created["lastPlayDay"], nullptr);
    // The key joins the local date, the app version, the language and four random letters or
    // digits, so only its pattern can be checked.
    EXPECT_TRUE(std::regex_match(created["id"].get<std::string>(), std::regex("240131_1_0_0_English_[A-Za-z0-9]{4}")))
        << created["id"];
    EXPECT_EQ(Count("fathomline_first_open"), 0) << "nothing before analytics is ready";

    UntilReady();
    Frames(2);
    EXPECT_EQ(Record().sessionCount, 1);
    EXPECT_EQ(Record().totalPlayDay, 1);
    EXPECT_EQ(Record().retentionType, 0);
    EXPECT_EQ(Record().lastPlayDay, "240131");
    EXPECT_EQ(Record().language, "English");
    EXPECT_EQ(Record().appVersion, "1.0.0");
    EXPECT_EQ(Record().originalAppVersion, "1.0.0");
    // False in the file written at creation and true now: the flag records that the first-open
    // event has been sent.
    EXPECT_TRUE(Record().firstOpen);
    EXPECT_EQ(Count("fathomline_first_open"), 1);
    // 31 January 2024 is day 738915, and 10:00 UTC adds 10/24 of a day. Local time would have
    // added 17/24.
    EXPECT_DOUBLE_EQ(Record().startPlayDay, 738915 + 10.0 / 24) << "days since 0001-01-01 on the UTC clock";

    // The record's text: members in their order, with the save file's number forms.
    std::vector<std::string> keys;
    // Read from an ordered_json, so this is the order in the file; the plain json type would sort
    // the names.
    for (auto it = created.begin(); it != created.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "id", "firstOpen", "startPlayDay", "lastPlayDay", "totalPlayDay", "totalPlayTime", "retentionType",
                        "lastInterShow", "level", "maxLevel", "language", "internetDisable", "appVersion",
                        "originalAppVersion", "sessionCount", "exceptionCount", "installerName", "totalSkippedIntertistial",
                        "currentLevelPlayed", "noInternetInterFailCount", "actionChecker", "winloseDatas", "revenue",
                        "properties", "remoteConfigs"}));
    EXPECT_EQ(created["revenue"].dump(),
              R"({"interSuccess":0,"interFailed":0,"interRevenue":0.0,"rewardSuccess":0,"rewardFailed":0,"rewardRevenue":0.0,"appOpenSuccess":0,"appOpenFailed":0,"appOpenRevenue":0.0,"bannerSuccess":0,"bannerFailed":0,"bannerRevenue":0.0})");
    // -1 stands for no level started yet, which keeps it apart from level 0.
    EXPECT_EQ(created["level"], -1);
}

// The key is made by a static function, so no run is needed. The installer's name comes from an
// environment variable, and only the first of the two names adds the _user ending.
TEST_F(Tracker, TheKeyFromTheStoreEndsInUser) {
    setenv("FLAGTRAIL_INSTALLER", "com.android.vending", 1);
    std::string store = FathomlineSaveLoadData::GetRandomUserKey();
    setenv("FLAGTRAIL_INSTALLER", "org.fdroid.fdroid", 1);
    std::string other = FathomlineSaveLoadData::GetRandomUserKey();
    // Cleared before the checks, so the variable does not reach later tests in the same process.
    unsetenv("FLAGTRAIL_INSTALLER");
    EXPECT_TRUE(std::regex_match(store, std::regex("240131_1_0_0_English_[A-Za-z0-9]{4}_user"))) << store;
    EXPECT_TRUE(std::regex_match(other, std::regex("240131_1_0_0_English_[A-Za-z0-9]{4}"))) << other;
}

// Moves the clock through six restarts on one record. The two counts use different rules: days
// played go up when the local date changes, while retention compares the local time now with a
// start stored in UTC, which adds 7 hours to the time passed.
TEST_F(Tracker, DaysPlayedCountLocalDatesAndRetentionCountsWholeDaysSinceTheStart) {
    Tracking();
    std::string key = *Record().id;
    // 1260 frames are 21 s, just past the 20 s mark. Without that save the next run would load the
    // record as it was first written and the session count would be too low.
    Frames(60 * 21);  // the session and the sent first-open are saved with the first periodic save
    struct Case {
        double hoursLater;  // wall clock of the run, after the first one
        int totalPlayDay, retentionType;
        const char* lastPlayDay;
    } cases[] = {
        {1, 1, 0, "240131"},     // the same local day
        {6.9, 1, 0, "240131"},   // 23:54 local, still the 31st
        {7.1, 2, 0, "240201"},   // a new local day, not yet 24 hours
        {16.9, 2, 0, "240201"},  // start on UTC, now on local: 16.9 + 7 < 24
        {17.1, 2, 1, "240201"},  // the local offset moved the boundary
        {48, 3, 2, "240202"},
    };
    int session = 1;
    for (auto& c : cases) {
        // Fractional hours become clock ticks. 7.1 hours after 10:00 UTC is 17:06 UTC, or 00:06
        // local on 1 February: a new day played. Retention sees 7.1 + 7 = 14.1 hours, still zero
        // whole days, and turns to 1 only at 17.1 + 7 = 24.1.
        At(START + duration_cast<system_clock::duration>(duration<double, std::ratio<3600>>(c.hoursLater)));
        Tracking();
        // The first run was session 1, so the six cases expect 2 to 7.
        ++session;
        EXPECT_EQ(*Record().id, key);
        EXPECT_EQ(Record().sessionCount, session) << c.hoursLater;
        EXPECT_EQ(Record().totalPlayDay, c.totalPlayDay) << c.hoursLater;
        EXPECT_EQ(Record().retentionType, c.retentionType) << c.hoursLater;
        EXPECT_EQ(Record().lastPlayDay, c.lastPlayDay) << c.hoursLater;
        EXPECT_EQ(Count("fathomline_first_open"), 1) << "sent once per install and version";
        Frames(60 * 21);  // a periodic save keeps the run's counts
    }
}

// Writes a played record with an older or absent version and starts the game on it. The key and
// the original version must survive; the counters, levels, results and properties start over, and
// the start day becomes today.
TEST_F(Tracker, AnAppUpdateKeepsTheKeyAndOriginalVersionAndStartsTheRestOver) {
    struct Case {
        const char* name;
        json appVersion, originalAppVersion;
        const char* keptOriginal;
    } cases[] = {
        {"an update", "0.9.0", "0.8.0", "0.8.0"},
        {"a record from before versions were kept", nullptr, nullptr, "1_0"},
    };
    for (auto& c : cases) {
        // Overwrites what the previous case left, so each case begins from the same old record.
        // With no versions stored, the original one is taken to be "1_0".
        Write("fl_user_data", json({{"id", "240101_0_9_0_English_OLDk"}, {"firstOpen", true}, {"startPlayDay", 738800.5},
                                    {"lastPlayDay", "240130"}, {"totalPlayDay", 9}, {"totalPlayTime", 5000.5},
                                    {"level", 12}, {"maxLevel", 14}, {"appVersion", c.appVersion},
                                    {"originalAppVersion", c.originalAppVersion}, {"sessionCount", 30},
                                    {"noInternetInterFailCount", 4}, {"actionChecker", nullptr},
                                    {"winloseDatas", {{"3", {{"winCount", 2}, {"loseCount", 1}, {"timeSpent", 0}}}}},
                                    {"revenue", {{"interSuccess", 20}}}, {"properties", {"super_inter", "reward"}},
                                    {"remoteConfigs", nullptr}})
                                  .dump());
        Tracking();
        // The key keeps the old date and the 0_9_0 inside it, so it tells when the player began
        // and not which version runs now.
        EXPECT_EQ(Record().id, "240101_0_9_0_English_OLDk") << c.name;
        EXPECT_EQ(Record().originalAppVersion, c.keptOriginal) << c.name;
        EXPECT_EQ(Record().appVersion, "1.0.0") << c.name;
        EXPECT_EQ(Record().sessionCount, 1) << c.name;
        EXPECT_EQ(Record().totalPlayDay, 1) << c.name;
        EXPECT_EQ(Record().totalPlayTime, 0) << c.name;
        EXPECT_EQ(Record().level, -1) << c.name;
        EXPECT_EQ(Record().noInternetInterFailCount, 0) << c.name;
        EXPECT_TRUE(Record().winloseDatas->empty()) << c.name;
        EXPECT_EQ(Record().revenue->interSuccess, 0) << c.name;
        EXPECT_TRUE(Record().properties->empty()) << c.name;
        // The file holds null for this member, so the reset must also create members that were
        // absent.
        EXPECT_TRUE(Record().actionChecker.has_value()) << c.name;
        EXPECT_DOUBLE_EQ(Record().startPlayDay, 738915 + 10.0 / 24) << c.name;
        EXPECT_EQ(Count("fathomline_first_open"), 1) << "sent again after the update: " << c.name;
        // Only the few frames in Tracking have passed, far short of 20 s, so this text cannot come
        // from the periodic save.
        ordered_json saved = TrackerFile();  // the reset is saved at once
        EXPECT_EQ(saved["id"], "240101_0_9_0_English_OLDk") << c.name;
        EXPECT_EQ(saved["sessionCount"], 1) << c.name;
        // The log outlives a run; left in place, the second case would count two first-open
        // events.
        std::filesystem::remove(PathOf(AnalyticsStandIn::LOG_FILE));
    }
}

// Sends each kind of advert outcome up to its threshold and checks on each step that the property
// appears exactly then: super_inter at 13, super_reward at 6, no_internet at 21 offline failures,
// and reward at the first rewarded advert.
TEST_F(Tracker, AdOutcomesCountAndAwardPropertiesAtTheirThresholds) {
    Tracking();
    auto Has = [](FathomlineUserProperty p) { return Fathomline::HaveUserProperty(p); };
    for (int i = 1; i <= 13; ++i) {
        Fathomline::LogEvent(FathomlineEvent::inter_success);
        EXPECT_EQ(Has(FathomlineUserProperty::super_inter), i >= 13) << "interstitial " << i;
    }
    for (int i = 1; i <= 6; ++i) {
        Fathomline::LogEvent(FathomlineEvent::reward_success);
        EXPECT_TRUE(Has(FathomlineUserProperty::reward)) << "from the first rewarded advert";
        EXPECT_EQ(Has(FathomlineUserProperty::super_reward), i >= 6) << "rewarded " << i;
    }
    // Sent while online, so it is logged as an event but left out of the offline count. That is
    // why 22 inter_fail events below stand beside a count of 21.
    Fathomline::LogEvent(FathomlineEvent::inter_fail);  // online: not an offline failure
    EXPECT_EQ(Record().noInternetInterFailCount, 0);
    Application::SetInternetReachability(Application::NetworkReachability::NotReachable);
    for (int i = 1; i <= 21; ++i) {
        Fathomline::LogEvent(FathomlineEvent::inter_fail);
        EXPECT_EQ(Has(FathomlineUserProperty::no_internet), i >= 21) << "offline failure " << i;
    }
    // Reachability is set on Application and not on the fixture, so it is put back before the
    // remaining events.
    Application::SetInternetReachability(Application::NetworkReachability::ReachableViaLocalAreaNetwork);
    Fathomline::LogEvent(FathomlineEvent::appopen_success);
    Fathomline::LogEvent(FathomlineEvent::banner_success);
    Fathomline::LogEvent(FathomlineEvent::reward_fail);

    EXPECT_EQ(Record().revenue->interSuccess, 13);
    EXPECT_EQ(Record().revenue->rewardSuccess, 6);
    EXPECT_EQ(Record().revenue->appOpenSuccess, 1);
    EXPECT_EQ(Record().revenue->bannerSuccess, 1);
    EXPECT_EQ(Record().revenue->interFailed, 0) << "failures are never counted";
    EXPECT_EQ(Record().noInternetInterFailCount, 21);
    // Listed in the order they were earned, each once, although the events went on after some
    // thresholds.
    EXPECT_EQ(*Record().properties, (std::vector<std::string>{"super_inter", "reward", "super_reward", "no_internet"}));
    // No frame has been stepped since tracking began, so the properties reached the file without
    // the periodic save.
    EXPECT_EQ(TrackerFile()["properties"], json({"super_inter", "reward", "super_reward", "no_internet"})) << "saved";
    EXPECT_EQ(Count("inter_success"), 13);
    EXPECT_EQ(Count("reward_success"), 6);
    EXPECT_EQ(Count("inter_fail"), 22);
    EXPECT_EQ(Count("appopen_success"), 1);
    EXPECT_EQ(Count("reward_fail"), 1);
    EXPECT_GE(Logged("tracking event e = inter_success"), 13);
    // Covers the whole log, the first-open event included: the tracker's events carry a name and
    // no parameters.
    for (auto& e : Events()) EXPECT_TRUE(e["params"].empty()) << e.dump();
}

// Starts, wins and losses are recorded without waiting for readiness, and the file is read
// straight after the calls with no frame between, so they are saved at once.
TEST_F(Tracker, WinsAndLossesCountByLevelAndTheLevelsAreSaved) {
    Run(true);  // level results are kept even before analytics is ready
    Fathomline::LogLevelStart(7);
    Fathomline::LogLevelWin(7);
    Fathomline::LogLevelLose(7);
    Fathomline::LogLevelLose(7);
    Fathomline::LogLevelStart(3);
    ordered_json saved = TrackerFile();
    // Starting level 3 makes no entry here; an entry appears with the first win or loss. Its start
    // moves level down to 3 while maxLevel keeps the highest level, 7.
    EXPECT_EQ(saved["winloseDatas"].dump(), R"({"7":{"winCount":1,"loseCount":2,"timeSpent":0}})");
    EXPECT_EQ(saved["level"], 3);
    EXPECT_EQ(saved["maxLevel"], 7);
    Service<ITracker>::Get().LogLevelWin(3);  // the game's way in
    EXPECT_EQ(TrackerFile()["winloseDatas"]["3"]["winCount"], 1);
}

// Steps to the last frame that does not pass 20 s, checks that nothing was stored, and then
// crosses the mark with a single frame.
TEST_F(Tracker, TheFirstPeriodicSaveComesWhenTheGameClockPasses20Seconds) {
    Tracking();
    while (Time::timeAsDouble + 1.0 / 60 <= 20.0 + 1e-9) Frames(1);  // up to 20 s exactly
    EXPECT_EQ(StoredNode(), "") << "not at 20 s";
    // The remote values are copied into the record by the periodic save, so they are still empty
    // here and filled in the saved text below.
    EXPECT_TRUE(TrackerFile()["remoteConfigs"].empty());
    Frames(1);
    ASSERT_GT(Time::time, 20.0f);
    // Waits at most 1.2 s of real time. The 600 frames add 10 s of game clock, which ends near 30
    // s, so the save found is the first and not the one after 40 s.
    for (int i = 0; i < 600 && StoredNode().empty(); ++i) {  // the write lands on the database's thread
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Frames(1);
    }
    std::string node = StoredNode();
    EXPECT_EQ(node, Read("fl_user_data")) << "the node and the file hold the same text";
    ordered_json saved = ordered_json::parse(node);
    // Remote values are kept as texts, a bool as "False" and an integer as "0".
    EXPECT_EQ(saved["remoteConfigs"].dump(), R"({"show_popup_remember_start_game":"False","level_order_type":"0"})");
    EXPECT_FLOAT_EQ(saved["totalPlayTime"].get<float>(), tracker->lastAnalytics) << "play time before this run + the clock";
    EXPECT_EQ(saved["sessionCount"], 1);
    EXPECT_GT(tracker->lastAnalytics, 20.0f);
}

// Covers text that does not parse, a member of the wrong type, an empty key and a file that is not
// an object. In each case the start alone, without a frame, must leave a fresh record with today's
// key in the file.
TEST_F(Tracker, ADamagedRecordFileIsReplacedByANewRecordAtOnce) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"cut short", R"({"id":"240101_1_0_0_English_abcd","level":)"},
        {"a member of the wrong type", R"({"id":"240101_1_0_0_English_abcd","level":"seven"})"},
        {"no key", R"({"id":"","level":4})"},
        {"not an object", R"([1,2,3])"},
    };
    for (auto& c : cases) {
        Write("fl_user_data", c.text);
        // Emptied for each case, so the check below sees only messages from this start.
        logged.clear();
        Run(true);
        ordered_json saved = TrackerFile();
        EXPECT_NE(saved["id"], "240101_1_0_0_English_abcd") << c.name;
        EXPECT_TRUE(std::regex_match(saved["id"].get<std::string>(), std::regex("240131_1_0_0_English_[A-Za-z0-9]{4}")))
            << c.name;
        EXPECT_EQ(saved["level"], -1) << c.name;
        // An empty key is well-formed JSON that raises no parse error, so no message is asked for
        // in that case.
        if (std::string(c.name) != "no key") {
            EXPECT_FALSE(logged.empty()) << "the error's message is logged: " << c.name;
        }
    }
}

// The first save goes to a port where nothing listens. The services are then pointed at a
// recording server while the game runs on, and the next periodic save must deliver the record.
TEST_F(Tracker, WithTheDatabaseServerDownPlayGoesOnAndTheNextSaveWritesTheRecord) {
    svctest::RecordingHttpServer server;
    Tracking({{"database", {{"url", "http://127.0.0.1:" + std::to_string(svctest::UnusedLoopbackPort())}, {"timeout", 2.0}}}});
    int frames = 0;
    // Stops at the logged failure or after 1800 frames, 30 s of game clock, which is still before
    // the second save at 40 s.
    while (!LoggedStartingWith("save to server failed with status Faulted, exception = PUT http://127.0.0.1:") &&
           frames < 60 * 30) {
        Frames(1);
        ++frames;
        // The stepped clock runs faster than real time, so after 20 s each frame gives the network
        // thread a moment to report its failure.
        if (Time::time > 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(LoggedStartingWith("save to server failed with status Faulted, exception = PUT http://127.0.0.1:"));
    EXPECT_GT(Time::time, 20.0f) << "the failure came after the first save, while the frames went on";

    // Changes the address on the running services; the world, the record and the game clock carry
    // on, so the next save is the one due after 40 s.
    ASSERT_TRUE(Services::Configure({{"database", {{"url", server.Url()}}}})["ok"].get<bool>());
    while (server.Count() == 0 && Time::time < 60) {
        Frames(1);
        if (Time::time > 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One request only: the failed write was neither queued nor repeated against the new address.
    ASSERT_EQ(server.Count(), 1u) << "the next periodic save writes the whole node again";
    auto r = server.Requests()[0];
    EXPECT_EQ(r.method, "PUT");
    // The node's path with .json at the end, the form a Firebase database uses over REST.
    EXPECT_EQ(r.target, "/userdata/1_0_0/" + *Record().id + ".json");
    // The body is the whole record, not a change to it, and it still equals the record in memory
    // because nothing has altered that since the save.
    EXPECT_EQ(r.body, JsonText::Dump(ordered_json(Record())));
    float saveTime = ordered_json::parse(r.body)["totalPlayTime"];
    EXPECT_GT(saveTime, 40.0f) << "written by the save after 40 s";
    // The margin of 0.1 s is six frames at 60 a second, so the time was taken at the save itself
    // and not when the request was noticed.
    EXPECT_LT(saveTime, 40.1f);
}

}  // namespace
