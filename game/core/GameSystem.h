#pragma once
// The boot object: lives in the first scene, survives scene changes, and holds the one player
// record of the run. Every change to the record is followed by SaveUserDataToLocal().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/core/UserData.h"

class GameSystem : public ComponentT<GameSystem> {
public:
    static inline GameSystem* Instance = nullptr;
    static inline std::unique_ptr<UserData> userdata;  // always set once the first boot object woke
    static constexpr const char* USER_DATA_FILE_NAME = "user_data";

    // Reads the save file into userdata, falling back to the old layout and then to defaults. First
    // deletes what saves killed mid-write left behind (AtomicFile::RemoveStaleTemporaries).
    static void LoadUserData();
    // Rewrites the save file now. A failed write is logged and changes nothing: the previous file
    // stays on disk and the record in memory. True when the file was written.
    static bool SaveUserDataToLocal();
    // A new record holding what an old-layout save file can give (level, maxLevel, free counts,
    // countryLib), else defaults; checked.
    static UserData TryRestoreOldData();
    static void ChangeScene(const std::string& sceneName);

    // Shows a count from startGold towards endGold over about effectTime seconds (> 0), one step a
    // frame, each value followed by endText. The text goes wherever the setter puts it.
    using TextSetter = std::function<void(const std::string&)>;
    Routine IEIncreaseNumber(TextSetter txtNumber, int64_t startGold, int64_t endGold, float effectTime,
                             std::string endText);
    // Velocity of length speed from current to target; zero when closer than 0.1. isFlying is unused.
    static Vector3 GoToTargetVector(Vector3 current, Vector3 target, float speed, bool isFlying);

protected:
    void Awake() override;
    void OnDestroy() override;
};
