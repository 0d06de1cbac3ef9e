#pragma once
// The size of what we draw into, in pixels (the window's drawable size, not its logical size on
// high-DPI displays). The platform sets it; headless runs and tests set it by hand.
#include "engine/core/Event.h"

class Screen {
public:
    static int width();   // pixels, default 540
    static int height();  // pixels, default 960
    static float dpi();   // dots per inch, 0 when unknown
    static void SetSize(int width, int height);  // values < 1 are raised to 1
    static void SetDpi(float dpi);
    static Event<int, int>& sizeChanged();  // (width, height) after a change
    static Event<>& framePresented();       // the platform has shown a drawn frame (after the swap)
};
