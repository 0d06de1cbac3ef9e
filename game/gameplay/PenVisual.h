#pragma once
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/render/SpriteRenderer.h"


// One look of the pen (pencil or brush): the parts tinted with the selected colour.
class PenVisual : public ComponentT<PenVisual> {
public:
    std::vector<SpriteRenderer*> colorParts;

    void OnCloned(const CloneMap& map) override {
        for (auto*& p : colorParts) map.RemapInPlace(p);
    }
};
