#pragma once
// What drive mode and autoplay read from the palette: whether it is open and settled, the colours
// of its shown buttons, and the button that picks a given colour of the level.
#include <nlohmann/json.hpp>

class ColorGroup;
class GameObject;

namespace PaletteState {
ColorGroup* Find();  // the controller's palette, null without one
// {"present", "shown" (not faded out), "open" (interactable and settled at its shown place), "alpha", "colors" of the shown
// buttons in order, "buttons" (their hierarchy paths), "changeColorPanel" alpha}.
nlohmann::json Describe();
// Open and no longer moving: a tap lands where the button is drawn.
bool IsSettled();
// The shown button that picks colour `index` of the level, else null.
GameObject* ButtonFor(int index);
}  // namespace PaletteState
