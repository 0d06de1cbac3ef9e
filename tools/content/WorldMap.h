#pragma once
// The world map: one country shape per path of the map SVG, tessellated into triangles.
#include <cstdint>
#include <string>
#include <vector>

#include "content/Geometry.h"

namespace content {

struct MapShape {
    std::string id;       // the path's id: lower-case ISO code ("fr")
    std::string label;    // the map's own name for it
    std::vector<Polyline> rings;  // outline rings in map units, y up (negated SVG y)
    std::vector<Vec2> vertices;   // triangle vertices, map units, y up
    std::vector<uint32_t> triangles;  // three indices per triangle, counter-clockwise
    Vec2 min, max;                // bounds of the outline
};

struct WorldMapSource {
    double width = 0, height = 0;  // the SVG's viewBox size in map units
    double minX = 0, minY = 0;     // viewBox origin (SVG coordinates, y down)
    std::vector<MapShape> shapes;  // document order
};

// Reads every <path> with an id. Throws ContentError naming `name` on malformed XML or path data.
WorldMapSource ParseWorldMap(const std::string& svgBytes, const std::string& name);

// SVG path data flattened to closed rings (SVG coordinates). Supports M L H V C S Q T Z in both
// cases; arcs are refused.
std::vector<Polyline> ParsePathData(const std::string& d, const std::string& where);

// Fills vertices/triangles from rings with GLU's tessellator (non-zero winding, as SVG fills).
void Tessellate(MapShape& shape);

}  // namespace content
