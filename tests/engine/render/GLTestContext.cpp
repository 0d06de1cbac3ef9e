/*
 * Makes one headless GL context on first use and keeps it, or the reason it failed, for the rest
 * of the process. Available() and SkipReason() read that record; RenderAndCapture() makes no
 * context itself, so call Available() first and go on only if it is true.
 */
#include "tests/engine/render/GLTestContext.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"

namespace {
struct Context {
    std::unique_ptr<Platform> platform;
    bool ok = false;
    std::string reason;
};
Context& Ctx() {
    // The initialiser runs once, so a failed set-up is remembered and not retried.
    static Context c = [] {
        Context c;
        c.platform = CreateSdlPlatform();
        PlatformOptions o;
        o.width = gltest::MAX_SIZE;
        o.height = gltest::MAX_SIZE;
        o.headless = true;
        // Starts before Init so that messages logged during set-up can be appended to the reason.
        LogCapture log;
        if (!c.platform->Init(o) || !c.platform->HasGL()) {
            c.reason = "offscreen SDL/EGL context could not be made";
            for (auto& t : log.Texts()) c.reason += "; " + t;
            return c;
        }
        if (!Renderer::InitGL()) {
            c.reason = "renderer GL set-up failed";
            return c;
        }
        c.ok = true;
        fprintf(stderr, "[pixel tests on %s]\n", Renderer::glRendererName().c_str());
        return c;
    }();
    return c;
}
}  // namespace

bool gltest::Available() { return Ctx().ok; }
std::string gltest::SkipReason() { return Ctx().reason; }

CapturedFrame gltest::RenderAndCapture(int width, int height) {
    // Keep both sizes within MAX_SIZE, the surface size requested at Init.
    Screen::SetSize(width, height);
    Renderer::Render();
    return Renderer::CaptureFrame();
}

::testing::AssertionResult gltest::ColorNear(const Color& got, const Color& want, float tol) {
    // A difference equal to tol passes; alpha is not compared. By default 0.50 against 0.51 (2.55
    // levels) passes, against 0.52 (5.1) fails.
    auto off = [&](float a, float b) { return std::abs(a - b) > tol; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b))
        return ::testing::AssertionFailure() << "got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255
                                             << ") want (" << want.r * 255 << ", " << want.g * 255 << ", "
                                             << want.b * 255 << ")";
    return ::testing::AssertionSuccess();
}
