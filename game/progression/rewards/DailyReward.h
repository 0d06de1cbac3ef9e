#pragma once
// The daily reward popup: the free gift that comes back every 600 s, the row of gifts claimed one
// after the other (each reachable once the one before is claimed; the row starts again once its
// first three are claimed), the play reward, and the free boosters owned.
#include <vector>

#include "engine/core/Component.h"

class GameObject;
class MyReward;
class Text;
class Transform;
class UserData;

class DailyReward : public ComponentT<DailyReward> {
public:
    static constexpr const char* AUTO_DRAW_TEXT = "AUTO DRAW";
    static constexpr float ANIMATION_TIME = 0.5f;  // seconds, the body's and the close button's pop

    // Set in the scene.
    std::vector<MyReward*> rewards;  // the row
    MyReward* timeReward = nullptr;  // the free gift
    UserData* userData = nullptr;    // the record, taken when the popup is created
    Transform* mainDisplay = nullptr;
    GameObject* btnClose = nullptr;
    Text* hint = nullptr;
    Text* autoDraw = nullptr;

    void OnClickClose();
    void ResetReward();
    void UpdateClaimButtonInteractable();
    // The row and the counts as the record has them now, without starting a new row.
    void RefreshGifts();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
};
