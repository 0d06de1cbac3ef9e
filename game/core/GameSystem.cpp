/*
 * Keeps one boot object alive across scenes and, through it, the player record. The first instance
 * to wake loads the save file, trying the current layout, then the old one, then defaults, and
 * later instances destroy themselves. Saving turns the shared static record into JSON text and
 * writes the whole file. The remaining helpers change scenes, animate a number as a coroutine and
 * compute a velocity.
 */
#include "game/core/GameSystem.h"

#include <cassert>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/AtomicFile.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/core/FileUtilities.h"
#include "game/core/UserDataJson.h"

using MossgroveGames::FileUtilities;

namespace {
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    // A sum can overflow only when both operands have the same sign, so the sign of b tells which
    // limit was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}
}  // namespace

void GameSystem::Awake() {
    if (Instance) {
        // The first boot object and its record stay; this copy came with a later scene.
        Destroy(gameObject);
        // Leaving before LoadUserData keeps the live record from being replaced by the one on
        // disk.
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject);
    LoadUserData();
}

void GameSystem::OnDestroy() {
    // The test keeps a destroyed duplicate from clearing the pointer to the first object.
    if (Instance == this) Instance = nullptr;
}

void GameSystem::LoadUserData() {
    try {
        Debug::Log("Load user data");
        // Saves killed mid-write left their temporaries; nothing of this run is writing yet.
        std::string path = FileUtilities::GetWritablePath(USER_DATA_FILE_NAME, "");
        if (int stale = AtomicFile::RemoveStaleTemporaries(path))
            Debug::Log("Removed " + std::to_string(stale) + " stale temporary save file" + (stale > 1 ? "s" : ""));
        if (!FileUtilities::IsFileExist(USER_DATA_FILE_NAME)) {
            Debug::Log("file not found, create new file");
            userdata = std::make_unique<UserData>();
            SaveUserDataToLocal();
        } else {
            Debug::Log("load file from data");
            std::optional<UserData> loaded;
            // This inner try lets a parse error lead on to the old layout; the outer handler would
            // go straight to defaults.
            try {
                loaded = FileUtilities::DeserializeObjectFromFile<UserData>(USER_DATA_FILE_NAME);
            } catch (const std::exception& e) {
                Debug::LogError(e.what());
                loaded.reset();
            }
            // Also empty without an exception, as when the file has no text or holds the JSON text
            // null; those cases try the old layout too.
            if (loaded) {
                Debug::Log("load success");
                userdata = std::make_unique<UserData>(std::move(*loaded));
            } else {
                Debug::Log("cannot load, try restore old data");
                userdata = std::make_unique<UserData>(TryRestoreOldData());
                SaveUserDataToLocal();
            }
        }
        // The file written above predates CheckValid: the settings reach it with the next save.
        Debug::Log("user data before check valide, final: " + FileUtilities::SerializeObjectToText(*userdata));
        userdata->CheckValid();
        Debug::Log("user data after check valid, final: " + FileUtilities::SerializeObjectToText(*userdata));
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        // Not written now: the file stays as it was until the next save.
        userdata = std::make_unique<UserData>();
        userdata->CheckValid();
    }
}

bool GameSystem::SaveUserDataToLocal() {
    if (!userdata) {
        Debug::LogError("SaveUserDataToLocal: no user data yet, nothing saved");
        return false;
    }
    try {
        std::string text = FileUtilities::SerializeObjectToText(*userdata);
        // The span only borrows the bytes of `text`, which must stay alive until the write
        // returns. The path is already complete, hence the absolute flag.
        auto written = FileUtilities::SaveFile(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                                               FileUtilities::GetWritablePath(USER_DATA_FILE_NAME, ""), true);
        return written.has_value();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("SaveUserDataToLocal: ") + e.what());
        return false;
    }
}

UserData GameSystem::TryRestoreOldData() {
    UserData data;
    Debug::Log("load old data");
    std::optional<UserDataOld> old;
    try {
        // Reads the same file as the current layout, but parses it as the old type. Fields that
        // are not copied below keep the values of a new UserData.
        old = FileUtilities::DeserializeObjectFromFile<UserDataOld>(USER_DATA_FILE_NAME);
    } catch (const std::exception& e) {
        Debug::LogError(e.what());
        old.reset();
    }
    if (old) {
        Debug::Log("old data != null");
        data.level = old->level;
        data.maxLevel = old->maxLevel;
        data.freeAutoDrawCount = old->freeAutoDrawCount;
        data.freeHintCount = old->freeHintCount;
        data.countryLib = old->countryLib;
        Debug::Log("old data loaded: " + FileUtilities::SerializeObjectToText(*old));
    } else {
        Debug::Log("old data is null");
    }
    // LoadUserData checks the restored record again, so CheckValid has to tolerate running twice
    // on the same data.
    data.CheckValid();
    return data;
}

void GameSystem::ChangeScene(const std::string& sceneName) { SceneManager::LoadScene(sceneName); }

// The setter and the suffix are taken by value because the coroutine goes on after the caller's
// expression ends, when references could dangle.
Routine GameSystem::IEIncreaseNumber(TextSetter txtNumber, int64_t startGold, int64_t endGold, float effectTime,
                                     std::string endText) {
    assert(effectTime > 0);
    // The frame count is estimated once from the current frame's time, and the step stays fixed
    // after that. From 0 to 100 in 1 second at 0.02 seconds a frame gives 50 frames and a step of
    // 2.
    float frames = effectTime / Time::deltaTime;
    double raw = (static_cast<double>(endGold) - static_cast<double>(startGold)) / frames;
    int64_t step = 0;
    // Converting a double outside the int64_t range is undefined, so values near the limits are
    // clamped before the cast.
    if (std::isfinite(raw))
        step = raw >= 9.2e18 ? std::numeric_limits<int64_t>::max()
                             : (raw <= -9.2e18 ? std::numeric_limits<int64_t>::min() + 1 : static_cast<int64_t>(raw));
    // A small difference truncates to 0, such as 3 over 50 frames, and would never reach the end;
    // it moves by 1 a frame instead.
    if (step == 0) step = endGold > startGold ? 1 : -1;
    int64_t current = startGold;
    for (;;) {
        current = SaturatingAdd(current, step);
        if (txtNumber) txtNumber(std::to_string(current) + endText);
        // The comparison follows the direction of the step. It comes before the wait, so the
        // routine ends in the frame that shows the last value.
        if (step > 0 ? current >= endGold : current <= endGold) break;
        co_await WaitForEndOfFrame();
    }
}

Vector3 GameSystem::GoToTargetVector(Vector3 current, Vector3 target, float speed, bool isFlying) {
    Vector3 d = target - current;
    // Besides stopping near the target, this keeps a zero vector out of normalize, which would
    // divide by zero. An offset of (3, 4, 0) at speed 10 gives (6, 8, 0).
    if (glm::length(d) < 0.1f) return Vector3(0);
    return glm::normalize(d) * speed;
}
