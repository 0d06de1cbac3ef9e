#pragma once
// Background and foreground, whatever caused them (minimised, focus lost, drive mode): raises
// Application's events once per change, in the order the game expects.
//   to background: focusChanged(false), then pauseChanged(true)
//   to foreground: pauseChanged(false), then focusChanged(true)
// Listeners read the wall clock with Application::Now().
namespace AppLifecycle {
void SetBackground(bool background);
bool inBackground();
void Reset();  // tests
}  // namespace AppLifecycle
