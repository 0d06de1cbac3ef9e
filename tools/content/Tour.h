#pragma once
// The "tour" level order: a route over the world map from country to neighbouring country.
#include <string>
#include <vector>

#include "content/Geometry.h"
#include "content/WorldMap.h"

namespace content {

// A country's outline points on the map and their bounds (map units).
struct MapOutline {
    std::vector<Vec2> points;
    Vec2 min, max;
    Vec2 centre;  // of its largest piece, where a flight would aim
};

MapOutline OutlineOf(const MapShape& shape);

// The gap between two countries' outlines (0 where they touch), in map units.
double OutlineGap(const MapOutline& a, const MapOutline& b);

// Visits every country once from `start`: hops as short as the map allows (by the gap between
// outlines, then by the distance between centres), the route shortened by turning round and
// moving stretches of it while that helps. Deterministic.
std::vector<std::string> PlanTour(const std::vector<std::string>& keys, const std::vector<MapOutline>& outlines, const std::string& start);

}  // namespace content
