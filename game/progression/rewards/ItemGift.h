#pragma once
// The "+n" that comes out of the opened gift box: it jumps up at double size, then flies to the
// button the reward is for and shrinks onto it. When it lands the gift popup closes, the item
// goes back to the pool and the giver's completion runs.
#include <functional>

#include "engine/core/Component.h"

class GameObject;
class Text;
class Transform;

class ItemGift : public ComponentT<ItemGift> {
public:
    static constexpr float RISE = 500;        // canvas units the item jumps up
    static constexpr float RISE_TIME = 0.5f;  // seconds
    static constexpr float START_SCALE = 2;

    GameObject* target = nullptr;         // what it flies to
    std::function<void()> actionComplete;  // run when it lands
    float duration = 0.6f;                 // seconds of the flight; set in the scene
    float delayTime = 1;                   // seconds before the flight
    Text* txtAmount = nullptr;
    Transform* parent = nullptr;  // where it goes back when it lands
    Transform* giftBox = nullptr; // the box it came out of; it waits beside it once it has risen

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;

private:
    void Land();
};
