/*
 * Builds an object's path by prepending each parent's name up to the root.
 */
#include "game/scene/ScenePath.h"

#include "engine/core/GameObject.h"

std::string ScenePath::Of(const GameObject& obj) {
    std::string path = obj.name;
    for (const GameObject* p = obj.Parent(); p; p = p->Parent()) path = p->name + "/" + path;
    return path;
}
