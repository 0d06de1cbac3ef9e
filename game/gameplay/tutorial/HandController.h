#pragma once
// The tapping hand of the tutorials: placed on its target when shown, it swaps between its two
// pictures every 0.5 s (finger up, finger down) for as long as it is shown. It never takes a tap.
#include <vector>

#include "engine/core/Component.h"

class GameObject;
class Image;

class HandController : public ComponentT<HandController> {
public:
    static constexpr float FRAME_TIME = 0.5f;  // seconds each picture shows

    GameObject* target = nullptr;  // where to tap; set by the tutorial before it shows the hand
    std::vector<Image*> imgs;      // the two pictures; set in the scene

    void MoveToTarget();
    void ShowAnim();
    int frame() const { return shownFrame; }  // which picture shows, 0 or 1

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;

private:
    Routine Loop();
    void ShowFrame(int i);

    int shownFrame = 0;
};
