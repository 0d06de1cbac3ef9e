#pragma once
// Renderer internals shared by Texture and Renderer: whether a GL context is live, and which one.
#include <cstdint>

namespace detail {
bool GLReady();
uint64_t GLGeneration();  // changes with every InitGL, so stale texture handles are re-made
void CountTextureUpload();
}  // namespace detail
