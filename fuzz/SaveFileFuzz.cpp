// libFuzzer target for reading a save file: the bytes go the way LoadUserData takes them (UTF-8
// text, the current layout, the old layout, CheckValid). Anything read must write back and read
// again to the same text; nothing may crash, leak or trip a sanitizer.
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>

#include "engine/core/Debug.h"
#include "game/core/FileUtilities.h"
#include "game/core/UserDataJson.h"

using MossgroveGames::FileUtilities;

namespace {
template <class T, class Check>
void ReadWriteRead(std::span<const uint8_t> bytes, Check check) {
    std::optional<T> first;
    try {
        first = FileUtilities::DeserializeObjectFromFile<T>(bytes);
    } catch (const std::exception&) {
        return;  // a damaged file is an ordinary outcome
    }
    if (!first) return;
    check(*first);
    std::string text = FileUtilities::SerializeObjectToText(*first);
    std::optional<T> second;
    try {
        second = FileUtilities::DeserializeObjectFromText<T>(text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "written record does not read back: %s\n%s\n", e.what(), text.c_str());
        std::abort();
    }
    if (!second || FileUtilities::SerializeObjectToText(*second) != text) {
        std::fprintf(stderr, "written record reads back different:\n%s\n", text.c_str());
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Debug::SetConsoleEnabled(false);
    // A zone with daylight saving, so local offsets change with the date.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kEmpty = 0;
    std::span<const uint8_t> bytes(data ? data : &kEmpty, size);
    ReadWriteRead<UserData>(bytes, [](UserData& u) {
        u.CheckValid();
        if (!u.dailyRewardInfo || !u.dicSetting || u.dicSetting->size() < 3 || !u.countryLib ||
            !u.unlockedBackgrounds || !u.dailyRewardInfo->hasClaim || u.dailyRewardInfo->hasClaim->size() != 5)
            std::abort();
    });
    ReadWriteRead<UserDataOld>(bytes, [](UserDataOld&) {});
    return 0;
}
