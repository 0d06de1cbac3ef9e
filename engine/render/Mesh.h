#pragma once
// Triangles in local space; uv and colors are optional (one per vertex when present).
// Renderers cache what they draw from a mesh: after editing its arrays call RecalculateBounds()
// (or MarkModified() when the bounds stay) so the next frame sees the edit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

class Mesh {
public:
    static MeshPtr Create() { return std::make_shared<Mesh>(); }

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;  // 3 indices a triangle

    const Bounds& bounds() const { return localBounds; }  // local space
    void RecalculateBounds();
    // Index or size faults are logged and the mesh draws nothing until fixed.
    bool IsValid() const;
    void MarkModified() { ++edits; }
    uint64_t revision() const { return edits; }

private:
    Bounds localBounds;
    uint64_t edits = 0;
};
