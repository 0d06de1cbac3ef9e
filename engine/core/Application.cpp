/*
 * Keeps the app's settings, events and quit flag in one static AppState, created on the first call
 * to S(). The data path, device id and clock have fallbacks for when nothing was set: the
 * environment, the machine id files and the system clock. Access to this state takes no lock.
 */
#include "engine/core/Application.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/Debug.h"

namespace {
struct AppState {
    std::string dataPath;
    int fps = 60;
    std::function<std::string()> deviceId;
    Application::NetworkReachability reach = Application::NetworkReachability::ReachableViaLocalAreaNetwork;
    std::function<Application::WallClock::time_point()> clock;
    Event<bool> focus;
    Event<bool> pause;
    bool quit = false;
};
AppState& S() {
    static AppState s;
    return s;
}

// Unset and empty variables count alike. With XDG_DATA_HOME empty and HOME "/home/u" this gives
// "/home/u/.local/share/flagtrail"; with neither, the path is relative to the working directory.
std::string DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/flagtrail";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/flagtrail";
}

std::string MachineId() {
    for (const char* p : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(p);
        std::string id;
        // Reading with >> drops the newline at the end of the file. A missing or blank file moves
        // on to the next.
        if (in >> id && !id.empty()) return id;
    }
    throw std::runtime_error("no machine id on this platform");
}
}  // namespace

const std::string& Application::persistentDataPath() {
    auto& s = S();
    // An empty path means none was chosen. Reading it creates the default folder, so an override
    // has to be set before the first read to avoid that.
    if (s.dataPath.empty()) SetPersistentDataPath(DefaultDataPath());
    return s.dataPath;
}

void Application::SetPersistentDataPath(const std::string& path) {
    // Trailing slashes go, but a lone "/" stays: "/data//" becomes "/data".
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    // A failure is only logged; the path is stored all the same.
    if (ec) Debug::LogError("Cannot create data folder " + p + ": " + ec.message());
    S().dataPath = p;
}

int Application::targetFrameRate() { return S().fps; }
void Application::SetTargetFrameRate(int fps) { S().fps = fps; }

std::string Application::version() { return "1.0.0"; }
std::string Application::installerName() {
    const char* v = std::getenv("FLAGTRAIL_INSTALLER");
    return v ? v : "";
}
std::string Application::systemLanguage() { return "English"; }

std::string Application::deviceUniqueIdentifier() {
    auto& s = S();
    // The provider is asked on each call and nothing is cached here. Without one, MachineId's
    // exception reaches the caller.
    return s.deviceId ? s.deviceId() : MachineId();
}
void Application::SetDeviceUniqueIdentifier(std::function<std::string()> provider) { S().deviceId = std::move(provider); }

Application::NetworkReachability Application::internetReachability() { return S().reach; }
void Application::SetInternetReachability(NetworkReachability r) { S().reach = r; }

Application::WallClock::time_point Application::Now() {
    auto& s = S();
    return s.clock ? s.clock() : WallClock::now();
}
void Application::SetWallClock(std::function<WallClock::time_point()> clock) { S().clock = std::move(clock); }

Event<bool>& Application::focusChanged() { return S().focus; }
Event<bool>& Application::pauseChanged() { return S().pause; }

// Only raises a flag; whoever runs the main loop has to poll quitRequested.
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }
