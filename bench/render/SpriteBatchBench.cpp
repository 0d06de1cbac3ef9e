// 2,000 sprites from one atlas: draw calls (must be <= 4), the engine's CPU cost of preparing the
// frame against a hand-written loop that fills one vertex buffer for the same quads, and the whole
// frame through the driver (headless GL, llvmpipe here) against that loop plus one upload and one draw.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/detail/FrameData.h"

namespace {

// Each sprite is one quad, so a frame holds 8,000 vertices and 12,000 indices.
constexpr int SPRITES = 2000;
constexpr int WIDTH = 540, HEIGHT = 960;

// The sprite pointers stay valid when a Scene is moved, because the World sits behind a unique_ptr
// and does not change address.
struct Scene {
    std::unique_ptr<World> world;
    TexturePtr atlas;
    std::vector<SpriteRenderer*> sprites;
};

// Built on the first call and then shared, so the engine and the hand loop work on the very same
// sprites.
Scene& TheScene() {
    static Scene s = [] {
        Scene sc;
        sc.world = std::make_unique<World>("Bench");
        Screen::SetSize(WIDTH, HEIGHT);
        GameObject* cam = GameObject::Create("Camera");
        cam->transform->SetLocalPosition({0, 0, -10});
        // Half the view height is 5 units, so half the width is 5 * 540 / 960 = 2.81. The random
        // positions below, within 2.6 and 4.8, keep every sprite's centre on screen.
        cam->AddComponent<Camera>()->orthographicSize = 5;
        sc.atlas = std::make_shared<Texture>(256, 256);
        // Integer division gives each 64-pixel cell one flat colour: x = 130 falls in column 2, so
        // red is 2 / 4 + 0.2 = 0.7.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                sc.atlas->SetPixel(x, y, Color((x / 64) / 4.0f + 0.2f, (y / 64) / 4.0f + 0.2f, 0.6f, 1));
        std::vector<SpritePtr> cells;
        // Cell 6 is column 2, row 1, so its rect starts at (128, 64). At 200 pixels per unit each
        // sprite is 0.32 units wide.
        for (int i = 0; i < 16; ++i)
            cells.push_back(Sprite::Create(sc.atlas, Rect(float(i % 4) * 64, float(i / 4) * 64, 64, 64), {0.5f, 0.5f}, 200));
        // The fixed seed repeats the same layout on every run, which keeps timings comparable.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> ux(-2.6f, 2.6f), uy(-4.8f, 4.8f), ur(0, 360);
        for (int i = 0; i < SPRITES; ++i) {
            GameObject* g = GameObject::Create("S");
            g->transform->SetLocalPosition({ux(rng), uy(rng), 0});
            g->transform->SetLocalEulerAngles({0, 0, ur(rng)});
            // Neighbouring sprites use different cells, yet all of them share one texture, so a
            // change of cell need not break a batch.
            auto* sr = g->AddComponent<SpriteRenderer>(cells[size_t(i) % cells.size()]);
            sr->sortingOrder = int(rng() % 8);  // mixed orders: the renderer must sort
            sc.sprites.push_back(sr);
        }
        return sc;
    }();
    return s;
}

// The same quads by hand: corners from each transform's matrix, uv from the sprite rect.
struct HandQuads {
    std::vector<detail::Vertex> vertices;
    std::vector<uint32_t> indices;
};
// Every sprite pointer must have a sprite set, as it is dereferenced unchecked. Once out has grown
// to size, later calls with the same list reuse its memory, so a timed loop measures filling and
// not allocation.
void FillByHand(const std::vector<SpriteRenderer*>& sprites, HandQuads& out) {
    out.vertices.resize(sprites.size() * 4);
    out.indices.resize(sprites.size() * 6);
    detail::Vertex* v = out.vertices.data();
    uint32_t* idx = out.indices.data();
    for (size_t i = 0; i < sprites.size(); ++i) {
        const SpriteRenderer* sr = sprites[i];
        const Sprite& s = *sr->sprite;
        const Matrix4& m = sr->transform()->localToWorldMatrix();
        Vector2 lo = s.localMin(), hi = s.localMax();
        Rect uv = s.uvRect();
        uint32_t c = detail::PackColor(sr->color);
        // The matrix is indexed column first: m[0] and m[1] are the x and y axes, m[3] the
        // translation. At a 90 degree turn a = 0, b = 1, cc = -1, d = 0, so the local corner
        // (-0.16, -0.16) lands at (0.16, -0.16) plus the translation.
        float a = m[0][0], b = m[0][1], cc = m[1][0], d = m[1][1], tx = m[3][0], ty = m[3][1];
        v[0] = {a * lo.x + cc * lo.y + tx, b * lo.x + d * lo.y + ty, uv.x, uv.y, c};
        v[1] = {a * lo.x + cc * hi.y + tx, b * lo.x + d * hi.y + ty, uv.x, uv.y + uv.height, c};
        v[2] = {a * hi.x + cc * hi.y + tx, b * hi.x + d * hi.y + ty, uv.x + uv.width, uv.y + uv.height, c};
        v[3] = {a * hi.x + cc * lo.y + tx, b * hi.x + d * lo.y + ty, uv.x + uv.width, uv.y, c};
        uint32_t base = uint32_t(i * 4);
        // Two triangles share the diagonal from corner 0 to corner 2. Sprite 3 has base 12 and
        // gives 12, 13, 14 and 12, 14, 15.
        idx[0] = base; idx[1] = base + 1; idx[2] = base + 2; idx[3] = base; idx[4] = base + 2; idx[5] = base + 3;
        v += 4;
        idx += 6;
    }
}

// The hand-written path's own GL objects. ok turns true only at the end of setup, so callers test
// it before using any handle.
struct GL {
    std::unique_ptr<Platform> platform;
    bool ok = false;
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint uViewProj = -1;
};
GL& TheGL() {
    static GL g = [] {
        GL g;
        g.platform = CreateSdlPlatform();
        PlatformOptions o;
        o.width = WIDTH;
        o.height = HEIGHT;
        o.headless = true;
        // The checks short-circuit, so Renderer::InitGL runs only once the platform has started
        // and reports GL. On failure the early return leaves ok false and the whole-frame
        // benchmarks skip themselves.
        if (!g.platform->Init(o) || !g.platform->HasGL() || !Renderer::InitGL()) return g;
        Screen::SetSize(WIDTH, HEIGHT);
        const char* vs = "#version 300 es\nlayout(location=0) in vec2 p; layout(location=1) in vec2 uv; layout(location=2) in vec4 c;"
                         "uniform mat4 m; out vec2 vu; out vec4 vc; void main(){gl_Position=m*vec4(p,0,1); vu=uv; vc=c;}";
        const char* fs = "#version 300 es\nprecision mediump float; in vec2 vu; in vec4 vc; uniform sampler2D t; out vec4 o;"
                         "void main(){o=texture(t,vu)*vc;}";
        auto compile = [](GLenum type, const char* src) {
            GLuint s = glCreateShader(type);
            glShaderSource(s, 1, &src, nullptr);
            glCompileShader(s);
            return s;
        };
        g.program = glCreateProgram();
        glAttachShader(g.program, compile(GL_VERTEX_SHADER, vs));
        glAttachShader(g.program, compile(GL_FRAGMENT_SHADER, fs));
        glLinkProgram(g.program);
        g.uViewProj = glGetUniformLocation(g.program, "m");
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        // The vertex array records the index buffer binding and, for each attribute, the array
        // buffer bound when its pointer is set. Both buffers must therefore be bound before the
        // pointer calls.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        // Offsets 0, 8 and 16 must match detail::Vertex: two floats of position, two of uv, then
        // four colour bytes, normalized so that 255 reads as 1.0 in the shader.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(detail::Vertex), (void*)0);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(detail::Vertex), (void*)8);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(detail::Vertex), (void*)16);
        glBindVertexArray(0);
        g.ok = true;
        return g;
    }();
    return g;
}

// Prepares frames without calling TheGL, so it also runs where no GL context can be made. The
// stats read after the loop belong to the last frame built.
void BM_EngineBuildFrame(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        Renderer::BuildFrame();
        benchmark::DoNotOptimize(Renderer::stats().vertices);
    }
    const RenderStats& st = Renderer::stats();
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["textureBinds"] = st.textureBinds;
    state.counters["vertices"] = st.vertices;
    if (st.drawCalls > 4) state.SkipWithError("2,000 atlas sprites took more than 4 draw calls");
    (void)s;
}
BENCHMARK(BM_EngineBuildFrame)->Unit(benchmark::kMicrosecond);

// The quads live outside the loop, so only the first pass allocates.
void BM_HandLoopFill(benchmark::State& state) {
    Scene& s = TheScene();
    HandQuads q;
    for (auto _ : state) {
        FillByHand(s.sprites, q);
        benchmark::DoNotOptimize(q.vertices.data());
    }
    state.counters["vertices"] = double(q.vertices.size());
}
BENCHMARK(BM_HandLoopFill)->Unit(benchmark::kMicrosecond);

void BM_EngineWholeFrame(benchmark::State& state) {
    GL& g = TheGL();
    if (!g.ok) {
        state.SkipWithError("no headless GL context");
        return;
    }
    // Called for its effect: it creates the camera and sprites that Renderer::Render draws.
    TheScene();
    for (auto _ : state) {
        Renderer::Render();
        // Waits until GL has completed the frame; otherwise the time would cover little more than
        // queueing commands.
        glFinish();
    }
    state.counters["drawCalls"] = Renderer::stats().drawCalls;
}
BENCHMARK(BM_EngineWholeFrame)->Unit(benchmark::kMicrosecond);

void BM_HandWholeFrame(benchmark::State& state) {
    GL& g = TheGL();
    if (!g.ok) {
        state.SkipWithError("no headless GL context");
        return;
    }
    Scene& s = TheScene();
    HandQuads q;
    // Must follow TheScene, which creates the camera.
    Camera* cam = Camera::main();
    s.atlas->GLHandle();  // uploaded once, as the engine's frames do
    for (auto _ : state) {
        FillByHand(s.sprites, q);
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0.19f, 0.30f, 0.47f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(g.program);
        Matrix4 vp = cam->viewProjectionMatrix();
        // GL_FALSE passes the matrix untransposed, in the column order GL expects.
        glUniformMatrix4fv(g.uViewProj, 1, GL_FALSE, &vp[0][0]);
        glBindVertexArray(g.vao);
        // The array buffer binding is not part of the vertex array, so the upload needs it bound
        // explicitly.
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The one upload of the frame: vertices and indices, as the engine does.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(q.vertices.size() * sizeof(detail::Vertex)), q.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(q.indices.size() * 4), q.indices.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        s.atlas->GLHandle();
        glEnable(GL_BLEND);
        // Alpha has its own source factor of ONE so that an opaque target stays opaque: source
        // alpha 0.5 over 1 gives 0.5 + 1 * 0.5 = 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The null pointer is an offset of 0 into the bound index buffer. One call draws all
        // 12,000 indices.
        glDrawElements(GL_TRIANGLES, GLsizei(q.indices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glFinish();
    }
}
BENCHMARK(BM_HandWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
