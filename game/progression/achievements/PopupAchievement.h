#pragma once
// The achievement book: every achievement with whether it is reached, the detail panel of the one
// tapped, and the traveller title. Opens when activated, with the custom banner and the MREC.
#include <vector>

#include "engine/core/Component.h"

class Achievement;
class CanvasGroup;
class GameObject;
class Transform;

class PopupAchievement : public ComponentT<PopupAchievement> {
public:
    // Set in the scene.
    Transform* achievementBook = nullptr;
    GameObject* btnClose = nullptr;
    float animationTime = 0.4f;  // seconds
    CanvasGroup* canvasGroup = nullptr;  // found on this object when created
    std::vector<Achievement*> entries;   // the first one not reached yet is shown in the detail panel

    void Close();
    bool closing() const { return isClosing; }  // between Close and the book hiding


    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool isClosing = false;
};
