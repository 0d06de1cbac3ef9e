#pragma once
// One list of content (a level order, the further objects, a picture list) and the loads over it.
// The position of a reference in `assetReferents` is its index: for a level list, the level number.
//
// Loads go through the world's content store and keep what they load for the run. A load by
// reference that was loaded before completes before the call returns; every other load completes
// in a later frame. A failed load is logged and makes no callback.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentReference.h"
#include "engine/core/Component.h"
#include "game/content/LoadTask.h"

class ContentStore;

class AddresableProperty : public ComponentT<AddresableProperty> {
public:
    using LoadCallback = std::function<void(Object*)>;

    std::vector<ContentReference> assetReferents;
    // The object name each entry loads as, where the pack says it before loading (a level list:
    // the country of each level); empty, or shorter than the list, where it does not.
    std::vector<std::string> assetNames;
    bool ready = false;  // set once LoadAllRef has been through the whole list; never reset

    // Country object names of the world map, filled by the map's CheckCountry tool; input to the
    // content checks below. Shared by every list.
    static inline std::vector<std::string> countryNames;

    int refCount() const { return static_cast<int>(assetReferents.size()); }
    const std::string& AssetName(int index) const;  // "" when the list does not say

    // Entry `index` of the list; out of range logs "invalid index <index>".
    LoadTask LoadAsset(int index, LoadCallback onLoadComplete);
    // By address key from the whole store, not only this list. Each call is a new load.
    LoadTask LoadAsset(const std::string& name, LoadCallback onLoadComplete);
    // `index` is not used by the load (picture lists pass -1).
    LoadTask LoadAsset(const ContentReference& reference, LoadCallback onLoadComplete, int index);
    // Like LoadAsset by reference, with the object as the task's result.
    LoadTask LoadAssetAsync(const ContentReference& reference);
    // Every entry in list order, one load in flight at a time; then `ready` and the callback.
    LoadTask LoadAllRef(std::function<void()> onLoadComplete);

    // Checks for content authors, started by hand; they only write to the log.
    void CheckCountrys();      // logs each level's name and takes it out of countryNames
    void CheckCountryExcept();  // warns each name left in countryNames: map countries without a level
    void CheckCountryDouble();  // errors for level names that repeat an earlier one, with both indices

private:
    ContentStore* Store() const;
    // Loads the entries one after the other through LoadAssetAsync; `each` sees index and object
    // (null after a failure), `done` runs after the last.
    void Walk(std::function<void(int, Object*)> each, std::function<void()> done);
};
