/*
 * Queues log records from any thread and writes them to a size-limited file on one writer thread.
 * Append fills the queue, Run swaps it out as a batch, and WriteBatch formats, rotates and writes.
 * Flush compares two running counts, appended and handled, to learn when the writer has caught up.
 * The queue and the list of recent lines have separate locks, and neither is held during disk
 * writes, so a slow disk does not block Append.
 */
#include "engine/services/EventLogFile.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "engine/core/Debug.h"

namespace {
constexpr auto IDLE_WAKE = std::chrono::milliseconds(100);
constexpr auto FLUSH_GIVE_UP = std::chrono::seconds(30);  // a stuck disk must not hang the game for good
}  // namespace

nlohmann::ordered_json LoggedValueJson(const LoggedValue& v) {
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return *d;
    return std::get<std::string>(v);
}

EventLogFile::EventLogFile(std::string path, std::string rotated, std::function<uint64_t()> max, Formatter f)
    : filePath(std::move(path)), rotatedPath(std::move(rotated)), maxBytes(std::move(max)), format(std::move(f)) {
    // Started in the body, when every member already has its initial value, because Run uses them
    // at once.
    writer = std::thread([this] { Run(); });
}

EventLogFile::~EventLogFile() {
    {
        // Set under the lock so the writer cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard g(lock);
        stopping = true;
    }
    wake.notify_all();
    // The writer uses the file until it ends, so the join must come before the close.
    writer.join();
    if (file) std::fclose(file);
}

void EventLogFile::Append(LoggedRecord record) {
    bool wakeNow;
    {
        std::lock_guard g(lock);
        ++appended;
        if (queue.size() >= MAX_QUEUED) {
            // The disk cannot keep up: losing the oldest waiting line beats growing without bound.
            queue.pop_front();
            // A dropped record counts as handled; otherwise handled could never reach appended
            // again and Flush would wait until it gives up.
            ++handled;
            ++droppedTotal;
        }
        queue.push_back(std::move(record));
        // Equality, not >=, so a growing queue sends one wake-up as it reaches the mark rather
        // than one for each later record.
        wakeNow = queue.size() == WAKE_AT;
    }
    if (wakeNow) wake.notify_one();
}

void EventLogFile::Flush() {
    std::unique_lock g(lock);
    // Fixes the goal at the time of the call, so later records do not prolong the wait. With 7
    // appended and 4 handled, it waits for handled to reach 7.
    uint64_t target = appended;
    if (handled >= target) return;
    flushWanted = true;
    wake.notify_one();
    done.wait_for(g, FLUSH_GIVE_UP, [&] { return handled >= target; });
}

std::vector<nlohmann::ordered_json> EventLogFile::TakeRecent(size_t* droppedSinceLastTake) {
    Flush();
    std::lock_guard g(recentLock);
    std::vector<nlohmann::ordered_json> out(std::make_move_iterator(recent.begin()), std::make_move_iterator(recent.end()));
    recent.clear();
    if (droppedSinceLastTake) *droppedSinceLastTake = recentDropped;
    recentDropped = 0;
    return out;
}

void EventLogFile::Run() {
    std::deque<LoggedRecord> batch;
    for (;;) {
        bool stop;
        {
            std::unique_lock g(lock);
            wake.wait_for(g, IDLE_WAKE, [&] { return stopping || flushWanted || queue.size() >= WAKE_AT; });
            // Swapping with the empty batch takes the whole queue in one short step under the
            // lock.
            batch.swap(queue);
            flushWanted = false;
            stop = stopping;
        }
        if (!batch.empty()) WriteBatch(batch);
        {
            std::lock_guard g(lock);
            // Counted only after WriteBatch has filled the recent list, so a TakeRecent woken from
            // its Flush finds those lines there.
            handled += batch.size();
        }
        batch.clear();
        done.notify_all();
        if (stop) {
            std::lock_guard g(lock);
            if (queue.empty()) return;  // else one more pass for what came in meanwhile
        }
    }
}

bool EventLogFile::Open() {
    if (file) return true;
    std::error_code ec;
    std::filesystem::path p(filePath);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    file = std::fopen(filePath.c_str(), "ab");
    if (!file) {
        if (!openFailedLogged) Debug::LogError("Event log " + filePath + " cannot be opened; its lines are lost");
        openFailedLogged = true;
        return false;
    }
    openFailedLogged = false;
    // Moves to the end so that ftell gives the existing size, and bytes left by earlier runs count
    // towards the limit.
    std::fseek(file, 0, SEEK_END);
    long at = std::ftell(file);
    fileBytes = at > 0 ? static_cast<uint64_t>(at) : 0;
    return true;
}

void EventLogFile::WriteBatch(std::deque<LoggedRecord>& batch) {
    // Read once per batch; zero, or no function, turns rotation off.
    uint64_t limit = maxBytes ? maxBytes() : 0;
    std::vector<nlohmann::ordered_json> lines;
    lines.reserve(batch.size());
    for (LoggedRecord& r : batch) {
        nlohmann::ordered_json j = format(r);
        std::string text = j.dump() + "\n";
        if (!Open()) break;
        // With a limit of 1000 and 980 bytes in the file, a 20-byte line still fits and a 21-byte
        // line rotates first. An empty file is never rotated, so a line longer than the limit is
        // written whole.
        if (limit > 0 && fileBytes > 0 && fileBytes + text.size() > limit) {
            std::fclose(file);
            file = nullptr;
            std::error_code ec;
            std::filesystem::rename(filePath, rotatedPath, ec);  // replaces the older rotated file
            if (ec) Debug::LogError("Event log " + filePath + " could not be rotated: " + ec.message());
            else ++rotated;
            if (!Open()) break;
        }
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
            Debug::LogError("Event log " + filePath + ": write failed");
            std::fclose(file);
            file = nullptr;
            // The next line reopens the file through Open, which also measures its size again.
            continue;
        }
        fileBytes += text.size();
        ++written;
        lines.push_back(std::move(j));
    }
    if (file) std::fflush(file);
    std::lock_guard g(recentLock);
    // Holds only lines that fwrite accepted; past MAX_RECENT the oldest goes and is counted for
    // the next TakeRecent.
    for (auto& j : lines) {
        recent.push_back(std::move(j));
        if (recent.size() > MAX_RECENT) {
            recent.pop_front();
            ++recentDropped;
        }
    }
}
