/*
 * Measures the box around a mesh's vertices and checks that its arrays fit together.
 */
#include "engine/render/Mesh.h"

void Mesh::RecalculateBounds() {
    MarkModified();
    if (vertices.empty()) {
        localBounds = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    localBounds = Bounds::FromMinMax(lo, hi);
}

// Empty uv or colors count as absent and pass. With 4 vertices, index 3 is the last valid one.
bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0) return false;
    if (!uv.empty() && uv.size() != vertices.size()) return false;
    if (!colors.empty() && colors.size() != vertices.size()) return false;
    for (uint32_t i : triangles)
        if (i >= vertices.size()) return false;
    return true;
}
