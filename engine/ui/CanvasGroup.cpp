/*
 * Answers what the enabled groups on an object and its ancestors add up to, using one upward walk
 * for all three queries. With no groups the results are alpha 1 and both permissions granted.
 */
#include "engine/ui/CanvasGroup.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"

namespace {
// Calls fn(group) for each enabled group from `obj` upwards, stopping after one that ignores its
// parents or when fn returns false.
template <class Fn> void WalkGroups(const GameObject* obj, Fn fn) {
    for (const GameObject* g = obj; g; g = g->Parent()) {
        bool stop = false;
        for (auto& c : g->GetAllComponents()) {
            auto* group = dynamic_cast<CanvasGroup*>(c.get());
            if (!group || !group->enabled()) continue;
            if (!fn(*group)) return;
            // Only noted here, so other groups on the same object still count before the walk
            // ends.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* obj) {
    float a = 1;
    WalkGroups(obj, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* obj) {
    bool ok = true;
    // The assignment is also the return value, so the first group that forbids it ends the walk
    // with ok false.
    WalkGroups(obj, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* obj) {
    bool ok = true;
    WalkGroups(obj, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

// Writes the group's own settings, not the combined result.
void CanvasGroup::Describe(nlohmann::json& out) const {
    out["alpha"] = alpha;
    out["interactable"] = interactable;
    out["blocksRaycasts"] = blocksRaycasts;
}
