#include "app/DriveSession.h"

#include <chrono>
#include <cmath>
#include <istream>
#include <map>
#include <ostream>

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
std::map<std::string, DriveSession::Command>& Extensions() {
    static std::map<std::string, DriveSession::Command> commands;
    return commands;
}
}  // namespace

void DriveSession::RegisterCommand(const std::string& name, Command command) { Extensions()[name] = std::move(command); }

DriveSession::DriveSession(World& w, bool render) : world(w), canRender(render) {
    logSink = Debug::AddSink([this](const LogLine& l) {
        logLines.push_back(std::string(LevelName(l.level)) + ": " + l.text);
        if (logLines.size() > MAX_LOG_LINES) {
            logLines.pop_front();
            ++droppedLogLines;
        }
    });
}

DriveSession::~DriveSession() {
    Debug::RemoveSink(logSink);
    if (wallOffset != 0) Application::SetWallClock(nullptr);
}

void DriveSession::StepFrames(int frames) {
    for (int i = 0; i < frames && !Application::quitRequested(); ++i) world.Step(Time::STEP);
}

json DriveSession::HandleLine(const std::string& line) {
    json c = json::parse(line, nullptr, false);
    if (c.is_discarded() || !c.is_object()) return Fail("not a JSON object: " + line.substr(0, 200));
    return Handle(c);
}

json DriveSession::Handle(const json& c) {
    json answer;
    try {
        std::string cmd = c.value("cmd", std::string());
        if (cmd == "step") answer = Step(c);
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
    if (c.contains("id")) answer["id"] = c["id"];
    if (!answer.contains("frame")) answer["frame"] = Time::frameCount;
    return answer;
}

json DriveSession::Step(const json& c) {
    int frames = 1;
    if (c.contains("seconds")) {
        double s = c["seconds"].get<double>();
        if (!(s >= 0) || s > 36000) return Fail("step: seconds must be 0..36000");
        frames = int(std::llround(s / Time::STEP));
    } else if (c.contains("frames")) {
        frames = c["frames"].get<int>();
        if (frames < 0 || frames > 2160000) return Fail("step: frames must be 0..2160000");
    }
    StepFrames(frames);
    return {{"ok", true}, {"stepped", frames}, {"time", Time::time}, {"frame", Time::frameCount}};
}

bool DriveSession::ResolvePoint(const json& c, Vector2& out, std::string& error) {
    if (c.contains("path")) {
        std::string path = c["path"].get<std::string>();
        GameObject* g = SceneSnapshot::FindByPath(world, path);
        if (!g) {
            error = "no object at '" + path + "'";
            return false;
        }
        if (!g->activeInHierarchy()) {
            error = "'" + path + "' is not active";
            return false;
        }
        if (DriveHooks::screenPointOf)
            if (auto p = DriveHooks::screenPointOf(g)) {
                out = *p;
                return true;
            }
        // A world object: the centre of its renderer's bounds, through a camera that sees it.
        if (auto* r = g->GetComponent<RenderComponent>())
            for (Camera* cam : Camera::allCameras()) {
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
    if (DriveHooks::raycastAt) answer["hit"] = DriveHooks::raycastAt(p);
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
    if (c.contains("seconds")) frames = int(std::llround(c["seconds"].get<double>() / Time::STEP));
    else if (c.contains("frames")) frames = c["frames"].get<int>();
    if (frames < 0 || frames > 2160000) return Fail("hold: duration out of range");
    Input::InjectPress(p);
    StepFrames(1);
    // Moving "to" a second point while held: evenly along the way.
    bool moves = c.contains("toX") && c.contains("toY");
    Vector2 to = moves ? Vector2(c["toX"].get<float>(), c["toY"].get<float>()) : p;
    for (int i = 1; i <= frames; ++i) {
        if (moves) Input::InjectMove(p + (to - p) * (float(i) / float(std::max(frames, 1))));
        StepFrames(1);
    }
    Input::InjectRelease(to);
    StepFrames(1);
    return {{"ok", true}, {"x", p.x}, {"y", p.y}, {"frames", frames}};
}

json DriveSession::Snapshot(const json& c) {
    json answer = {{"ok", true}};
    answer["frame"] = Time::frameCount;
    answer["time"] = Time::time;
    answer["unscaledTime"] = Time::unscaledTime;
    answer["timeScale"] = Time::timeScale;
    answer["screen"] = {{"width", Screen::width()}, {"height", Screen::height()}};
    answer["background"] = AppLifecycle::inBackground();
    if (c.contains("path")) {
        GameObject* g = SceneSnapshot::FindByPath(world, c["path"].get<std::string>());
        if (!g) return Fail("snapshot: no object at '" + c["path"].get<std::string>() + "'");
        answer["object"] = SceneSnapshot::Describe(*g);
    } else {
        json tree = SceneSnapshot::DescribeWorld(world);
        answer["scene"] = tree["scene"];
        answer["objects"] = std::move(tree["objects"]);
        answer["persistent"] = std::move(tree["persistent"]);
    }
    Renderer::BuildFrame();  // stats of the frame as it stands now
    const RenderStats& s = Renderer::stats();
    answer["render"] = {{"drawCalls", s.drawCalls}, {"textureBinds", s.textureBinds}, {"vertices", s.vertices},
                        {"triangles", s.triangles}, {"cameras", s.cameras}, {"renderers", s.renderers}};
    answer["state"] = SnapshotProviders::Collect();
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
    Renderer::Render();
    CapturedFrame f = Renderer::CaptureFrame();
    if (f.empty() || !f.SavePNG(path)) return Fail("screenshot: could not write " + path);
    return {{"ok", true}, {"path", path}, {"width", f.width}, {"height", f.height}};
}

json DriveSession::WallClock(const json& c) {
    // Shifts the wall clock (time away from the game, daily rewards) without touching the game clock.
    if (c.contains("advance")) wallOffset += c["advance"].get<double>();
    double offset = wallOffset;
    Application::SetWallClock([offset] {
        return Application::WallClock::now() +
               std::chrono::duration_cast<Application::WallClock::duration>(std::chrono::duration<double>(offset));
    });
    auto now = Application::Now().time_since_epoch();
    return {{"ok", true}, {"offset", wallOffset}, {"now", std::chrono::duration<double>(now).count()}};
}

int DriveSession::Run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quitRequested && !Application::quitRequested() && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << HandleLine(line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
        out.flush();
    }
    return 0;
}
