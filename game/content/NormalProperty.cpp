/*
 * Fills the registry from the scene's array on waking, then takes over Instance.
 */
#include "game/content/NormalProperty.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

void NormalProperty::Awake() {
    Init();
    Instance = this;
}

void NormalProperty::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void NormalProperty::Init() {
    for (size_t i = 0; i < properties.size(); ++i) {
        int key = static_cast<int>(i);
        // Keys are array positions, so a clash means an entry from before this run, never the same
        // object listed twice.
        if (collection.count(key)) {
            Debug::LogError("Duplicate key of object name " + (properties[i] ? properties[i]->name : std::string()));
            return;
        }
        collection[key] = properties[i];
    }
}
