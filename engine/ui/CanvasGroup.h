#pragma once
// Alpha, interaction and raycast blocking for a whole subtree. Groups combine down the hierarchy:
// alphas multiply, and any group with interactable or blocksRaycasts off turns it off below,
// up to a group that ignores its parents.
#include "engine/core/Component.h"
#include "engine/platform/Snapshot.h"

class GameObject;

class CanvasGroup : public ComponentT<CanvasGroup>, public ISnapshotSource {
public:
    float alpha = 1;              // 0..1, multiplies every graphic below
    bool interactable = true;     // false: buttons and sliders below ignore the pointer
    bool blocksRaycasts = true;   // false: graphics below are not hit, taps go to what lies under
    bool ignoreParentGroups = false;

    // What the groups on `obj` and its ancestors add up to (enabled groups only).
    static float EffectiveAlpha(const GameObject* obj);
    static bool AllowsInteraction(const GameObject* obj);
    static bool AllowsRaycasts(const GameObject* obj);

    const char* SnapshotKey() const override { return "CanvasGroup"; }
    void Describe(nlohmann::json& out) const override;
};
