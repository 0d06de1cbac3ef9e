#pragma once
// The level caption shown during play: "LEVEL " and the number of the flag being drawn.
#include <string>

#include "engine/core/Component.h"

class Text;
struct UserData;

class TextLevel : public ComponentT<TextLevel> {
public:
    static constexpr int MAX_COUNTRY_COUNT = 204;
    static constexpr bool SHOW_MAX_COUNTRY = false;

    Text* txtLevel = nullptr;  // on this object, found when created
    int currentLevel = 0;      // flags drawn when the caption was last shown

    // "LEVEL " + (flags drawn + 1), or + (level + 1) from MAX_COUNTRY_COUNT on.
    static std::string Caption(const UserData& data);
    void ShowCaption();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Update() override;
};
