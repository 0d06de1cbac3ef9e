#pragma once
// The flag pictures and country names of one level order; entry n is level index n, in the same
// order as the catalogue's level list of that order.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/ContentReference.h"
#include "engine/core/Component.h"

class AddresableProperty;

class PopupSelectLevelDataProvider : public ComponentT<PopupSelectLevelDataProvider> {
public:
    AddresableProperty* levelProperty = nullptr;  // loads the pictures
    std::vector<ContentReference> spriteReference;
    std::vector<std::string> countryNames;  // upper-cased, also the countryLib key

    // Levels both lists describe (they are authored to the same length).
    int Count() const { return static_cast<int>(std::min(spriteReference.size(), countryNames.size())); }

    void OnCloned(const CloneMap& map) override;
};
