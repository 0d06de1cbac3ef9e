#pragma once
// One entry of the achievement book: its badge in full once the flags drawn reach it, faint before;
// a tap shows it in the detail panel with how far the player is.
#include "engine/core/Component.h"
#include "game/progression/achievements/AchievementsReadable.h"

class CanvasGroup;

class Achievement : public ComponentT<Achievement> {
public:
    static constexpr float REACHED_ALPHA = 1, NOT_REACHED_ALPHA = 0.25f;

    AchievementsReadable achievementsReadable;  // set in the scene
    CanvasGroup* canvasGroup = nullptr;         // found on this object when created

    void OnClickDisplay();
    float Progress() const;  // flags drawn / requirement
    bool Reached() const { return Progress() >= 1; }

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
};
