/*
 * Keeps one process-wide flag and turns each change of it into a pair of Application events; a
 * repeated value raises nothing.
 */
#include "engine/platform/AppLifecycle.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"

namespace {
bool background = false;
}

void AppLifecycle::SetBackground(bool value) {
    if (value == background) return;
    // Stored before the events go out, so a listener that calls inBackground() already sees the
    // new state.
    background = value;
    Debug::Log(value ? "App went to the background" : "App came back to the foreground");
    if (value) {
        Application::focusChanged().Invoke(false);
        Application::pauseChanged().Invoke(true);
    } else {
        Application::pauseChanged().Invoke(false);
        Application::focusChanged().Invoke(true);
    }
}

bool AppLifecycle::inBackground() { return background; }
void AppLifecycle::Reset() { background = false; }
