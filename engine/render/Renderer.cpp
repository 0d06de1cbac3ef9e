/*
 * Draws a world in two stages. BuildFrame collects, culls and sorts the renderers for each camera,
 * has them emit vertices into batches, adds the overlays and counts the stats; it also runs
 * without a GL context. DrawFrame then uploads those arrays and replays the passes and batches,
 * changing GL state where a batch needs it. GL objects are shared by the whole process through
 * G(), while frame data belongs to a world and is reached through Frame(). InitGL must have
 * succeeded before DrawFrame or CaptureFrame have any effect.
 */
#include "engine/render/Renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/detail/FrameData.h"
#include "engine/render/detail/GL.h"
#include "engine/render/detail/RenderModule.h"

namespace {

struct GLState {
    bool ready = false;
    // Goes up by one with each successful InitGL and survives ShutdownGL, so a number remembered
    // under an earlier context never equals the current one.
    uint64_t generation = 0;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint uViewProj = -1, uTex = -1, uAlphaCutoff = -1;
    // The same shader without the cut-out test, for every draw that discards nothing: a fragment
    // shader that may discard keeps a software rasteriser off its fast paths for opaque draws.
    GLuint plainProgram = 0;
    GLint uPlainViewProj = -1, uPlainTex = -1;
    int uploads = 0;
};
// One switch for all worlds, on by default. BuildFrame reads it, while DrawFrame goes by the
// frame's own fillSaved, so a change takes effect with the next frame built.
bool& FillSavingOn() {
    static bool on = true;
    return on;
}
GLState& G() {
    static GLState g;
    return g;
}
// The current world's last frame; without a world, an empty one.
detail::FrameData& Frame() {
    if (auto* m = detail::RenderModule::Find()) return m->frame;
    // A shared empty frame lets stats(), frame() and MeasureFill() work on a reference without a
    // null check.
    static detail::FrameData none;
    return none;
}

// Positions arrive already in world space, or in screen pixels for overlays, so the one matrix is
// the pass's viewProj. The attribute locations must match InitGL's pointers. The #version
// directive has to be the first thing in the source, so no newline may come before it.
const char* VERTEX_SHADER = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 0.0, 1.0);
    vUV = aUV;
    vColor = aColor;
}
)";

const char* PLAIN_FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUV) * vColor;
}
)";

// The test is inclusive: a cutoff of 0 drops fully transparent pixels, and 0.5 drops alpha 0.5 and
// below. A negative cutoff discards nothing, which is why DrawFrame can swap in the plain shader
// for it.
const char* FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uAlphaCutoff;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUV) * vColor;
    if (c.a <= uAlphaCutoff) discard;
    fragColor = c;
}
)";

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError(std::string("Renderer: shader does not compile: ") + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The vertex shader with one fragment shader; 0 and a log line on failure.
GLuint Link(const char* fragment) {
    GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    // Both shaders are compiled before the check, so one run logs the errors of both; whichever
    // did compile is freed here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader alive until its program goes, so deleting both now leaves the
    // program as the one thing to free.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Debug::LogError(std::string("Renderer: shader program does not link: ") + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// The stencil buffer counts the masks over each pixel: MaskAdd raises the count, MaskRemove lowers
// it, and the tests compare it with zero. Where two masks overlap the count is 2, and removing one
// leaves 1, so the pixel still counts as inside. Mask shapes are written with colour off, so they
// never show.
void ApplyStencil(detail::StencilMode m) {
    using detail::StencilMode;
    switch (m) {
        case StencilMode::None:
            glDisable(GL_STENCIL_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            break;
        case StencilMode::TestInside:  // some mask covers the pixel
            glEnable(GL_STENCIL_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // GL compares the reference with the stored value in that order, so GL_LESS means 0 <
            // count.
            glStencilFunc(GL_LESS, 0, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case StencilMode::TestOutside:
            glEnable(GL_STENCIL_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilFunc(GL_EQUAL, 0, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case StencilMode::MaskAdd:
        case StencilMode::MaskRemove:
            glEnable(GL_STENCIL_TEST);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glStencilFunc(GL_ALWAYS, 0, 0xff);
            // The third operation applies when the stencil and depth tests both pass, which is the
            // case for every fragment here, as depth testing is off. Fragments the shader discards
            // leave the count alone, so a mask takes the shape of its texture.
            glStencilOp(GL_KEEP, GL_KEEP, m == StencilMode::MaskAdd ? GL_INCR : GL_DECR);
            break;
    }
}

// The world box a camera sees: its clip square taken back through viewProj (a turned camera sees
// a turned rect; the box around it is enough to skip what lies wholly outside).
struct ViewBox {
    float x0, y0, x1, y1;
};
// The two low bits of i pick the corner: 0 is (-1,-1), 1 is (1,-1), 2 is (-1,1), 3 is (1,1), and
// corner 0 starts the box. There is no divide by w, which holds for orthographic matrices. An
// unturned camera at the origin with orthographicSize 5 and aspect 2 gives x -10..10 and y -5..5,
// widened by 0.02 and 0.01 on each side.
ViewBox ViewBoxOf(const Matrix4& viewProj) {
    Matrix4 inv = glm::inverse(viewProj);
    ViewBox v{0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        Vector4 w = inv * Vector4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, 0, 1);
        v.x0 = i ? std::min(v.x0, w.x) : w.x;
        v.x1 = i ? std::max(v.x1, w.x) : w.x;
        v.y0 = i ? std::min(v.y0, w.y) : w.y;
        v.y1 = i ? std::max(v.y1, w.y) : w.y;
    }
    // A little slack, so rounding never drops a renderer that touches the edge.
    float sx = (v.x1 - v.x0) * 1e-3f, sy = (v.y1 - v.y0) * 1e-3f;
    return {v.x0 - sx, v.y0 - sy, v.x1 + sx, v.y1 + sy};
}
// False for NaN boxes as well, so a broken transform is drawn (and seen) rather than hidden.
bool Outside(const Bounds& b, const ViewBox& v) {
    Vector3 lo = b.min(), hi = b.max();
    // Strict comparisons, so a box that just touches the view is kept. Depth plays no part.
    return hi.x < v.x0 || lo.x > v.x1 || hi.y < v.y0 || lo.y > v.y1;
}

// Rects that do not meet give a zero size, not a negative one, which glScissor would reject. For
// {0,0,100,100} and {150,20,50,50}, x0 is 150 and x1 is 100, so the width becomes 0.
RectInt Intersect(const RectInt& a, const RectInt& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

namespace detail {
bool GLReady() { return G().ready; }
uint64_t GLGeneration() { return G().generation; }
void CountTextureUpload() { ++G().uploads; }
}  // namespace detail

// Needs a current GL context. Calling it again once ready does nothing; after a failure ready
// stays false, so it can be tried again.
bool Renderer::InitGL() {
    auto& g = G();
    if (g.ready) return true;
    g.program = Link(FRAGMENT_SHADER);
    if (!g.program) return false;
    g.plainProgram = Link(PLAIN_FRAGMENT_SHADER);
    if (!g.plainProgram) {
        glDeleteProgram(g.program);
        g.program = 0;
        return false;
    }
    g.uViewProj = glGetUniformLocation(g.program, "uViewProj");
    g.uTex = glGetUniformLocation(g.program, "uTex");
    g.uAlphaCutoff = glGetUniformLocation(g.program, "uAlphaCutoff");
    g.uPlainViewProj = glGetUniformLocation(g.plainProgram, "uViewProj");
    g.uPlainTex = glGetUniformLocation(g.plainProgram, "uTex");
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The index buffer binding is stored in the vertex array object, so it has to be made while
    // vao is bound. The attribute pointers below likewise capture the vbo bound at that moment.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The offsets must follow detail::Vertex: position at byte 0, uv at 8, colour at 16. Colour is
    // four bytes that GL normalises, so 255 reads as 1.0 in the shader.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(detail::Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(detail::Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(detail::Vertex), reinterpret_cast<void*>(16));
    glBindVertexArray(0);
    ++g.generation;
    g.ready = true;
    return true;
}

void Renderer::ShutdownGL() {
    auto& g = G();
    if (!g.ready) return;
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteVertexArrays(1, &g.vao);
    glDeleteProgram(g.program);
    glDeleteProgram(g.plainProgram);
    // Carried across the reset; starting again from zero would let the next context repeat an old
    // generation number.
    uint64_t gen = g.generation;
    g = GLState{};
    g.generation = gen;
    Frame().batches.clear();  // drops texture holds while the context still exists
}

bool Renderer::HasGL() { return G().ready; }

std::string Renderer::glRendererName() {
    if (!G().ready) return "";
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

void Renderer::RegisterOverlay(OverlayRenderer* o) {
    if (!o) return;
    auto* m = detail::RenderModule::Current();
    if (!m) {
        Debug::LogWarning("Renderer::RegisterOverlay: no world; the overlay is not drawn");
        return;
    }
    // Registering twice keeps the first entry and its sequence number, so the overlay's place
    // among equals does not change. The list holds plain pointers, so an overlay has to unregister
    // before it is destroyed.
    for (auto& e : m->overlays)
        if (e.overlay == o) return;
    m->overlays.push_back({o, ++m->overlaySeq});
}
void Renderer::UnregisterOverlay(OverlayRenderer* o) {
    if (auto* m = detail::RenderModule::Find())
        std::erase_if(m->overlays, [o](const detail::RenderModule::OverlayEntry& e) { return e.overlay == o; });
}

const RenderStats& Renderer::stats() { return Frame().stats; }
FrameFill Renderer::MeasureFill() { return detail::MeasureFill(Frame()); }
void Renderer::SetFillSaving(bool on) { FillSavingOn() = on; }
bool Renderer::fillSaving() { return FillSavingOn(); }
const detail::FrameData& Renderer::frame() { return Frame(); }

void Renderer::BuildFrame() {
    using namespace detail;
    RenderModule* m = RenderModule::Current();
    FrameData& f = m ? m->frame : Frame();
    f.Clear();
    // The size is stored with the frame, so drawing and capturing use the size it was built for
    // even if the window changes in between.
    f.width = Screen::width();
    f.height = Screen::height();
    if (!m) return;
    FrameBuilder b(f);
    auto& reg = m->renderers;

    for (Camera* cam : Camera::allCameras()) {
        m->preRender.Invoke(cam);
        Pass pass;
        pass.viewProj = cam->viewProjectionMatrix();
        pass.viewport = cam->pixelRect();
        pass.clearColor = cam->clearFlags == CameraClearFlags::SolidColor;
        pass.background = cam->backgroundColor;
        // Each pass draws its own range of f.batches with its own matrix and viewport. A batch
        // must therefore not run on from the previous pass, or the new geometry would be drawn
        // with the old camera.
        pass.firstBatch = static_cast<uint32_t>(f.batches.size());
        b.EndPass();
        const ViewBox view = ViewBoxOf(pass.viewProj);

        auto& items = f.items;
        items.clear();
        uint32_t mask = cam->cullingMask;
        Bounds box;
        for (size_t i = 0; i < reg.size(); ++i) {
            RenderComponent* r = reg[i];
            // Null slots are left by destroyed renderers until ~RenderComponent compacts the
            // registry.
            if (!r || !r->IsActiveAndEnabled()) continue;
            int layer = r->gameObject->layer;
            // A mask of binary 101 draws layers 0 and 2. The range check also keeps the shift
            // defined, since shifting a 32-bit value by 32 or more is not.
            if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
            // Skipped items leave the collection, so the sort cache sees the change and re-sorts;
            // the sequence stays the registry index, so the order of the rest is unchanged.
            if (r->CullingBounds(box) && Outside(box, view)) {
                ++f.stats.culled;
                continue;
            }
            r->CollectItems(items, static_cast<uint32_t>(i));
        }
        // The slot is the camera's place in this frame's draw order, not its identity. If cameras
        // come or go, a slot may be compared with another camera's list, which costs a re-sort but
        // not a wrong order.
        size_t slot = size_t(f.stats.cameras);
        if (f.sortCache.size() <= slot) f.sortCache.resize(slot + 1);
        auto& cache = f.sortCache[slot];
        auto same = [](const RenderItem& a, const RenderItem& c) {
            return a.key == c.key && a.renderer == c.renderer && a.sub == c.sub;
        };
        // Compares this frame's unsorted list with the one the cached order was made from, and
        // reuses that order when they match. The size test comes first because std::equal would
        // read past a shorter cached list. Cached pointers of destroyed renderers are compared but
        // not followed: unless the list equals the live one, it is replaced.
        if (items.size() != cache.collected.size() ||
            !std::equal(items.begin(), items.end(), cache.collected.begin(), same)) {
            cache.collected = items;
            cache.sorted = items;
            auto byKey = [](const RenderItem& a, const RenderItem& c) { return a.key < c.key; };
            if (!std::is_sorted(cache.sorted.begin(), cache.sorted.end(), byKey))
                std::sort(cache.sorted.begin(), cache.sorted.end(), byKey);
            // Needs the sorted list, as it groups renderers that stand next to each other in draw
            // order.
            GroupDisjointRuns(cache.sorted);
        }
        for (const RenderItem& it : cache.sorted) it.renderer->Emit(b, it);
        f.stats.renderers += static_cast<int>(items.size());

        pass.batchCount = static_cast<uint32_t>(f.batches.size()) - pass.firstBatch;
        f.passes.push_back(pass);
        ++f.stats.cameras;
        // Comes after the last Emit, so a listener can put the camera back without affecting what
        // was built.
        m->postRender.Invoke(cam);
    }

    if (!m->overlays.empty()) {
        auto overlays = m->overlays;  // an overlay may unregister itself while drawing
        using OverlayEntry = RenderModule::OverlayEntry;
        std::stable_sort(overlays.begin(), overlays.end(), [](const OverlayEntry& a, const OverlayEntry& c) {
            int sa = a.overlay->overlaySortOrder(), sc = c.overlay->overlaySortOrder();
            return sa != sc ? sa < sc : a.seq < c.seq;
        });
        Pass pass;
        // Maps pixels straight to clip space with the origin at the bottom left: at width 1080, x
        // = 0 lands on -1, 540 on 0 and 1080 on 1.
        pass.viewProj = glm::ortho(0.0f, float(f.width), 0.0f, float(f.height), -1.0f, 1.0f);
        pass.viewport = {0, 0, f.width, f.height};
        pass.firstBatch = static_cast<uint32_t>(f.batches.size());
        b.EndPass();
        OverlayContext ctx(b, f.width, f.height);
        for (auto& e : overlays) e.overlay->RenderOverlay(ctx);
        pass.batchCount = static_cast<uint32_t>(f.batches.size()) - pass.firstBatch;
        f.passes.push_back(pass);
    }

    f.stats.vertices = static_cast<int>(f.vertices.size());  // as built: the savings may add a few
    // Works on the finished frame, so it has to follow the last pass, and it comes before the
    // count below, which reads the hidden and opaque flags.
    if (FillSavingOn()) SaveFill(f);

    // Stats as GL will see them: empty and hidden batches are not drawn; a bind happens when the
    // texture changes.
    const Texture* bound = nullptr;
    for (const Batch& bt : f.batches) {
        if (bt.indexCount == 0) continue;
        if (bt.hidden) {
            ++f.stats.hiddenBatches;
            continue;
        }
        ++f.stats.drawCalls;
        if (bt.opaque) ++f.stats.opaqueBatches;
        if (bt.state.stencil == StencilMode::MaskAdd || bt.state.stencil == StencilMode::MaskRemove) ++f.stats.maskWrites;
        if (bt.state.texture != bound) {
            ++f.stats.textureBinds;
            bound = bt.state.texture;
        }
        f.stats.triangles += static_cast<int>(bt.indexCount / 3);
    }
}

// Draws the last frame built, and can be repeated without building again. When fillSaved is off,
// every batch goes through the cut-out shader with blending on; when it is on, batches with a
// negative cutoff use the plain shader and opaque ones are drawn without blending.
void Renderer::DrawFrame() {
    using namespace detail;
    auto& g = G();
    if (!g.ready) return;
    FrameData& f = Frame();
    const bool saved = f.fillSaved;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // glClear obeys the colour mask, the stencil mask and the scissor, so all three are reset
    // before the first clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xff);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, f.width, f.height);
    glClearStencil(0);
    // Black where no camera draws; skipped when the first camera clears the whole screen anyway
    // (a full-screen clear is a real cost on software rasterisers), or opaque draws cover it.
    bool firstCoversAll = !f.passes.empty() && f.passes[0].clearColor && f.passes[0].viewport == RectInt{0, 0, f.width, f.height};
    if (saved ? f.clearScreen : !firstCoversAll) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Replaces the whole buffer store each frame, so the driver need not wait for draws still
    // using the old contents.
    glBufferData(GL_ARRAY_BUFFER, f.vertices.size() * sizeof(Vertex), f.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, f.indices.size() * sizeof(uint32_t), f.indices.data(), GL_STREAM_DRAW);
    if (saved) {
        glUseProgram(g.plainProgram);
        glUniform1i(g.uPlainTex, 0);
    }
    glUseProgram(g.program);
    glUniform1i(g.uTex, 0);
    // Mirrors the program bound in GL, as blending does for the blend switch, so the loop calls GL
    // only when a batch needs something else.
    GLuint program = g.program;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    bool blending = true;
    glEnable(GL_SCISSOR_TEST);

    for (const Pass& p : f.passes) {
        glViewport(p.viewport.x, p.viewport.y, p.viewport.width, p.viewport.height);
        glScissor(p.viewport.x, p.viewport.y, p.viewport.width, p.viewport.height);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // A full-screen clear without the scissor takes the driver's fast path.
        GLbitfield clear = (p.clearColor ? GL_COLOR_BUFFER_BIT : 0) | (!saved || p.clearStencil ? GL_STENCIL_BUFFER_BIT : 0);
        // The scissor limits a clear to a partial viewport, because glViewport alone does not.
        // Without fill saving the stencil is cleared for each pass, so one camera's masks cannot
        // leak into the next.
        if (clear) {
            bool full = p.viewport == RectInt{0, 0, f.width, f.height};
            if (full) glDisable(GL_SCISSOR_TEST);
            if (p.clearColor) glClearColor(p.background.r, p.background.g, p.background.b, 1);
            glClear(clear);
            if (full) glEnable(GL_SCISSOR_TEST);
        }
        // Uniforms belong to a program, so both need this pass's matrix. The cut-out program is
        // bound last because the next upload goes to it.
        if (saved) {
            glUseProgram(g.plainProgram);
            glUniformMatrix4fv(g.uPlainViewProj, 1, GL_FALSE, &p.viewProj[0][0]);
            glUseProgram(program = g.program);
        }
        glUniformMatrix4fv(g.uViewProj, 1, GL_FALSE, &p.viewProj[0][0]);

        // These starting values match no real texture, blend or stencil mode, so the first batch
        // drawn in each pass sets them all afresh.
        Texture* bound = nullptr;
        int blend = -1;
        int stencil = -1;
        float cutoff = -2;
        bool clipped = false;
        for (uint32_t i = p.firstBatch; i < p.firstBatch + p.batchCount; ++i) {
            const Batch& bt = f.batches[i];
            if (bt.indexCount == 0 || bt.hidden) continue;
            const DrawState& s = bt.state;
            if (s.texture != bound) {
                s.texture->GLHandle();  // binds, uploading first when the pixels changed
                bound = s.texture;
            }
            if (saved) {
                GLuint want = s.alphaCutoff < 0 ? g.plainProgram : g.program;
                if (want != program) glUseProgram(program = want);
                // Equal values mean the switch is wrong: blending is on for an opaque batch, or
                // off for one that needs it.
                if (blending == bt.opaque) {
                    blending = !bt.opaque;
                    if (blending) glEnable(GL_BLEND);
                    else glDisable(GL_BLEND);
                }
            }
            if (int(s.blend) != blend) {
                blend = int(s.blend);
                // Additive adds source times alpha and leaves the stored alpha alone; the other
                // mode mixes. Source 0.8 at alpha 0.5 over 0.4 gives 0.4 + 0.4 = 0.8 when added,
                // and 0.4 + 0.2 = 0.6 when mixed.
                if (s.blend == BlendMode::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            if (int(s.stencil) != stencil) {
                stencil = int(s.stencil);
                ApplyStencil(s.stencil);
            }
            // The plain program has no cutoff uniform. The remembered value stays right across
            // program switches, because a program keeps its uniforms while another is in use.
            if (program == g.program && s.alphaCutoff != cutoff) {
                cutoff = s.alphaCutoff;
                glUniform1f(g.uAlphaCutoff, cutoff);
            }
            // Also runs for the first batch after a clipped one, to put the scissor back to the
            // viewport. Clips are cut to the viewport, so they cannot draw outside the camera's
            // rect.
            if (s.hasClip || clipped) {
                RectInt r = s.hasClip ? Intersect(s.clip, p.viewport) : p.viewport;
                glScissor(r.x, r.y, r.width, r.height);
                clipped = s.hasClip;
            }
            // GL wants a byte offset into the index buffer: firstIndex 6 becomes 24.
            glDrawElements(GL_TRIANGLES, GLsizei(bt.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(uintptr_t(bt.firstIndex) * sizeof(uint32_t)));
        }
    }
    // The last batch may have been opaque or a mask, leaving blending or colour writes off, so the
    // common state is restored for whatever uses GL next.
    glEnable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindVertexArray(0);
}

void Renderer::Render() {
    BuildFrame();
    DrawFrame();
}

// Reads the current framebuffer, so call it after DrawFrame and before Present: once the buffers
// are swapped, the back buffer's contents are undefined. It waits for the GPU to finish drawing.
CapturedFrame Renderer::CaptureFrame() {
    CapturedFrame out;
    if (!G().ready) {
        Debug::LogWarning("Renderer::CaptureFrame: no GL context; nothing captured");
        return out;
    }
    // Before any frame has been built its size is zero, and the screen's size is used instead.
    out.width = Frame().width > 0 ? Frame().width : Screen::width();
    out.height = Frame().height > 0 ? Frame().height : Screen::height();
    out.rgba.resize(size_t(out.width) * out.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the screen is opaque
    return out;
}

// Rows run from the bottom up, as glReadPixels delivers them, so y = 0 is the lowest row. At width
// 540, pixel (10, 2) starts at byte (2 * 540 + 10) * 4 = 4360. Points outside the image give the
// clear colour.
Color CapturedFrame::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgba.empty()) return Color::Clear();
    const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool CapturedFrame::SavePNG(const std::string& path) const { return WritePNG(path, width, height, rgba.data()); }
