#pragma once
// The realtime database as the in-house tracker uses it: a reference to a node by its path of
// child names, and setting a node's raw JSON, asynchronously.
//
//   Services::Database().RootReference().Child("userdata").Child(version).Child(key)
//       .SetRawJsonValueAsync(json).ContinueWithOnMainThread([](const Task<void>& t) { ... });
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/services/Task.h"

// A node of the database by its path below the root ("userdata/1_0_0/KEY"; "" is the root).
// Writes go to the database in use when they are made (Services::Database()).
class DatabaseReference {
public:
    DatabaseReference() = default;
    explicit DatabaseReference(std::string path) : nodePath(std::move(path)) {}

    // A name holds none of . # $ [ ] / and no control character, and is not empty; a child by any
    // other name is a reference whose writes fault.
    DatabaseReference Child(const std::string& name) const;
    // Replaces the node, and everything below it, with the JSON text.
    Task<void> SetRawJsonValueAsync(const std::string& json) const;

    const std::string& path() const { return nodePath; }
    bool valid() const { return !invalid; }
    static bool IsValidKey(const std::string& name);

private:
    std::string nodePath;
    bool invalid = false;
};

class IRealtimeDatabase {
public:
    virtual ~IRealtimeDatabase() = default;
    DatabaseReference RootReference() const { return DatabaseReference(); }
    // Main thread. Finishes on the database's own thread: completed once the node holds the JSON,
    // faulted with the reason otherwise.
    virtual Task<void> SetRawJsonValueAsync(const std::string& path, const std::string& json) = 0;
};

class ServiceContext;
class SdkThread;
struct sqlite3;

// The stand-in. With database.url "" (the default) each node's JSON is kept by its path in the
// embedded SQLite store tracker.db in the data folder (table `nodes`: path, json, updated). With a
// URL the same writes go over the realtime database's REST protocol: PUT <url>/<path>.json with
// the JSON as the body, database.accessToken (if any) as the "auth" query parameter, within
// database.timeout. Writes run one after another on a worker thread of their own; they fault
// while the network is not reachable and for database.failWrites.
class RealtimeDatabaseStandIn : public IRealtimeDatabase {
public:
    static constexpr const char* FILE_NAME = "tracker.db";

    explicit RealtimeDatabaseStandIn(ServiceContext& context, std::string dataFolder = {});
    ~RealtimeDatabaseStandIn() override;  // a REST write in flight is aborted; queued ones are cancelled

    Task<void> SetRawJsonValueAsync(const std::string& path, const std::string& json) override;

    // The JSON stored for `path` in tracker.db (worker-free read for tests and drive mode); "" when none.
    std::string StoredJson(const std::string& path);
    int writesFinished() const { return finished.load(); }

private:
    struct Outcome {
        bool ok = false;
        bool cancelled = false;
        std::string error;
    };
    Outcome Write(const std::string& path, const std::string& json);  // worker thread
    Outcome WriteLocal(const std::string& path, const std::string& json);
    Outcome WriteRest(const std::string& path, const std::string& json);
    bool OpenStore(std::string& error);

    ServiceContext& context;
    std::string dataFolder;
    sqlite3* db = nullptr;  // worker thread (and the destructor, after it)
    std::atomic<bool> stopping{false};
    std::atomic<int> finished{0};
    std::mutex pendingLock;
    std::map<uint64_t, TaskCompletionSource<void>> pending;  // writes not finished yet, by number
    uint64_t lastWrite = 0;
    std::unique_ptr<SdkThread> worker;
};
