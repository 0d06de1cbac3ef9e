/*
 * Walks the direct children of this object, either listing their names or finding those that lack
 * a Country or whose flag material does not match.
 */
#include "game/map/world/CheckCountry.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/content/AddressableManager.h"
#include "game/map/world/Country.h"

void CheckCountry::CheckCountrys() {
    for (int i = 0; i < transform()->childCount(); ++i) {
        const std::string& name = transform()->GetChild(i)->gameObject->name;
        Debug::Log(name);
        AddressableManager::countryNames.push_back(name);
    }
}

void CheckCountry::CheckMaterial() {
    // Restarts the numbering in the log at 1; the shared name list is not cleared, so another run
    // appends its names again.
    count = 0;
    for (int i = 0; i < transform()->childCount(); ++i) {
        GameObject* child = transform()->GetChild(i)->gameObject;
        Country* country = child->GetComponent<Country>();
        if (!country) {
            ++count;
            AddressableManager::countryNames.push_back(child->name);
            Debug::LogError(std::to_string(count) + ". " + child->name);
        } else if (!country->CheckMaterial()) {
            Debug::Log(child->name);
        }
    }
}
