#pragma once
#include <cstdint>

enum class FlagElementType : int32_t {
    Line = 0,        // no FlagPaintColor: an outline drawn in black
    Color = 1,
    ColorSolid = 2,
};

enum class LineMaskType : int32_t {
    InsideMask = 0,   // the stroke shows only inside the element's own shape
    DontUseMask = 1,
};
