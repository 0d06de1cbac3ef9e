/*
 * Keeps one list of points in a single space and converts through the object's transform only when
 * a caller asks for the other one.
 */
#include "game/gameplay/SplineComputer.h"

#include "engine/core/GameObject.h"

void SplineComputer::SetSpace(SplineSpace s) {
    if (s == pointSpace) return;
    // The world positions must be read before pointSpace changes, because GetPoints and SetPoints
    // both use it to tell how the list is stored.
    std::vector<Vector3> world = GetPoints(SplineSpace::World);
    pointSpace = s;
    SetPoints(world, SplineSpace::World);
}

std::vector<Vector3> SplineComputer::GetPoints(SplineSpace in) const {
    // With no game object there is no transform to use, so the points come back as stored.
    if (in == pointSpace || !gameObject) return points;
    std::vector<Vector3> out;
    out.reserve(points.size());
    Transform* t = gameObject->transform;
    for (const Vector3& p : points) out.push_back(in == SplineSpace::World ? t->TransformPoint(p) : t->InverseTransformPoint(p));
    return out;
}

void SplineComputer::SetPoints(const std::vector<Vector3>& p, SplineSpace in) {
    if (in == pointSpace || !gameObject) {
        points = p;
        return;
    }
    points.clear();
    points.reserve(p.size());
    Transform* t = gameObject->transform;
    for (const Vector3& q : p) points.push_back(in == SplineSpace::World ? t->InverseTransformPoint(q) : t->TransformPoint(q));
}
