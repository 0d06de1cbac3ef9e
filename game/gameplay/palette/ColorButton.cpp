/*
 * Tints the button's image with a palette colour and, after cloning, has the image pointer
 * remapped to the copy's own image.
 */
#include "game/gameplay/palette/ColorButton.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void ColorButton::SetColor(const Color& c) {
    if (!imgColor) {
        Debug::LogWarning("ColorButton: no imgColor on " + gameObject->name + " (set it in the scene)");
        return;
    }
    imgColor->color = c;
}

void ColorButton::OnCloned(const CloneMap& map) { map.RemapInPlace(imgColor); }
