#pragma once
// The registry of `properties`, by their position in the array. The last one created is Instance.
#include <vector>

#include "game/content/ObjectProperties.h"

class NormalProperty : public ComponentT<NormalProperty, ObjectProperties> {
public:
    static inline NormalProperty* Instance = nullptr;

    std::vector<GameObject*> properties;  // borrowed; set in the scene

    // Adds entry i under key i; a key already present logs "Duplicate key of object name <name>"
    // and stops there, so a second run stops at index 0.
    void Init() override;

protected:
    void Awake() override;
    void OnDestroy() override;
};
