/*
 * Runs a world by remote control, taking one JSON object per line and writing one JSON line back.
 * Loop fetches a line, HandleLine checks and parses it, and Handle picks the command and stamps
 * the answer with the frame and the caller's id. The session steps the world through StepFrames,
 * always by the fixed step, so game time stands still while it waits for input. Log lines gather
 * in a bounded queue until a snapshot hands them over. A quit command, a signal or the end of
 * input ends the loop.
 */
#include "app/DriveSession.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <istream>
#include <map>
#include <ostream>

#include "app/QuitSignals.h"
#include "app/SceneSnapshot.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/DriveHooks.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Snapshot.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/Renderer.h"

using nlohmann::json;

namespace {
json Fail(const std::string& error) { return {{"ok", false}, {"error", error}}; }
const char* LevelName(LogLevel l) { return l == LogLevel::Error ? "error" : l == LogLevel::Warning ? "warning" : "info"; }
// Created on first use and shared by all sessions, so commands can be registered before a session
// exists.
std::map<std::string, DriveSession::Command>& Extensions() {
    static std::map<std::string, DriveSession::Command> commands;
    return commands;
}

// How deep the text's arrays and objects nest, counted without building anything.
int NestingDepth(std::string_view text) {
    // For example {"a":[1,[2]]} gives 3; brackets inside strings don't count.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" doesn't end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Stray closing brackets can take this below zero, but such text is not valid JSON and
            // the parser refuses it later.
            --depth;
        }
    }
    return deepest;
}

std::string Range(double lo, double hi) {
    auto text = [](double v) {
        json j = v;
        // Whole values print without a fraction, 100000 rather than 100000.0; the 1e15 limit keeps
        // the cast within int64_t.
        if (v == std::floor(v) && std::abs(v) < 1e15) j = static_cast<int64_t>(v);
        return j.dump();
    };
    return text(lo) + ".." + text(hi);
}

// Argument `name` of `c` as a finite number in lo..hi; else false with `error` set.
bool NumberArg(const json& c, const char* name, double lo, double hi, double& out, std::string& error) {
    // The key must exist, since indexing a const json without it is undefined; callers test
    // contains first.
    const json& v = c[name];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
        error = std::string(name) + " must be a number " + Range(lo, hi) + ", not " + v.dump();
        return false;
    }
    out = v.get<double>();
    return true;
}

// The same for a whole number (a float with no fraction counts). The ranges are small enough for a
// double to hold every whole number in them exactly.
bool WholeArg(const json& c, const char* name, int64_t lo, int64_t hi, int64_t& out, std::string& error) {
    const json& v = c[name];
    double d = v.is_number() ? v.get<double>() : std::nan("");
    // A value that is not a number became NaN above, and comparisons with NaN are false, so the
    // negated range test catches it. 3.0 passes, 3.5 fails on floor.
    if (!(d >= double(lo) && d <= double(hi)) || d != std::floor(d)) {
        error = std::string(name) + " must be a whole number " + Range(double(lo), double(hi)) + ", not " + v.dump();
        return false;
    }
    out = static_cast<int64_t>(d);
    return true;
}

// Frames from "frames" or "seconds" of the command, or `fallback` when it gives neither.
bool Duration(const json& c, int fallback, int& frames, std::string& error) {
    frames = fallback;
    // When both are given, "seconds" wins and "frames" is not looked at.
    if (c.contains("seconds")) {
        double s = 0;
        if (!NumberArg(c, "seconds", 0, DriveSession::MAX_SECONDS, s, error)) return false;
        // Rounds to the nearest frame, so 0.5 s at 1/60 s is 30 even if the division comes out
        // just below it.
        frames = int(std::llround(s / Time::STEP));
    } else if (c.contains("frames")) {
        int64_t f = 0;
        if (!WholeArg(c, "frames", 0, DriveSession::MAX_FRAMES, f, error)) return false;
        frames = int(f);
    }
    return true;
}

// Lines of standard input, read straight from its descriptor so that a quit signal ends the wait
// for the next one at once (a stream read would start the wait again).
class StdinLines {
public:
    bool Next(std::string& line) {
        for (;;) {
            // Serves lines already in the buffer before reading, so several that arrive in one
            // read come out over successive calls.
            size_t nl = buffer.find('\n', start);
            if (nl != std::string::npos) {
                line.assign(buffer, start, nl - start);
                start = nl + 1;
                return true;
            }
            // Lines handed out are erased only once no complete line is left, rather than after
            // each one.
            buffer.erase(0, start);
            start = 0;
            if (ended) {
                // Input that ends without a newline still yields its last line; the call after
                // that returns false.
                if (buffer.empty()) return false;
                line = std::move(buffer);
                buffer.clear();
                return true;
            }
            if (QuitSignals::Received()) return false;
            pollfd fds[2] = {{0, POLLIN, 0}, {QuitSignals::WakeFd(), POLLIN, 0}};
            // Waits without a time limit. The wake descriptor is passed only when there is one.
            int n = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, -1);
            if (n < 0) {
                // An interrupted wait goes back to the top, where Received() is tested; other
                // errors count as the end of input.
                if (errno != EINTR) ended = true;
                continue;
            }
            if (fds[0].revents == 0) continue;  // the wake pipe: Received() says why
            char chunk[1 << 16];
            ssize_t got = ::read(0, chunk, sizeof chunk);
            // A line longer than one chunk grows here over several passes. Zero bytes means end of
            // input, while EINTR and EAGAIN just try again.
            if (got > 0) buffer.append(chunk, static_cast<size_t>(got));
            else if (got == 0 || (errno != EINTR && errno != EAGAIN)) ended = true;
        }
    }

private:
    std::string buffer;
    size_t start = 0;  // where the next line begins in buffer
    bool ended = false;
};
}  // namespace

// Registering a name again replaces the earlier command. Handle tests its built-in names first, so
// an extension can't take one of those over.
void DriveSession::RegisterCommand(const std::string& name, Command command) { Extensions()[name] = std::move(command); }

DriveSession::DriveSession(World& w, bool render) : world(w), canRender(render) {
    logSink = Debug::AddSink([this](const LogLine& l) {
        logLines.push_back(std::string(LevelName(l.level)) + ": " + l.text);
        // At the limit the oldest line makes room for the newest, and the count lets the snapshot
        // report the gap.
        if (logLines.size() > MAX_LOG_LINES) {
            logLines.pop_front();
            ++droppedLogLines;
        }
    });
}

DriveSession::~DriveSession() {
    // The sink holds this session's address, so it must go before the session does.
    Debug::RemoveSink(logSink);
    if (wallOffset != 0) Application::SetWallClock(nullptr);
}

int DriveSession::StepFrames(int frames) {
    int done = 0;
    // Signals are checked before each frame, so a long run can stop early and return fewer frames
    // than asked.
    for (; done < frames && !QuitSignals::Check(); ++done) world.Step(Time::STEP);
    return done;
}

json DriveSession::HandleLine(const std::string& line) {
    auto refuse = [](const std::string& error) {
        json answer = Fail(error);
        answer["frame"] = Time::frameCount;
        return answer;
    };
    // Depth is measured on the raw text, before the parser builds anything from it.
    if (int depth = NestingDepth(line); depth > MAX_COMMAND_DEPTH)
        return refuse("command nests " + std::to_string(depth) + " levels deep; at most " +
                      std::to_string(MAX_COMMAND_DEPTH) + " are read");
    // The false makes bad JSON come back as a discarded value instead of an exception.
    json c = json::parse(line, nullptr, false);
    if (c.is_discarded() || !c.is_object()) return refuse("not a JSON object: " + line.substr(0, 200));
    return Handle(c);
}

json DriveSession::Handle(const json& c) {
    json answer;
    // A wrongly typed argument, such as a number for "path", makes the json library throw; the
    // catch turns that into an answer and the session goes on.
    try {
        std::string cmd = c.value("cmd", std::string());
        std::string error;
        double unused = 0;
        // Screen points, for every command that takes one: a float past its range is no point.
        for (const char* name : {"x", "y", "toX", "toY"})
            if (error.empty() && c.contains(name) && !NumberArg(c, name, -MAX_COORDINATE, MAX_COORDINATE, unused, error))
                error = (cmd.empty() ? std::string() : cmd + ": ") + error;
        // A bad coordinate is refused before the command is looked up, even for commands that take
        // no point.
        if (!error.empty()) answer = Fail(error);
        else if (cmd == "step") answer = Step(c);
        else if (cmd == "press" || cmd == "move" || cmd == "release") answer = Pointer(c, cmd);
        else if (cmd == "tap") answer = Tap(c);
        else if (cmd == "hold") answer = Hold(c);
        else if (cmd == "snapshot") answer = Snapshot(c);
        else if (cmd == "screenshot") answer = Screenshot(c);
        else if (cmd == "background" || cmd == "foreground") {
            AppLifecycle::SetBackground(cmd == "background");
            answer = {{"ok", true}, {"background", AppLifecycle::inBackground()}};
        } else if (cmd == "wallclock") answer = WallClock(c);
        else if (cmd == "quit") {
            quitRequested = true;
            answer = {{"ok", true}};
        } else if (auto ext = Extensions().find(cmd); ext != Extensions().end()) {
            answer = ext->second(c, [this](int frames) { StepFrames(frames); });
        } else if (cmd.empty()) answer = Fail("missing \"cmd\"");
        else answer = Fail("unknown command '" + cmd + "'");
    } catch (const json::exception& e) {
        answer = Fail(std::string("bad arguments: ") + e.what());
    }
    // Added after the command has run or failed, so the caller can match errors to requests too.
    if (c.contains("id")) answer["id"] = c["id"];
    // Commands that set their own frame keep it; the others get the count after their steps, so a
    // tap reports the frame after its release.
    if (!answer.contains("frame")) answer["frame"] = Time::frameCount;
    return answer;
}

json DriveSession::Step(const json& c) {
    int frames = 1;
    std::string error;
    if (!Duration(c, 1, frames, error)) return Fail("step: " + error);
    int stepped = StepFrames(frames);
    return {{"ok", true}, {"stepped", stepped}, {"time", Time::time}, {"frame", Time::frameCount}};
}

bool DriveSession::ResolvePoint(const json& c, Vector2& out, std::string& error) {
    // A "path" takes precedence over "x" and "y" when both are given.
    if (c.contains("path")) {
        std::string path = c["path"].get<std::string>();
        GameObject* g = FindByPath(path);
        if (!g) {
            error = "no object at '" + path + "'";
            return false;
        }
        if (!g->activeInHierarchy()) {
            error = "'" + path + "' is not active";
            return false;
        }
        // The hook is asked first; the renderer's bounds are the fallback when it is unset or
        // gives no point.
        if (DriveHooks::screenPointOf)
            if (auto p = DriveHooks::screenPointOf(g)) {
                out = *p;
                return true;
            }
        // A world object: the centre of its renderer's bounds, through a camera that sees it.
        if (auto* r = g->GetComponent<RenderComponent>())
            for (Camera* cam : Camera::allCameras()) {
                // Layer 5 tests bit 5 of the mask, and & 31 keeps the shift within 32 bits. The
                // first camera whose mask holds the layer decides.
                if (!(cam->cullingMask & (1u << (g->layer & 31)))) continue;
                Vector3 s = cam->WorldToScreenPoint(r->bounds().center);
                out = {s.x, s.y};
                return true;
            }
        error = "'" + path + "' has no screen position (no UI rect, no renderer seen by a camera)";
        return false;
    }
    if (!c.contains("x") || !c.contains("y")) {
        error = "needs \"x\" and \"y\" (screen pixels, origin bottom-left) or \"path\"";
        return false;
    }
    out = {c["x"].get<float>(), c["y"].get<float>()};
    return true;
}

json DriveSession::Pointer(const json& c, const std::string& kind) {
    Vector2 p;
    std::string err;
    if (!ResolvePoint(c, p, err)) return Fail(kind + ": " + err);
    // No frame is run here; the caller follows with a step.
    if (kind == "press") Input::InjectPress(p);
    else if (kind == "move") Input::InjectMove(p);
    else Input::InjectRelease(p);
    return {{"ok", true}, {"x", p.x}, {"y", p.y}};
}

json DriveSession::Tap(const json& c) {
    if (!c.contains("path") && !c.contains("x")) return Fail("tap: needs \"path\" or \"x\"/\"y\"");
    Vector2 p;
    std::string err;
    if (!ResolvePoint(c, p, err)) return Fail("tap: " + err);
    json answer = {{"ok", true}, {"x", p.x}, {"y", p.y}};
    // Asked before the press, because the tap itself may change what lies at the point.
    if (DriveHooks::raycastAt) answer["hit"] = DriveHooks::raycastAt(p);
    // Press and release get a frame each, so the world steps once with the pointer down.
    Input::InjectPress(p);
    StepFrames(1);
    Input::InjectRelease(p);
    StepFrames(1);
    return answer;
}

json DriveSession::Hold(const json& c) {
    Vector2 p;
    std::string err;
    if (!ResolvePoint(c, p, err)) return Fail("hold: " + err);
    int frames = 30;
    // Read before the press, so a bad duration doesn't leave the pointer held down.
    if (!Duration(c, 30, frames, err)) return Fail("hold: " + err);
    Input::InjectPress(p);
    StepFrames(1);
    // Moving "to" a second point while held: evenly along the way.
    bool moves = c.contains("toX") && c.contains("toY");
    Vector2 to = moves ? Vector2(c["toX"].get<float>(), c["toY"].get<float>()) : p;
    for (int i = 1; i <= frames; ++i) {
        // With 4 frames the pointer goes to 1/4, 1/2, 3/4 and then all of the way, so the last
        // move lands on the target.
        if (moves) Input::InjectMove(p + (to - p) * (float(i) / float(std::max(frames, 1))));
        StepFrames(1);
    }
    Input::InjectRelease(to);
    StepFrames(1);
    // "frames" leaves out the press and release frames: a default hold reports 30 but steps 32
    // times.
    return {{"ok", true}, {"x", p.x}, {"y", p.y}, {"frames", frames}};
}

GameObject* DriveSession::FindByPath(const std::string& path) {
    // Settling is put off until the first search fails, so objects already there are found without
    // it.
    if (GameObject* g = SceneSnapshot::FindByPath(world, path)) return g;
    if (!DriveHooks::settle) return nullptr;
    DriveHooks::settle();  // it may be among what is still loading
    return SceneSnapshot::FindByPath(world, path);
}

json DriveSession::Snapshot(const json& c) {
    if (DriveHooks::settle) DriveHooks::settle();
    json answer = {{"ok", true}};
    answer["frame"] = Time::frameCount;
    answer["time"] = Time::time;
    answer["unscaledTime"] = Time::unscaledTime;
    answer["timeScale"] = Time::timeScale;
    answer["screen"] = {{"width", Screen::width()}, {"height", Screen::height()}};
    answer["background"] = AppLifecycle::inBackground();
    if (c.contains("path")) {
        GameObject* g = FindByPath(c["path"].get<std::string>());
        // Returns before the log is cleared, so its lines wait for the next snapshot.
        if (!g) return Fail("snapshot: no object at '" + c["path"].get<std::string>() + "'");
        answer["object"] = SceneSnapshot::Describe(*g);
    } else {
        json tree = SceneSnapshot::DescribeWorld(world);
        answer["scene"] = tree["scene"];
        // Moved rather than copied, as a scene's tree can be large.
        answer["objects"] = std::move(tree["objects"]);
        answer["persistent"] = std::move(tree["persistent"]);
    }
    Renderer::BuildFrame();  // stats of the frame as it stands now
    const RenderStats& s = Renderer::stats();
    answer["render"] = {{"drawCalls", s.drawCalls}, {"textureBinds", s.textureBinds}, {"vertices", s.vertices},
                        {"triangles", s.triangles}, {"cameras", s.cameras}, {"renderers", s.renderers}};
    answer["state"] = SnapshotProviders::Collect();
    // Taken last, so lines logged while the snapshot was being built are included; clearing the
    // queue then keeps them out of the next one.
    answer["log"] = json(std::vector<std::string>(logLines.begin(), logLines.end()));
    if (droppedLogLines) answer["logDropped"] = droppedLogLines;
    logLines.clear();
    droppedLogLines = 0;
    return answer;
}

json DriveSession::Screenshot(const json& c) {
    std::string path = c.value("path", std::string());
    if (path.empty()) return Fail("screenshot: needs \"path\"");
    if (!canRender) return Fail("screenshot: no GL context in this run (see the log for why)");
    // Stepping doesn't draw, so the current state is rendered now for the capture to read.
    Renderer::Render();
    CapturedFrame f = Renderer::CaptureFrame();
    if (f.empty() || !f.SavePNG(path)) return Fail("screenshot: could not write " + path);
    return {{"ok", true}, {"path", path}, {"width", f.width}, {"height", f.height}};
}

json DriveSession::WallClock(const json& c) {
    // Shifts the wall clock (time away from the game, daily rewards) without touching the game clock.
    if (c.contains("advance")) {
        double advance = 0;
        std::string error;
        if (!NumberArg(c, "advance", -MAX_WALL_OFFSET, MAX_WALL_OFFSET, advance, error))
            return Fail("wallclock: " + error);
        // Limits the total as well as the single step: advancing 60 years twice fails the second
        // time and leaves the offset at 60.
        if (std::abs(wallOffset + advance) > MAX_WALL_OFFSET)
            return Fail("wallclock: the offset may reach 100 years (" + Range(-MAX_WALL_OFFSET, MAX_WALL_OFFSET) +
                        " s) either way; it is " + json(wallOffset).dump());
        wallOffset += advance;
    }
    // Copied so that the clock function doesn't refer back to the session.
    double offset = wallOffset;
    Application::SetWallClock([offset] {
        return Application::WallClock::now() +
               std::chrono::duration_cast<Application::WallClock::duration>(std::chrono::duration<double>(offset));
    });
    // Read after the new clock is set, so "now" includes the shift. Without "advance" the command
    // just reports the current offset.
    auto now = Application::Now().time_since_epoch();
    return {{"ok", true}, {"offset", wallOffset}, {"now", std::chrono::duration<double>(now).count()}};
}

int DriveSession::Loop(const std::function<bool(std::string&)>& nextLine, std::ostream& out) {
    std::string line;
    while (!quitRequested && !QuitSignals::Check() && nextLine(line)) {
        // Blank lines get no answer; \r is there for input with Windows line ends.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Text that is not valid UTF-8, such as a refused line cut at 200 bytes, would make dump
        // throw; the replace handler substitutes a marker character.
        out << HandleLine(line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        // The caller may wait for this answer before sending its next command.
        out.flush();
    }
    QuitSignals::Check();  // a signal during the wait for input: its log line
    return QuitSignals::ExitCode(0);
}

int DriveSession::Run(std::istream& in, std::ostream& out) {
    // Here a signal is noticed between lines, not during a blocked read; RunStdin covers that
    // case.
    return Loop([&in](std::string& line) { return bool(std::getline(in, line)); }, out);
}

int DriveSession::RunStdin(std::ostream& out) {
    StdinLines lines;
    return Loop([&lines](std::string& line) { return lines.Next(line); }, out);
}
