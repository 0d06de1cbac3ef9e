#pragma once
// Renderer internals: colours and orders as drive-mode snapshots print them.
#include <cmath>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace detail {
inline double Round4(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
nlohmann::json ColorJson(const Color& c);
const char* MaskInteractionName(SpriteMaskInteraction m);
void DescribeRenderer(const RenderComponent& r, nlohmann::json& out);
}  // namespace detail
