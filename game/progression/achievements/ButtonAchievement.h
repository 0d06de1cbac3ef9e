#pragma once
// The achievement button: it wears the badge of the last achievement the record's level has
// reached and opens the achievement book. Before the first one it is invisible and does nothing.
#include <vector>

#include "engine/core/Component.h"
#include "game/progression/achievements/AchievementsReadable.h"

class Button;
class CanvasGroup;
class GameObject;
class Image;

class ButtonAchievement : public ComponentT<ButtonAchievement> {
public:
    static constexpr float FADE_TIME = 1;  // seconds

    // Set in the scene.
    GameObject* popupAchievement = nullptr;  // the book
    Image* image = nullptr;                  // the badge
    std::vector<AchievementsReadable> archivementReadableList;

    void DisplayIcon();
    void OnClick();
    int shown() const { return shownIndex; }  // the badge worn, -1: none

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;

private:
    Button* button = nullptr;       // on this object
    CanvasGroup* group = nullptr;   // on this object: hides the whole button and lets taps through
    int shownIndex = -1;
};
