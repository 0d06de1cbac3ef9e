#pragma once
// Decoy colours: palette colours no element wants, close to real ones (a second red, a second
// blue), so that picking a colour stays a real choice as the levels go on.
#include <string>
#include <vector>

#include "content/Palette.h"

namespace content {

struct DecoyParams {
    int maxColors = 8;          // the palette's buttons: real colours and decoys together
    double minDistance = 70;    // RGB distance to every other palette colour, so each can be told apart
    double maxDistance = 120;   // RGB distance to the colour it imitates, so it can be taken for it
    // Decoys by the level's place in the first level order: from `from` on, `decoys` of them.
    struct Step {
        int from, decoys;
    };
    std::vector<Step> steps{{0, 0}, {8, 1}, {30, 2}, {90, 3}};
};

// How many decoys the level at `position` (0-based) of the first level order gets, so that
// real colours and decoys stay within maxColors.
int DecoyCount(int position, int realColors, const DecoyParams& params);

// `count` decoys for the real colours (or fewer where none fits), imitating the most colourful
// first. Deterministic.
std::vector<Rgb> MakeDecoys(const std::vector<Rgb>& real, int count, const DecoyParams& params);

// The palette the player picks from: the real colours in their order, each decoy at a place the
// level's key picks (the same every build).
std::vector<Rgb> PaletteWithDecoys(const std::vector<Rgb>& real, const std::vector<Rgb>& decoys, const std::string& key);

}  // namespace content
