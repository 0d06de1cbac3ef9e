#pragma once
// What the game asks of the platform: data folder, frame rate, device facts, the wall clock and
// the app going to the background and back. The shell (window or headless) fills it in.
#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Event.h"

namespace Application {
// $XDG_DATA_HOME/flagtrail, else ~/.local/share/flagtrail; --data-dir overrides. Created on set.
const std::string& persistentDataPath();
void SetPersistentDataPath(const std::string& path);

int targetFrameRate();  // frames per second; <= 0 means as fast as possible
void SetTargetFrameRate(int fps);

std::string version();          // the game's version, e.g. "1.0.0"
std::string installerName();    // who installed the game ("" when unknown)
std::string systemLanguage();   // e.g. "English"
std::string deviceUniqueIdentifier();  // stable per machine; throws when the platform has none
void SetDeviceUniqueIdentifier(std::function<std::string()> provider);

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
NetworkReachability internetReachability();
void SetInternetReachability(NetworkReachability r);

// Wall clock (system time), separate from the game clock; tests and drive mode may replace it.
using WallClock = std::chrono::system_clock;
WallClock::time_point Now();
void SetWallClock(std::function<WallClock::time_point()> clock);  // null restores the real one

// The app lost or regained the foreground (minimised, focus lost, phone call...).
Event<bool>& focusChanged();   // true when back in front
Event<bool>& pauseChanged();   // true when paused (sent to the background)

void Quit();
bool quitRequested();
}  // namespace Application
