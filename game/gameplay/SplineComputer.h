#pragma once
// An element's path: its control points and how a curve would pass through them. Level play visits
// the control points themselves in straight lines, so the curve type only matters to authoring.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

enum class SplineSpace { World, Local };  // Local: points are relative to this object's transform
enum class SplineType { Linear, CatmullRom, BSpline, Bezier };

class SplineComputer : public ComponentT<SplineComputer> {
public:
    SplineType type = SplineType::CatmullRom;

    SplineSpace space() const { return pointSpace; }
    // Changes how the points are kept; their world positions stay where they are.
    void SetSpace(SplineSpace s);

    int pointCount() const { return int(points.size()); }
    // Control points in the given space.
    std::vector<Vector3> GetPoints(SplineSpace in = SplineSpace::World) const;
    // Points given in `in`, stored in this spline's own space.
    void SetPoints(const std::vector<Vector3>& p, SplineSpace in = SplineSpace::World);
    const std::vector<Vector3>& storedPoints() const { return points; }
    // Points as stored, with the space they are in (content readers: no transform is consulted).
    void Assign(std::vector<Vector3> stored, SplineSpace in) {
        points = std::move(stored);
        pointSpace = in;
    }

private:
    std::vector<Vector3> points;  // in pointSpace
    SplineSpace pointSpace = SplineSpace::World;
};
