#pragma once
// Holds the mesh a MeshRenderer on the same object draws.
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

class MeshFilter : public ComponentT<MeshFilter> {
public:
    MeshPtr mesh;  // shared with every copy of this object
};
