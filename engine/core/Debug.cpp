/*
 * Each line passes through Write, which prints it to stderr and to the log file while holding one
 * mutex, then hands it to the registered sinks once the mutex is free. Loggers, sinks and the
 * console switch share a single state object guarded by that mutex. LogCapture is itself a sink:
 * it registers on construction, stores lines under its own mutex and answers queries from a copy
 * of them.
 */
#include "engine/core/Debug.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::Sink>> sinks;
    int nextId = 1;
    bool console = true;
    std::shared_ptr<spdlog::logger> consoleLogger;
    std::shared_ptr<spdlog::logger> fileLogger;
};

// Built on first use, so code that logs during static initialization still finds a constructed
// state.
LogState& State() {
    static LogState s;
    return s;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        default: return spdlog::level::info;
    }
}
}  // namespace

void Debug::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.console) {
            if (!s.consoleLogger) {
                // Made on the first console line and passed straight to the constructor, so
                // spdlog's global registry does not hold it.
                s.consoleLogger = std::make_shared<spdlog::logger>(
                    "console", std::make_shared<spdlog::sinks::stderr_sink_mt>());
                s.consoleLogger->set_pattern("[%l] %v");
            }
            // The message goes in as an argument, not as the format string; otherwise braces in
            // its text would be parsed as placeholders.
            s.consoleLogger->log(ToSpd(level), "{}", message);
        }
        if (s.fileLogger) s.fileLogger->log(ToSpd(level), "{}", message);
        // Copy the sinks and call them after unlocking: std::mutex is not recursive, so a sink
        // that logs or adds a sink would deadlock here.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    LogLine line{level, std::string(message)};
    for (auto& sink : sinks) sink(line);
}

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }

int Debug::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.emplace_back(s.nextId, std::move(sink));
    // Ids start at 1 and are not reused, so an old id cannot remove a newer sink.
    return s.nextId++;
}

void Debug::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Debug::SetConsoleEnabled(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = on;
}

void Debug::SetLogFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Flush the old file before its logger is dropped. An empty path then leaves file logging off.
    if (s.fileLogger) s.fileLogger->flush();
    s.fileLogger.reset();
    if (path.empty()) return;
    try {
        // The `true` truncates an existing file, so each call starts a fresh log.
        s.fileLogger = std::make_shared<spdlog::logger>(
            "file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
        s.fileLogger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        // Info is the lowest level Write uses, so each line is flushed as it is logged.
        s.fileLogger->flush_on(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& e) {
        // Reported with fprintf because LogWarning would try to lock the mutex already held here.
        s.fileLogger.reset();
        // Keep going without a file: the console still has every line.
        std::fprintf(stderr, "[warning] cannot open log file %s: %s\n", path.c_str(), e.what());
    }
}

struct LogCapture::Store {
    std::mutex mutex;
    std::vector<LogLine> lines;
};

LogCapture::LogCapture() : store(new Store) {
    Store* st = store;
    id = Debug::AddSink([st](const LogLine& l) {
        std::lock_guard lock(st->mutex);
        st->lines.push_back(l);
    });
}

LogCapture::~LogCapture() {
    // Unregister before the delete: the sink holds a raw pointer to the store.
    Debug::RemoveSink(id);
    delete store;
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(store->mutex);
    return store->lines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (auto& l : Lines()) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// An empty text matches as soon as one line has been captured, since find returns 0 for it.
bool LogCapture::ContainsSubstring(std::string_view text) const {
    for (auto& l : Lines())
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : Lines())
        if (l.text == text) ++n;
    return n;
}

int LogCapture::CountLevel(LogLevel level) const {
    int n = 0;
    for (auto& l : Lines())
        if (l.level == level) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(store->mutex);
    store->lines.clear();
}
