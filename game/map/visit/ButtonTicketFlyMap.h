#pragma once
// The theme ticket on the flight: from the fourth level on, while some country background is
// still to unlock, it offers one of them picked at random (a new pick at every flight); a
// rewarded advert applies it and starts the next level.
#include "engine/core/Component.h"

class Background;
class CanvasGroup;
class Image;

class ButtonTicketFlyMap : public ComponentT<ButtonTicketFlyMap> {
public:
    static constexpr int MIN_LEVEL_SHOW = 2;  // offered when the record's level is above it
    static constexpr float FADE_TIME = 1.0f;  // seconds
    static constexpr const char* PLACEMENT = "default";

    Image* imgDemo = nullptr;            // shows the offered background's ticket picture
    CanvasGroup* canvasGroup = nullptr;  // the one on this object when left unset
    Background* background = nullptr;    // the one offered; null when none is

    void OnClick();
    bool offered() const { return background != nullptr; }

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void SetInteractable(bool on);
};
