#pragma once
// Hierarchy paths as drive mode names objects: "Canvas/ColorGroup/ColorButton0".
#include <string>

class GameObject;

namespace ScenePath {
std::string Of(const GameObject& obj);
}
