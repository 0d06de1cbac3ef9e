#pragma once
// The engine log: plain text lines to stderr and to "log.txt" in the data folder.
// Tests capture lines to assert the game's own messages.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Debug {
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void Write(LogLevel level, std::string_view message);

// Called for every line, on the thread that logged it.
using Sink = std::function<void(const LogLine&)>;
int AddSink(Sink sink);
void RemoveSink(int id);

void SetConsoleEnabled(bool on);         // tests keep stderr quiet
void SetLogFile(const std::string& path);  // empty: no file
}  // namespace Debug

// Collects every line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;  // a line equal to text
    bool ContainsSubstring(std::string_view text) const;
    int Count(std::string_view text) const;
    int CountLevel(LogLevel level) const;
    void Clear();

private:
    int id;
    struct Store;
    Store* store;
};
