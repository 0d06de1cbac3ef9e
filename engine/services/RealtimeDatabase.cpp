/*
 * Turns a node path and JSON text into a queued write and reports the result through a task.
 * DatabaseReference builds the path and hands it to the database in use, which numbers the write,
 * remembers its task source in `pending` and posts a job to one worker thread. There Write checks
 * the input and the settings, then stores the node in SQLite or sends it over HTTP. The SQLite
 * connection is used by the worker alone until the destructor has joined it, and so needs no lock.
 */
#include "engine/services/RealtimeDatabase.h"

#include <filesystem>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/services/HttpPut.h"
#include "engine/services/SdkThread.h"
#include "engine/services/ServiceContext.h"
#include "engine/services/Services.h"

namespace {
// A statement that finalises itself.
struct Statement {
    sqlite3_stmt* s = nullptr;
    // A failed prepare leaves `s` null, which the bool test reports and sqlite3_finalize accepts
    // as a no-op.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // SQLite allocates the message, so it is copied before being freed; it can be null, and then
    // the connection's own error text serves.
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}
}  // namespace

bool DatabaseReference::IsValidKey(const std::string& name) {
    if (name.empty()) return false;
    // Unsigned, so that the bytes of UTF-8 letters count as 128 and up; as negative chars they
    // would fall under the control character test and be refused.
    for (unsigned char c : name)
        if (c < 32 || c == 127 || c == '.' || c == '#' || c == '$' || c == '[' || c == ']' || c == '/') return false;
    return true;
}

DatabaseReference DatabaseReference::Child(const std::string& name) const {
    DatabaseReference r(nodePath.empty() ? name : nodePath + "/" + name);
    // Once invalid, a reference stays so for all its descendants. The path text alone would not
    // show it: Child("a/b").Child("c") gives "a/b/c", which Write would accept as three good
    // names.
    r.invalid = invalid || !IsValidKey(name);
    return r;
}

Task<void> DatabaseReference::SetRawJsonValueAsync(const std::string& json) const {
    if (invalid) {
        // The caller gets a faulted task, just as for a write that fails later, so one
        // continuation handles both.
        TaskCompletionSource<void> source(ServiceContext::Default().mainThread);
        source.SetException("invalid database path '" + nodePath + "'");
        return source.task();
    }
    return Services::Database().SetRawJsonValueAsync(nodePath, json);
}

RealtimeDatabaseStandIn::RealtimeDatabaseStandIn(ServiceContext& c, std::string folder)
    : context(c), dataFolder(folder.empty() ? Application::persistentDataPath() : std::move(folder)),
      worker(std::make_unique<SdkThread>("database", nullptr)) {}

RealtimeDatabaseStandIn::~RealtimeDatabaseStandIn() {
    stopping = true;
    worker.reset();  // joins: a transfer in flight sees `stopping` and aborts; queued writes are dropped
    std::map<uint64_t, TaskCompletionSource<void>> left;
    {
        std::lock_guard g(pendingLock);
        left.swap(pending);
    }
    // Jobs erase their number before they settle their source, and the worker has been joined, so
    // what remains here belongs to writes whose job never ran. No source is settled twice.
    for (auto& [id, source] : left) source.SetCanceled("realtime database shut down");
    if (db) sqlite3_close(db);
}

Task<void> RealtimeDatabaseStandIn::SetRawJsonValueAsync(const std::string& path, const std::string& json) {
    context.EnsureDriven();  // continuations run at the frames' ticks
    TaskCompletionSource<void> source(context.mainThread);
    uint64_t id;
    {
        // The entry must exist before the job is posted. Otherwise a quick worker could erase the
        // number first, and the finished write would then stay in `pending` until shutdown.
        std::lock_guard g(pendingLock);
        id = ++lastWrite;
        pending.emplace(id, source);
    }
    worker->Post([this, id, path, json, source]() mutable {
        Outcome o = Write(path, json);
        {
            std::lock_guard g(pendingLock);
            pending.erase(id);
        }
        // Counted whatever the outcome, and before the task settles, so a continuation that reads
        // writesFinished() finds its own write included.
        ++finished;
        if (o.ok) source.SetResult();
        else if (o.cancelled) source.SetCanceled(o.error);
        else source.SetException(o.error);
    });
    return source.task();
}

// The checks run from the input outwards: path, JSON, reachability, configured failure. A write
// refused by an earlier check therefore never asks for a configured failure. The backend is chosen
// anew for each write, from the settings at the time the job runs.
RealtimeDatabaseStandIn::Outcome RealtimeDatabaseStandIn::Write(const std::string& path, const std::string& json) {
    Outcome o;
    if (!path.empty()) {
        size_t start = 0;
        for (;;) {
            size_t slash = path.find('/', start);
            // Takes one name per turn. For "userdata/k" the first slash is at 8, giving
            // "userdata"; the next search from 9 finds none, and the huge count is clipped by
            // substr to give "k". A leading, trailing or doubled slash yields an empty name and is
            // refused.
            if (!DatabaseReference::IsValidKey(path.substr(start, slash - start))) {
                o.error = "invalid database path '" + path + "'";
                return o;
            }
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    // Exceptions are turned off, so bad text comes back as a discarded value. Any JSON value
    // passes, a bare number or string included.
    if (nlohmann::json::parse(json, nullptr, false).is_discarded()) {
        o.error = "the value is not JSON";
        return o;
    }
    if (!context.settings.reachable()) {
        o.error = "network not reachable";
        return o;
    }
    if (context.settings.ConsumeDatabaseWriteFailure()) {
        o.error = "write failed (failWrites)";
        return o;
    }
    return context.settings.Database().url.empty() ? WriteLocal(path, json) : WriteRest(path, json);
}

// Opens the store at the first local write and keeps it open. On failure `db` goes back to null,
// so the next write tries again from the start.
bool RealtimeDatabaseStandIn::OpenStore(std::string& error) {
    if (db) return true;
    std::error_code ec;
    // With `ec` given, a failure here does not throw; it shows up as a failed open below.
    std::filesystem::create_directories(dataFolder, ec);
    std::string file = dataFolder + "/" + FILE_NAME;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = file + ": " + (db ? sqlite3_errmsg(db) : "cannot open");
        // SQLite usually hands out a connection even when opening fails. It carries the error text
        // and still has to be closed.
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    // Waits up to two seconds for a lock held by another connection, such as the reader in
    // StoredJson, before giving up.
    sqlite3_busy_timeout(db, 2000);
    if (!Exec(db, "CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, json TEXT NOT NULL, updated TEXT NOT NULL)",
              error)) {
        error = file + ": " + error;
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    return true;
}

RealtimeDatabaseStandIn::Outcome RealtimeDatabaseStandIn::WriteLocal(const std::string& path, const std::string& json) {
    Outcome o;
    if (!OpenStore(o.error)) return o;
    // Takes the write lock at once, so waiting for another connection happens here and not between
    // the two statements. The transaction keeps the old node in place unless the new one is stored
    // too.
    if (!Exec(db, "BEGIN IMMEDIATE", o.error)) return o;
    // The node replaces itself and everything below it. Paths are bound, never spliced into SQL.
    Statement del(db, path.empty() ? "DELETE FROM nodes"
                                   : "DELETE FROM nodes WHERE path = ?1 OR substr(path, 1, length(?1) + 1) = ?1 || '/'");
    Statement ins(db, "INSERT INTO nodes (path, json, updated) VALUES (?1, ?2, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))");
    bool ok = del && ins;
    // For "a/b" the delete matches "a/b" and "a/b/c" but not "a/bc", as the compared prefix
    // includes the slash. LIKE would treat the underscore in a name like "1_0_0" as a wildcard.
    // Each ?1 is the same parameter, so one bind fills them all; the root's statement has none.
    if (ok && !path.empty()) sqlite3_bind_text(del.s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
    ok = ok && sqlite3_step(del.s) == SQLITE_DONE;
    if (ok) {
        sqlite3_bind_text(ins.s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins.s, 2, json.c_str(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(ins.s) == SQLITE_DONE;
    }
    if (!ok) {
        // Read before the rollback, which would replace the connection's last error.
        o.error = std::string(FILE_NAME) + ": " + sqlite3_errmsg(db);
        std::string ignored;
        Exec(db, "ROLLBACK", ignored);
        return o;
    }
    if (!Exec(db, "COMMIT", o.error)) return o;
    o.ok = true;
    return o;
}

RealtimeDatabaseStandIn::Outcome RealtimeDatabaseStandIn::WriteRest(const std::string& path, const std::string& json) {
    Outcome o;
    // A copy, so the URL, token and timeout stay consistent for this write even if the settings
    // change meanwhile.
    DatabaseSettings s = context.settings.Database();
    std::string base = s.url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string scheme, host;
    if (!UrlSchemeAndHost(base, scheme, host) || (scheme != "http" && scheme != "https")) {
        o.error = "database.url must be an http or https URL";
        return o;
    }
    // The token is a secret: it travels only encrypted, or to this machine.
    if (!s.accessToken.empty() && scheme != "https" && !IsLoopback(host)) {
        o.error = "the access token is sent over https only (or to this machine)";
        return o;
    }
    // Names are escaped one at a time, so the slashes between them remain separators. The token is
    // kept out of `where`, because error texts quote it.
    std::string where = base;
    if (!path.empty()) {
        size_t start = 0;
        for (;;) {
            size_t slash = path.find('/', start);
            where += "/" + UrlEscape(path.substr(start, slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    where += ".json";
    std::string url = s.accessToken.empty() ? where : where + "?auth=" + UrlEscape(s.accessToken);
    // `stopping` lets the destructor abort the transfer instead of waiting out the timeout.
    HttpResult r = HttpPut(url, json, "application/json", s.timeout, &stopping);
    if (!r.ok) {
        o.cancelled = r.cancelled;
        o.error = "PUT " + where + ": " + r.error;  // `where` is the URL without the token
        return o;
    }
    o.ok = true;
    return o;
}

// Uses a read-only connection of its own, since `db` belongs to the worker; it therefore sees only
// committed writes. The path must match a stored row exactly: a parent is not put together from
// its children.
std::string RealtimeDatabaseStandIn::StoredJson(const std::string& path) {
    std::string file = dataFolder + "/" + FILE_NAME;
    if (!std::filesystem::exists(file)) return {};
    sqlite3* reader = nullptr;
    std::string out;
    if (sqlite3_open_v2(file.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(reader, 2000);
        // The statement lives in the inner scope so that it is finalised before sqlite3_close,
        // which refuses to close a connection with open statements.
        Statement q(reader, "SELECT json FROM nodes WHERE path = ?1");
        if (q) {
            sqlite3_bind_text(q.s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(q.s) == SQLITE_ROW)
                if (auto* text = sqlite3_column_text(q.s, 0)) out = reinterpret_cast<const char*>(text);
        }
    }
    sqlite3_close(reader);
    return out;
}
