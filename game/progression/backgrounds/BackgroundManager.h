#pragma once
// The gameplay backgrounds placed below this object and which one is in use. The one applied is
// unlocked for good and kept in the record (backgroundId, unlockedBackgrounds); the scene flow
// shows it in the gameplay view and hides it on the map.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/BackgoundID.h"
#include "game/core/GameSeams.h"
#include "game/core/Service.h"

class Background;
class BackgroundChoose;

class BackgroundManager : public ComponentT<BackgroundManager>, public IBackgroundVisibility {
public:
    static inline BackgroundManager* Instance = nullptr;

    std::vector<Background*> allBackgrounds;         // below this object, inactive ones too, in scene order
    std::vector<Background*> normalBackgrounds;      // free
    std::vector<Background*> needUnlockBackgrounds;  // to unlock
    Background* currentBackground = nullptr;
    BackgroundChoose* backgroundChoose = nullptr;
    int showCount = 0;  // cleared by the flight ticket

    Background* FindBackground(BackgoundID id) const;
    Background* FindBackground(const std::string& countryName) const;
    void SetCurrentBackground(Background* background);
    void SetCurrentBackground(BackgoundID id);  // and redraws the chooser
    void SetBackgroundVisible(bool visible) override;
    // Candidates to unlock: the backgrounds to unlock but the current one; without
    // includeAllUnlocked, also none already unlocked.
    std::vector<Background*> GetAllLockedBackground(bool includeAllUnlocked) const;
    void ResetShowCount() { showCount = 0; }
    void UpdateUnlockedList();

    static bool IsUnlocked(BackgoundID id);  // in the record's unlockedBackgrounds

    BackgroundManager() = default;
    BackgroundManager(const BackgroundManager& o) : ComponentT(o) {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Provide<IBackgroundVisibility> provide{this};
    bool visible = true;
};
