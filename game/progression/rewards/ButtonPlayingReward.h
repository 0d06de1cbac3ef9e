#pragma once
// The play reward in the daily reward popup: after 10 wins in a run it reads "Claim" and pays one
// auto-draw; before that it shows how far the player is ("Drawed", then 3/10).
#include "engine/core/Component.h"

class Button;
class GameObject;
class Text;

class ButtonPlayingReward : public ComponentT<ButtonPlayingReward> {
public:
    static constexpr int WIN_REQUIRE_GIFTBOX = 10;

    // Set in the scene.
    Button* btnClaimReward = nullptr;
    Text* txtClaim = nullptr;
    GameObject* mainDisplay = nullptr;  // not used

    void OnClickClaimReward();
    void CheckConditionClaimReward();

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override { CheckConditionClaimReward(); }

private:
    bool giftPending = false;
};
