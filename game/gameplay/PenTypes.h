#pragma once
#include <cstdint>

enum class PenState : int32_t {
    WaitForPickColor = 0,  // parked out of view, waiting for a colour or the next element
    Drawing = 1,
    NotDrawing = 2,        // ready and resting, waiting for a touch
};

enum class PenVisualType : int32_t { Pen = 0, Brush = 1 };

// Who drives the pen: the player's touch, or a booster (touches are ignored until the element ends).
enum class DrawStatus : int32_t { None = 0, AutoDraw = 1, AutoComplete = 2 };
