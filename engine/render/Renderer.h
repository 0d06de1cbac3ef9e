#pragma once
// The frame: every enabled Camera of the scene in depth order, then the screen overlays (UI).
//
//   Renderer::Render();                     // BuildFrame (CPU) + DrawFrame (GL)
//   CapturedFrame f = Renderer::CaptureFrame();  f.SavePNG("shot.png");
//
// BuildFrame needs no GL, so tests and benchmarks can read the batches and stats without a context.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class OverlayRenderer;
namespace detail {
struct FrameData;
}

struct RenderStats {
    int drawCalls = 0;     // glDrawElements calls (mask stencil writes included)
    int textureBinds = 0;  // texture changes between draws
    int vertices = 0;
    int triangles = 0;
    int cameras = 0;
    int renderers = 0;  // renderers drawn (a renderer seen by two cameras counts twice)
    int maskWrites = 0; // stencil draws of sprite masks
    int culled = 0;     // renderers skipped as wholly outside a camera's view (counted per camera)
    int opaqueBatches = 0;  // drawn without blending
    int hiddenBatches = 0;  // built but not drawn: nothing of them could show
    int clearsSkipped = 0;  // colour clears left out because opaque draws cover them
    int carvedBatches = 0;  // drawn around the part a later opaque quad covers
};

// What a frame rasterises, from its batches: fragments per screen pixel is the overdraw.
struct FrameFill {
    double fragments = 0;      // every drawn triangle's pixels inside its viewport and scissor
    double maskFragments = 0;  // of which stencil writes of masks
    double screenPixels = 0;
    double overdraw() const { return screenPixels > 0 ? fragments / screenPixels : 0; }
};

struct CapturedFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // bottom row first
    bool empty() const { return rgba.empty(); }
    Color At(int x, int y) const;  // x, y in pixels from the bottom-left; clear when outside
    bool SavePNG(const std::string& path) const;
};

class Renderer {
public:
    // GL set-up in the current context (the platform calls these); false and a log line on failure.
    static bool InitGL();
    static void ShutdownGL();
    static bool HasGL();
    static std::string glRendererName();  // GL_RENDERER, e.g. "llvmpipe (LLVM 15...)"

    static void BuildFrame();  // CPU: cameras, visibility, sorting, batching, vertex data
    static void DrawFrame();   // GL: draws the last built frame into the bound framebuffer
    static void Render();      // both

    static const RenderStats& stats();  // of the last built frame
    static FrameFill MeasureFill();      // of the last built frame; CPU only

    // Fill savings (on by default; see engine/render/README.md): opaque batches drawn without
    // blending, draws that cannot show left out, mask-bound draws clipped to their masks, needless
    // clears dropped. Off draws every batch as built, blended, for comparisons.
    static void SetFillSaving(bool on);
    static bool fillSaving();
    static const detail::FrameData& frame();

    // Reads the default framebuffer (after Render, before the swap); empty without GL.
    static CapturedFrame CaptureFrame();

    static void RegisterOverlay(OverlayRenderer* overlay);
    static void UnregisterOverlay(OverlayRenderer* overlay);
};
