#pragma once
// One palette button: its image shows one of the level's colours. Its tap is bound in the scene
// to GameManager::PickColor with the button's place in the palette.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Image;

class ColorButton : public ComponentT<ColorButton> {
public:
    Image* imgColor = nullptr;

    void SetColor(const Color& c);

    void OnCloned(const CloneMap& map) override;
};
