#pragma once
// Groups a flag picture's pixels into a few flat colours: the level's palette and its regions.
#include <array>
#include <cstdint>
#include <vector>

#include "content/Raster.h"

namespace content {

using Rgb = std::array<uint8_t, 3>;

struct PaletteParams {
    int maxColors = 8;
    double seedShare = 0.002;      // a colour must cover this share of the flag to join the palette
    double mergeDistance = 60;     // RGB distance under which two candidate colours are one: a player
                                   // could not tell them apart in the palette
    double snapDistance = 30;      // farther than this from every palette colour: an edge or detail pixel
    int speckArea = 16;            // regions smaller than this (pixels) join their neighbour
    int floodRounds = 4;           // edge pixels take a neighbouring region's colour up to this far in
};

// One label per pixel (index into `palette`), palette sorted by area, largest first.
struct LabelMap {
    int width = 0, height = 0;
    std::vector<uint8_t> labels;
    std::vector<Rgb> palette;
    std::vector<int> areas;  // pixels per palette colour

    uint8_t At(int x, int y) const { return labels[size_t(y) * width + x]; }
};

LabelMap QuantizeFlag(const Image& opaque, const PaletteParams& params = {});

double ColorDistance(const Rgb& a, const Rgb& b);

}  // namespace content
