#pragma once
// Renderer internals: colours and orders as drive-mode snapshots print them.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace detail {
inline double Round4(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
inline nlohmann::json ColorJson(const Color& c) { return {Round4(c.r), Round4(c.g), Round4(c.b), Round4(c.a)}; }
inline const char* MaskInteractionName(SpriteMaskInteraction m) {
    return m == SpriteMaskInteraction::VisibleInsideMask ? "VisibleInsideMask"
           : m == SpriteMaskInteraction::VisibleOutsideMask ? "VisibleOutsideMask" : "None";
}
inline void DescribeRenderer(const RenderComponent& r, nlohmann::json& out) {
    out["sortingOrder"] = r.sortingOrder;
    if (r.maskInteraction != SpriteMaskInteraction::None) out["maskInteraction"] = MaskInteractionName(r.maskInteraction);
}
}  // namespace detail
