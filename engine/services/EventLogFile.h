#pragma once
// An append-only file of JSON lines, written on a thread of its own so that whoever logs only pays
// for queueing a record (the analytics and attribution stand-ins log from the main thread every
// frame, and the ad-revenue reports from an ad network's thread). Records are turned into JSON on
// the writer thread. The file is bounded: before a line would take it past `maxBytes` it is
// renamed to the rotated name (replacing an older one) and a new file starts, so at most two
// files of at most `maxBytes` each exist.
//
// The writer wakes a few times a second, or at once when many records wait, on Flush and on
// destruction (which writes everything queued before it returns).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/LoggedValue.h"

class EventLogFile {
public:
    using Formatter = std::function<nlohmann::ordered_json(const LoggedRecord&)>;
    static constexpr size_t WAKE_AT = 256;        // queued records that wake the writer at once
    static constexpr size_t MAX_QUEUED = 100000;  // beyond this the oldest waiting records are dropped
    static constexpr size_t MAX_RECENT = 2000;    // kept for TakeRecent between two takes

    // `maxBytes` is read before each write, so a settings change applies to the next line.
    EventLogFile(std::string path, std::string rotatedPath, std::function<uint64_t()> maxBytes, Formatter format);
    ~EventLogFile();  // writes what is queued, then stops the writer
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    // Any thread; never waits for the disk.
    void Append(LoggedRecord record);
    // Returns once everything appended before the call is in the file (or failed to get there).
    void Flush();
    // The records written since the last take, as their JSON lines' objects, oldest first; with
    // Flush first, so nothing logged before the call is missing.
    std::vector<nlohmann::ordered_json> TakeRecent(size_t* droppedSinceLastTake = nullptr);

    const std::string& path() const { return filePath; }
    uint64_t linesWritten() const { return written.load(); }
    uint64_t rotations() const { return rotated.load(); }
    uint64_t dropped() const { return droppedTotal.load(); }

private:
    void Run();
    void WriteBatch(std::deque<LoggedRecord>& batch);
    bool Open();

    std::string filePath, rotatedPath;
    std::function<uint64_t()> maxBytes;
    Formatter format;

    std::mutex lock;  // guards queue, appended, stopping, flushWanted
    std::condition_variable wake, done;
    std::deque<LoggedRecord> queue;
    uint64_t appended = 0;        // records handed to Append (dropped ones included)
    uint64_t handled = 0;         // of those, written, dropped or failed
    bool stopping = false;
    bool flushWanted = false;

    std::mutex recentLock;
    std::deque<nlohmann::ordered_json> recent;
    size_t recentDropped = 0;

    std::FILE* file = nullptr;  // writer thread only
    uint64_t fileBytes = 0;
    bool openFailedLogged = false;
    std::atomic<uint64_t> written{0}, rotated{0}, droppedTotal{0};
    std::thread writer;
};

// The JSON form of a typed value: integers as JSON integers, doubles always with a decimal point or
// exponent (nlohmann writes 3.0), texts as strings.
nlohmann::ordered_json LoggedValueJson(const LoggedValue& v);
