#pragma once
// A polyline drawn as a ribbon facing the camera: width and colour run from start to end, corners
// and ends can be rounded.
#include <vector>

#include "engine/render/Material.h"
#include "engine/platform/Snapshot.h"
#include "engine/render/RenderComponent.h"

class LineRenderer : public ComponentT<LineRenderer, RenderComponent>, public ISnapshotSource {
public:
    float widthMultiplier = 1;   // world units, times the width curve
    float startWidth = 1;        // width curve at the first point ...
    float endWidth = 1;          // ... and at the last, linear in between (by length)
    Color startColor = Color::White();
    Color endColor = Color::White();
    int numCornerVertices = 0;   // 0: sharp (mitred) corners; n: a round join of n extra steps
    int numCapVertices = 0;      // 0: flat ends; n: round ends of n extra steps
    bool useWorldSpace = true;   // false: positions are local to the transform
    bool loop = false;           // joins the last point back to the first
    MaterialPtr sharedMaterial;  // texture and colour multiply the vertex colours; null: white

    int positionCount() const { return int(points.size()); }
    void SetPositionCount(int n);
    void SetPosition(int index, Vector3 p);  // out of range: logged, ignored
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& p) { points = p; }
    const std::vector<Vector3>& positions() const { return points; }

    const char* SnapshotKey() const override { return "LineRenderer"; }
    void Describe(nlohmann::json& out) const override;
    Bounds bounds() const override;
    void Emit(detail::FrameBuilder& builder, const detail::RenderItem& item) override;

private:
    std::vector<Vector3> points;
    std::vector<Vector2> scratch;  // world points of the last build
};

namespace detail {
// The ribbon as triangles (pairs of 2D points with colours and u along the length); pure, for
// tests. Appends to `out`: 3 entries a triangle.
struct LineVertex {
    Vector2 p;
    float t;  // 0..1 along the length
    float side;  // 0..1 across
};
void BuildLineTriangles(const std::vector<Vector2>& pts, bool loop, float w0, float w1, int cornerVerts,
                        int capVerts, std::vector<LineVertex>& out);
}  // namespace detail
