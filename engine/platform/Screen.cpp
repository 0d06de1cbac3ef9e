/*
 * Holds the drawable size and density in process-wide variables and raises an event when the size
 * changes.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

namespace {
int screenWidth = 540;
int screenHeight = 960;
float screenDpi = 0;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
float Screen::dpi() { return screenDpi; }
void Screen::SetDpi(float d) { screenDpi = d; }
Event<int, int>& Screen::sizeChanged() {
    static Event<int, int> e;
    return e;
}
Event<>& Screen::framePresented() {
    static Event<> e;
    return e;
}
void Screen::SetSize(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Compared after clamping: SetSize(0, 5) on a 1x5 screen raises nothing.
    if (w == screenWidth && h == screenHeight) return;
    // Stored before the event, so listeners calling width() read the new size.
    screenWidth = w;
    screenHeight = h;
    sizeChanged().Invoke(w, h);
}
