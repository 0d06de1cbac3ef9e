#pragma once
// The content catalogue: one level list per level order, the remote "level_order_type" picking
// the active one at every use, and the list of further objects. Lives for the whole run; a second
// copy destroys its object when it wakes.
//
// A level template stays loaded for the run once loaded (its own data is small), but its pictures
// do not: when a level is delivered by index, the pictures of that level, of the next one in the
// list and of the RECENT_LEVELS levels delivered before it stay in memory, and those of every
// other loaded level are let go (TextureResidency), to be read again from the pack when they are
// drawn or read: a replay, a thumbnail, the map. A level delivered again gets its pictures back
// before its callback runs, and the same template object.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Texture.h"
#include "game/content/AddresableProperty.h"

class AddressableManager : public ComponentT<AddressableManager> {
public:
    static inline AddressableManager* Instance = nullptr;

    std::vector<AddresableProperty*> levelProperties;  // borrowed; one per level order
    AddresableProperty* customObjectProperty = nullptr;  // borrowed
    // Country names gathered by the map's developer checks; shared, filled by hand runs only.
    static inline std::vector<std::string> countryNames;
    static constexpr int RECENT_LEVELS = 2;  // earlier levels whose pictures stay, for a step back or a replay

    // levelProperties[order type mod list count]; null when there are no level lists.
    AddresableProperty* levelProperty() const;
    int LevelCount() const;
    int CustomObjectCount() const;

    LoadTask LoadLevel(int index, AddresableProperty::LoadCallback onLoadComplete);
    // A level that cannot be loaded must not hold the player up: level `index` of the active
    // list, else the next one after it that loads, going round the list. Levels whose country
    // `passOver` names (the ones already drawn, say) are tried after all the others. Each level
    // that fails is logged, and is tried first again the next time it is asked for. When none
    // loads, `onNoneLoads` runs (after the log line). An index outside the list is refused as
    // LoadLevel refuses it.
    void LoadLevelOrNext(int index, std::function<bool(const std::string& country)> passOver,
                         AddresableProperty::LoadCallback onLoadComplete, std::function<void()> onNoneLoads);
    // `level` modulo `count` as a list index: 0..count-1, a negative level too (-1 is the last).
    static int LevelIndex(int level, int count);
    LoadTask LoadLevel(const std::string& name, AddresableProperty::LoadCallback onLoadComplete);
    LoadTask LoadCustomObject(int index, AddresableProperty::LoadCallback onLoadComplete);
    LoadTask LoadCustomObject(const std::string& name, AddresableProperty::LoadCallback onLoadComplete);

    // The pictures a loaded template uses (none for one not loaded), through the store's record.
    static std::vector<TexturePtr> PicturesOf(const std::string& templateKey);
    // The picture rule above, for entry `index` of `list`, just delivered (the loads by index run it).
    void KeepPicturesAround(const AddresableProperty& list, int index);
    // Hands the pictures of entry `index` to a worker to decode while its load waits for the next
    // frame (nothing when it is loaded already).
    void ReadPicturesAhead(const AddresableProperty& list, int index);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::string> recentLevels;  // template keys, the latest delivered first
};
