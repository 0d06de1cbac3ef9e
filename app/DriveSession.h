#pragma once
// Drive mode: one JSON command a line in, one JSON answer a line out (docs/drive.md).
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

class World;
class GameObject;

class DriveSession {
public:
    DriveSession(World& world, bool canRender);
    ~DriveSession();
    DriveSession(const DriveSession&) = delete;
    DriveSession& operator=(const DriveSession&) = delete;

    nlohmann::json Handle(const nlohmann::json& command);
    // Malformed JSON, or JSON nested deeper than MAX_COMMAND_DEPTH, answers an error.
    nlohmann::json HandleLine(const std::string& line);
    // Reads until "quit", the end of input or a quit signal; returns the process exit code.
    int Run(std::istream& in, std::ostream& out);
    // The same from standard input, where a quit signal also ends a wait for the next line.
    int RunStdin(std::ostream& out);
    bool quit() const { return quitRequested; }

    static constexpr size_t MAX_LOG_LINES = 2000;  // kept between snapshots; older ones are dropped
    // A command is a flat object; an id may carry a little structure. Anything deeper is refused
    // before it is built, as echoing it would recurse once a level.
    static constexpr int MAX_COMMAND_DEPTH = 64;
    static constexpr int MAX_FRAMES = 2160000;      // 10 hours of game time
    static constexpr double MAX_SECONDS = 36000;
    static constexpr double MAX_COORDINATE = 1e6;   // screen pixels either way
    static constexpr double MAX_WALL_OFFSET = 3155760000;  // 100 years, seconds either way

    // Commands that the game adds (docs/drive.md lists them). The handler gets the command and a
    // stepper that runs frames exactly as "step" does; its answer gets "frame" and "id" added.
    using Stepper = std::function<void(int frames)>;
    using Command = std::function<nlohmann::json(const nlohmann::json&, const Stepper&)>;
    static void RegisterCommand(const std::string& name, Command command);

private:
    nlohmann::json Step(const nlohmann::json& c);
    nlohmann::json Pointer(const nlohmann::json& c, const std::string& kind);
    nlohmann::json Tap(const nlohmann::json& c);
    nlohmann::json Hold(const nlohmann::json& c);
    nlohmann::json Snapshot(const nlohmann::json& c);
    nlohmann::json Screenshot(const nlohmann::json& c);
    nlohmann::json WallClock(const nlohmann::json& c);
    // The screen point of a path or of x/y in the command; false with `error` set.
    bool ResolvePoint(const nlohmann::json& c, Vector2& out, std::string& error);
    // By hierarchy path; settles what still loads before it gives up.
    GameObject* FindByPath(const std::string& path);
    // Runs up to `frames` frames; fewer when the run is asked to quit. Returns how many ran.
    int StepFrames(int frames);
    int Loop(const std::function<bool(std::string&)>& nextLine, std::ostream& out);

    World& world;
    bool canRender;
    bool quitRequested = false;
    int logSink = 0;
    std::deque<std::string> logLines;
    size_t droppedLogLines = 0;
    double wallOffset = 0;  // seconds added to the real wall clock
};
