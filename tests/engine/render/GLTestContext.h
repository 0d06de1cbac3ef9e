#pragma once
// One headless GL context for the whole test program: SDL's offscreen driver, EGL, Mesa llvmpipe.
// Pixel tests call RequireGL(); without an EGL display they skip, loudly.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace gltest {
constexpr int MAX_SIZE = 256;  // the offscreen surface; tests draw into its bottom-left corner
bool Available();              // makes the context on first call
std::string SkipReason();
// Renders the current world at width x height pixels and reads the frame back.
CapturedFrame RenderAndCapture(int width, int height);
// Pixel compare with a tolerance of a few levels per channel.
::testing::AssertionResult ColorNear(const Color& got, const Color& want, float tol = 3.0f / 255.0f);
}  // namespace gltest

#define REQUIRE_GL()                                                                                   \
    do {                                                                                               \
        if (!gltest::Available()) {                                                                    \
            fprintf(stderr, "\n*** PIXEL TEST SKIPPED: no EGL/GLES context: %s ***\n\n",              \
                    gltest::SkipReason().c_str());                                                     \
            GTEST_SKIP() << "no EGL/GLES context: " << gltest::SkipReason();                           \
        }                                                                                              \
    } while (0)
