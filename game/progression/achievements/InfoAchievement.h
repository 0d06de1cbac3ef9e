#pragma once
// The detail panel of the achievement book: the achievement's title, description and a bar that
// fills to how far the player is (full once reached).
#include <string>

#include "engine/core/Component.h"

class Image;
class Text;

class InfoAchievement : public ComponentT<InfoAchievement> {
public:
    static inline InfoAchievement* Instance = nullptr;

    // Set in the scene.
    float animationTime = 0.5f;  // seconds
    Image* progressBar = nullptr;  // filled from 0 to 1
    Text* title = nullptr;
    Text* description = nullptr;
    Text* progressText = nullptr;  // "9 / 10 FLAGS"; may be left unset

    void SetInfo(const std::string& titleText, const std::string& descriptionText, float progress);

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};
