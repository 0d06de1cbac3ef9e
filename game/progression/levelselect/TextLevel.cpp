/*
 * Keeps the level caption in step with the saved record. Awake finds the text and writes the first
 * caption, then Update watches the number of drawn flags and rewrites the text when it changes.
 */
#include "game/progression/levelselect/TextLevel.h"

#include <cstdint>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"

namespace {
int FlagsDrawn(const UserData& data) { return data.countryLib ? static_cast<int>(data.countryLib->size()) : 0; }
}  // namespace

std::string TextLevel::Caption(const UserData& data) {
    // Below the limit the caption follows the flags, not the level: level 7 with 5 flags drawn
    // reads "LEVEL 6". At level 204 it follows the level and reads "LEVEL 205".
    int n = data.level < MAX_COUNTRY_COUNT ? FlagsDrawn(data) : data.level;
    return "LEVEL " + std::to_string(int64_t(n) + 1);  // a record at the top of the int range must not overflow
}

void TextLevel::Awake() {
    txtLevel = GetComponent<Text>();
    if (!txtLevel) Debug::LogWarning("TextLevel: no text on " + gameObject->name);
    UserData* data = GameSystem::userdata.get();
    if (data && !data->countryLib) data->countryLib.emplace();
    ShowCaption();
}

void TextLevel::OnCloned(const CloneMap& map) { map.RemapInPlace(txtLevel); }

void TextLevel::ShowCaption() {
    UserData* data = GameSystem::userdata.get();
    if (!txtLevel || !data) return;
    txtLevel->SetText(Caption(*data));
}

void TextLevel::Update() {
    UserData* data = GameSystem::userdata.get();
    if (!data) return;
    int drawn = FlagsDrawn(*data);
    // Comparing counts avoids building a string each frame. Awake leaves currentLevel at 0, so a
    // record with flags writes its caption once more on the first update.
    if (drawn != currentLevel) {
        currentLevel = drawn;
        ShowCaption();
    }
}
