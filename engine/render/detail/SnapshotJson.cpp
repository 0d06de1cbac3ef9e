/*
 * Turns renderer settings into JSON for snapshots, with a colour as an array of four channels
 * rounded to four decimals, so 0.123456 prints as 0.1235.
 */
#include "engine/render/detail/SnapshotJson.h"

#include <nlohmann/json.hpp>

namespace detail {
nlohmann::json ColorJson(const Color& c) { return {Round4(c.r), Round4(c.g), Round4(c.b), Round4(c.a)}; }

const char* MaskInteractionName(SpriteMaskInteraction m) {
    return m == SpriteMaskInteraction::VisibleInsideMask ? "VisibleInsideMask"
           : m == SpriteMaskInteraction::VisibleOutsideMask ? "VisibleOutsideMask" : "None";
}

void DescribeRenderer(const RenderComponent& r, nlohmann::json& out) {
    out["sortingOrder"] = r.sortingOrder;
    // The key is absent for None, so a reader must take its absence as no masking.
    if (r.maskInteraction != SpriteMaskInteraction::None) out["maskInteraction"] = MaskInteractionName(r.maskInteraction);
}
}  // namespace detail
