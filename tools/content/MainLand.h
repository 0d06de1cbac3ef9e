#pragma once
// The part of a country the map camera frames: its largest piece of land, with the islands that
// lie near it. A country whose outline reaches far-off islands or overseas territories (France's
// Guiana and Réunion, Japan's southern islands) would otherwise be framed by a bounding box of
// mostly sea.
#include "content/WorldMap.h"

namespace content {

struct MainLand {
    Vec2 min, max;  // bounds of the main landmass, map units, y up
    Vec2 centre() const { return (min + max) * 0.5; }
    double diagonal() const { return Length(max - min); }
};

// How near an island must lie to join: within this share of the largest piece's diagonal.
inline constexpr double MAIN_LAND_REACH = 0.3;

// The bounds of the largest ring by area and of every ring whose bounds come within
// MAIN_LAND_REACH of that ring's diagonal of its bounds. A shape without rings gives its own bounds.
MainLand MainLandOf(const MapShape& shape);

}  // namespace content
