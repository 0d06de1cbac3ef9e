#pragma once
// The content catalogue: one level list per level order, the remote "level_order_type" picking
// the active one at every use, and the list of further objects. Lives for the whole run; a second
// copy destroys its object when it wakes.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/content/AddresableProperty.h"

class AddressableManager : public ComponentT<AddressableManager> {
public:
    static inline AddressableManager* Instance = nullptr;

    std::vector<AddresableProperty*> levelProperties;  // borrowed; one per level order
    AddresableProperty* customObjectProperty = nullptr;  // borrowed
    // Country names gathered by the map's developer checks; shared, filled by hand runs only.
    static inline std::vector<std::string> countryNames;

    // levelProperties[order type mod list count]; null when there are no level lists.
    AddresableProperty* levelProperty() const;
    int LevelCount() const;
    int CustomObjectCount() const;

    LoadTask LoadLevel(int index, AddresableProperty::LoadCallback onLoadComplete);
    LoadTask LoadLevel(const std::string& name, AddresableProperty::LoadCallback onLoadComplete);
    LoadTask LoadCustomObject(int index, AddresableProperty::LoadCallback onLoadComplete);
    LoadTask LoadCustomObject(const std::string& name, AddresableProperty::LoadCallback onLoadComplete);

protected:
    void Awake() override;
    void OnDestroy() override;
};
