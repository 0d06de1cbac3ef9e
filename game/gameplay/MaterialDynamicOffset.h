#pragma once
// Scrolls a material's texture sideways forever: offset (0, 0) to (10, 0) in 10 s, linear, again.
#include "engine/core/Component.h"
#include "engine/render/Material.h"

class MaterialDynamicOffset : public ComponentT<MaterialDynamicOffset> {
public:
    static constexpr float SCROLL_TIME = 10;  // seconds
    static constexpr float SCROLL_DISTANCE = 10;

    MaterialPtr _material;  // the renderer's on this object when left unset

protected:
    void Start() override;
};
