#pragma once
// The gift box of the gift popup: it squashes, stretches, throws its lid open with a burst and
// lets the gift's "+n" item out. Shown afresh (lid on, scale 0) every time its popup is.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

class GameObject;
class ItemGift;
class Transform;

class GiftBoxController : public ComponentT<GiftBoxController> {
public:
    static constexpr float LID_OPEN_ANGLE = 140;  // degrees about the axis facing the viewer

    ItemGift* item = nullptr;   // the template of the current gift's item
    Vector2 scale{1.2f, 0.8f};  // the squash step; the stretch swaps the two
    float duration = 0.15f;     // seconds a squash step
    Ease ease = Ease::OutQuad;
    Transform* top = nullptr;       // the lid; set in the scene
    GameObject* openFx = nullptr;   // the burst; set in the scene
    float durationMoveCurve = 0.3f; // seconds the lid turns
    Transform* parentItem = nullptr;  // where the item is placed
    Transform* target = nullptr;      // not used
    int number = 0;                   // the amount shown on the item
    Vector3 intitialRotationTop{0, 0, 0};
    bool isOpen = false;

    void Open();

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ReleaseItem();
};
