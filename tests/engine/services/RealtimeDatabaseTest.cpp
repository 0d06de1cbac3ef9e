// The realtime database stand-in: nodes kept by path in the embedded SQLite store (a write
// replaces the node and what is below it), the faults a write can end in, and the REST protocol
// against an HTTP server of the test's own on the loopback address: the path, the body and the
// token as the "auth" query parameter; a server that refuses, is down or is slow, while the main
// thread goes on; the token never in an error or a log line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/services/HttpPut.h"
#include "engine/services/RealtimeDatabase.h"
#include "engine/services/ServiceContext.h"
#include "tests/engine/services/RecordingHttpServer.h"
#include "tests/engine/services/ServicesTestSupport.h"

using nlohmann::json;

namespace {

constexpr double WAIT = 20;  // real seconds a write may take at most (the slow server's is 0.3 s)

class Database : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        sink = Debug::AddSink([this](const LogLine& l) { logged.push_back(l.text); });
    }
    void TearDown() override { Debug::RemoveSink(sink); }
    void Configure(const json& changes) {
        std::string error;
        ASSERT_TRUE(ctx.settings.Apply(changes, &error)) << error;
    }
    // Writes and waits for the task; the continuation is checked to run on the main thread.
    Task<void> Write(const std::string& path, const std::string& value) {
        Task<void> t = db->SetRawJsonValueAsync(path, value);
        EXPECT_TRUE(t.Wait(WAIT)) << path;
        return t;
    }

    svctest::TempFolder dir;
    ServiceContext ctx;
    std::unique_ptr<RealtimeDatabaseStandIn> db = std::make_unique<RealtimeDatabaseStandIn>(ctx, dir.path());
    std::vector<std::string> logged;
    int sink = 0;
};

TEST_F(Database, NodesAreKeptByPathAndAWriteReplacesTheNodeAndWhatIsBelowIt) {
    EXPECT_TRUE(Write("userdata/1_0_0/KEY", R"({"level":1})").IsCompletedSuccessfully());
    EXPECT_TRUE(Write("userdata/1_0_0/KEY/extra", R"({"x":1})").IsCompletedSuccessfully());
    EXPECT_TRUE(Write("userdata/1x0x0/KEY", "2").IsCompletedSuccessfully());  // "_" is no wildcard here
    EXPECT_TRUE(Write("userdata/1_0_0/KEYS", "3").IsCompletedSuccessfully());  // a sibling, not a child
    EXPECT_TRUE(Write("userdata/1_0_0/KEY", R"({"level":2})").IsCompletedSuccessfully());
    EXPECT_EQ(db->StoredJson("userdata/1_0_0/KEY"), R"({"level":2})");
    EXPECT_EQ(db->StoredJson("userdata/1_0_0/KEY/extra"), "") << "the node replaced its children";
    EXPECT_EQ(db->StoredJson("userdata/1x0x0/KEY"), "2");
    EXPECT_EQ(db->StoredJson("userdata/1_0_0/KEYS"), "3");

    // Paths are data: quotes and SQL in a key change nothing but that node.
    std::string odd = "x'); DROP TABLE nodes; --";
    ASSERT_TRUE(DatabaseReference::IsValidKey(odd));
    EXPECT_TRUE(Write("userdata/" + odd, "true").IsCompletedSuccessfully());
    EXPECT_EQ(db->StoredJson("userdata/" + odd), "true");
    EXPECT_EQ(db->StoredJson("userdata/1_0_0/KEY"), R"({"level":2})");

    db.reset();  // the store outlives the run
    db = std::make_unique<RealtimeDatabaseStandIn>(ctx, dir.path());
    EXPECT_EQ(db->StoredJson("userdata/1x0x0/KEY"), "2");
}

TEST_F(Database, WritesFaultWithTheirReasonAndTheContinuationRunsOnTheMainThread) {
    struct Case {
        const char* name;
        json settings;
        std::string path, value, error;
    } cases[] = {
        {"bad key", json::object(), "userdata/1.0/KEY", "{}", "invalid database path 'userdata/1.0/KEY'"},
        {"empty key", json::object(), "userdata//KEY", "{}", "invalid database path 'userdata//KEY'"},
        {"not JSON", json::object(), "userdata/a", "{level:", "the value is not JSON"},
        {"offline", {{"reachable", false}}, "userdata/a", "{}", "network not reachable"},
        {"failWrites", {{"reachable", true}, {"database", {{"failWrites", 1}}}}, "userdata/a", "{}", "write failed (failWrites)"},
    };
    for (auto& c : cases) {
        Configure(c.settings);
        Task<void> t = Write(c.path, c.value);
        EXPECT_TRUE(t.IsFaulted()) << c.name;
        EXPECT_EQ(t.Exception(), c.error) << c.name;
        EXPECT_EQ(db->StoredJson(c.path), "") << c.name;
    }
    EXPECT_TRUE(Write("userdata/a", "{}").IsCompletedSuccessfully()) << "failWrites counted down";

    // A reference with a bad child name faults without reaching any database.
    DatabaseReference bad = db->RootReference().Child("userdata").Child("v1.0");
    EXPECT_FALSE(bad.valid());
    EXPECT_EQ(bad.path(), "userdata/v1.0");

    auto main = std::this_thread::get_id();
    bool ran = false, onMain = false;
    db->SetRawJsonValueAsync("userdata/b", "1").ContinueWithOnMainThread([&](const Task<void>& t) {
        ran = t.IsCompletedSuccessfully();
        onMain = std::this_thread::get_id() == main;
    });
    // Bounded by real time: on a loaded machine the write may take a while.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ran && std::chrono::steady_clock::now() < deadline) {
        ctx.Tick(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onMain);
}

class RestDatabase : public Database {
protected:
    void UseServer(const std::string& url, const std::string& token = "", double timeout = 5) {
        Configure({{"database", {{"url", url}, {"accessToken", token}, {"timeout", timeout}}}});
    }
    bool TokenLeaked(const std::string& token) const {
        for (auto& l : logged)
            if (l.find(token) != std::string::npos) return true;
        return false;
    }
    svctest::RecordingHttpServer server;
};

TEST_F(RestDatabase, AWriteIsAPutOfTheJsonToThePathWithTheTokenAsAuth) {
    UseServer(server.Url("/base/"), "tok+en/=1");
    std::string record = R"({"id":"240131_1_0_0_English_Qm7x","level":7,"language":"Español"})";
    Task<void> t = Write("userdata/1_0_0/240131_1_0_0_English_Qm7x", record);
    EXPECT_TRUE(t.IsCompletedSuccessfully()) << t.Exception();
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].target, "/base/userdata/1_0_0/240131_1_0_0_English_Qm7x.json?auth=tok%2Ben%2F%3D1");
    EXPECT_EQ(requests[0].body, record);
    EXPECT_NE(requests[0].headers.find("Content-Type: application/json"), std::string::npos) << requests[0].headers;
    EXPECT_EQ(db->StoredJson("userdata/1_0_0/240131_1_0_0_English_Qm7x"), "") << "REST writes skip the local store";

    UseServer(server.Url());  // no token: no query at all
    EXPECT_TRUE(Write("userdata/v/K", "1").IsCompletedSuccessfully());
    EXPECT_EQ(server.Requests().back().target, "/userdata/v/K.json");
}

TEST_F(RestDatabase, RefusedDownAndSlowServersFaultAndTheTokenIsNeverInTheirErrors) {
    const std::string token = "very-secret-token";
    server.Answer(401, R"({"error":"Permission denied"})");
    UseServer(server.Url(), token);
    Task<void> refused = Write("userdata/v/K", "{}");
    EXPECT_TRUE(refused.IsFaulted());
    EXPECT_EQ(refused.Exception(), "PUT " + server.Url("/userdata/v/K.json") + R"(: HTTP 401: {"error":"Permission denied"})");

    UseServer("http://127.0.0.1:" + std::to_string(svctest::UnusedLoopbackPort()), token);
    Task<void> down = Write("userdata/v/K", "{}");
    EXPECT_TRUE(down.IsFaulted());

    // Slow: the write is in flight while the main thread goes on ticking frames, then times out.
    server.Answer(200);
    server.stall = true;
    UseServer(server.Url(), token, 0.3);
    size_t before = server.Count();  // counted first: the request may arrive before the next line runs
    Task<void> slow = db->SetRawJsonValueAsync("userdata/v/K", "{}");
    int frames = 0;
    while (server.Count() == before) {
        ctx.Tick(1.0 / 60);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(slow.IsCompleted()) << "the server has the request and has not answered";
    ASSERT_TRUE(slow.Wait(WAIT));
    EXPECT_TRUE(slow.IsFaulted());
    EXPECT_NE(slow.Exception().find("imed out"), std::string::npos) << slow.Exception();
    server.stall = false;
    EXPECT_TRUE(Write("userdata/v/K", "{}").IsCompletedSuccessfully()) << "the next write goes through";

    for (const Task<void>* t : {&refused, &down, &slow}) EXPECT_EQ(t->Exception().find(token), std::string::npos) << t->Exception();
    EXPECT_FALSE(TokenLeaked(token));
}

TEST_F(RestDatabase, TheTokenTravelsOnlyOverHttpsOrToThisMachine) {
    struct Case {
        std::string url;
        bool refused;
    } cases[] = {
        {"http://example.invalid/db", true},
        {"ftp://127.0.0.1/db", true},
        {"not a url", true},
        {server.Url(), false},
        {"http://localhost:" + server.Url().substr(server.Url().rfind(':') + 1), false},
    };
    for (auto& c : cases) {
        UseServer(c.url, "secret");
        Task<void> t = Write("userdata/v/K", "{}");
        if (c.refused) {
            EXPECT_TRUE(t.IsFaulted()) << c.url;
            EXPECT_TRUE(t.Exception() == "the access token is sent over https only (or to this machine)" ||
                        t.Exception() == "database.url must be an http or https URL")
                << c.url << ": " << t.Exception();
        } else {
            EXPECT_TRUE(t.IsCompletedSuccessfully()) << c.url << ": " << t.Exception();
        }
    }
    UseServer("http://example.invalid/db");  // without a token plain http is allowed (and fails to resolve)
    EXPECT_EQ(Write("userdata/v/K", "{}").Exception().find("https only"), std::string::npos);
}

TEST(UrlParts, EscapesSegmentsAndReadsSchemeAndHost) {
    EXPECT_EQ(UrlEscape("240131_1_0_5_English_Qm7x"), "240131_1_0_5_English_Qm7x");
    EXPECT_EQ(UrlEscape("a b/c?d&e=f+ñ"), "a%20b%2Fc%3Fd%26e%3Df%2B%C3%B1");
    std::string scheme, host;
    ASSERT_TRUE(UrlSchemeAndHost("HTTPS://Example.COM:8443/x?y", scheme, host));
    EXPECT_EQ(scheme, "https");
    EXPECT_EQ(host, "example.com");
    EXPECT_FALSE(UrlSchemeAndHost("not a url", scheme, host));
}

}  // namespace
