// The whole gameplay frame at 540x960 on the software rasteriser with one thread (llvmpipe,
// LP_NUM_THREADS=0 unless the caller set it), against a frame of one full-screen textured quad
// drawn by this bench in the same run: the quad frame is a clear and one blended, bilinear
// 540x960 picture, through the bench's own GL program, so the renderer's changes never move it.
//
// The game scene is the real one on a fresh record: the first level's idle gameplay (the flag
// card, the outline's guide stripe, the hold-to-draw tutorial), the same frame with the win popup
// over it, and the map view. Each runs with the renderer's fill savings off (every batch drawn
// as built, blended: how the frame was drawn before them) and on. Counters: `ratio` the frame's
// time over the quad frame's, measured alternately; `overdraw` fragments per screen pixel from
// the batches (mask writes included; `maskOverdraw` those alone); draw calls and batch counts.
// Goals: a ratio at most half of the savings-off one, an overdraw at most 2.5.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/FrameData.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameSystem.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/scene/GameScene.h"

#ifndef FLAGTRAIL_PACK_DIR
#error "FLAGTRAIL_PACK_DIR must name the build's content pack"
#endif

namespace {

constexpr int WIDTH = 540, HEIGHT = 960;

// One full-screen textured quad, blended, through a program of its own.
struct QuadFrame {
    GLuint program = 0, vao = 0, vbo = 0, texture = 0;
    bool ok = false;

    static GLuint Shader(GLenum type, const char* src) {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        GLint good = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &good);
        return good ? s : 0;
    }
    void Init() {
        GLuint vs = Shader(GL_VERTEX_SHADER, R"(#version 300 es
layout(location = 0) in vec2 aPos;
out vec2 vUV;
void main() { vUV = aPos * 0.5 + 0.5; gl_Position = vec4(aPos, 0.0, 1.0); })");
        GLuint fs = Shader(GL_FRAGMENT_SHADER, R"(#version 300 es
precision mediump float;
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV); })");
        if (!vs || !fs) return;
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
        // A sky-like picture of the screen's size, a little see-through so blending has work.
        std::vector<uint8_t> px(size_t(WIDTH) * HEIGHT * 4);
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                uint8_t* p = &px[(size_t(y) * WIDTH + x) * 4];
                p[0] = uint8_t(120 + y * 100 / HEIGHT), p[1] = uint8_t(170 + x * 60 / WIDTH), p[2] = 240, p[3] = 250;
            }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, WIDTH, HEIGHT, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        ok = glGetError() == GL_NO_ERROR;
    }
    void Draw() const {
        glViewport(0, 0, WIDTH, HEIGHT);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
    }
};

enum class View { Idle, WinPopup, Map };

struct Game {
    std::unique_ptr<Platform> platform;
    std::unique_ptr<World> world;
    std::filesystem::path dir;
    QuadFrame quad;
    GameSceneManager* scenes = nullptr;
    GameObject* popups = nullptr;
    View view = View::Idle;
    bool ok = false;
};

void Steps(World& w, double seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) w.Step(Time::STEP);
}

GameObject* Child(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (auto& c : parent->Children())
        if (c->name == name) return c.get();
    return nullptr;
}

Game& TheGame() {
    static Game g;
    static bool made = false;
    if (made) return g;
    made = true;
    Debug::SetConsoleEnabled(false);
    g.dir = std::filesystem::temp_directory_path() / ("flagtrail-frame-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(g.dir);
    std::filesystem::create_directories(g.dir);
    Application::SetPersistentDataPath(g.dir.string());
    g.platform = CreateSdlPlatform();
    PlatformOptions o;
    o.width = WIDTH;
    o.height = HEIGHT;
    o.headless = true;
    if (!g.platform->Init(o) || !g.platform->HasGL() || !Renderer::InitGL()) return g;
    Screen::SetSize(WIDTH, HEIGHT);
    g.quad.Init();
    g.world = std::make_unique<World>("game");
    GameSceneObjects objects = GameScene::Build({FLAGTRAIL_PACK_DIR, true});
    Steps(*g.world, 3);  // the first level is up, its tutorial shown
    g.scenes = objects.sceneManager;
    g.popups = objects.popupCanvas ? objects.popupCanvas->gameObject : nullptr;
    g.ok = g.quad.ok && objects.packReady && g.scenes;
    return g;
}

// Puts the scene in the view asked for (the views follow each other in the order run).
bool ShowView(Game& g, View v) {
    if (g.view == v) return true;
    if (v == View::WinPopup) {
        GameObject* popup = Child(g.popups, "PopupWin");
        if (!popup) return false;
        popup->SetActive(true);
        Steps(*g.world, 1.5);
    } else if (v == View::Map) {
        if (GameObject* popup = Child(g.popups, "PopupWin")) popup->SetActive(false);
        g.scenes->ShowMap();
        Steps(*g.world, 4);
    }
    g.view = v;
    return true;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void GameplayFrame(benchmark::State& state, View view) {
    Game& g = TheGame();
    if (!g.ok) {
        state.SkipWithError("no headless GL context, or the game scene did not build from the pack");
        return;
    }
    if (!ShowView(g, view)) {
        state.SkipWithError("the view could not be shown");
        return;
    }
    bool saving = state.range(0) != 0;
    Renderer::SetFillSaving(saving);
    double quadTime = 0, frameTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g.quad.Draw();
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        Renderer::Render();
        glFinish();
        auto t2 = std::chrono::steady_clock::now();
        quadTime += Seconds(t0, t1);
        frameTime += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    FrameFill fill = Renderer::MeasureFill();
    if (std::getenv("FLAGTRAIL_BENCH_EXPERIMENT") && saving) {
        auto& f = const_cast<detail::FrameData&>(Renderer::frame());
        auto timeDraw = [&] {
            Renderer::DrawFrame(); glFinish();
            auto a = std::chrono::steady_clock::now();
            for (int k = 0; k < 30; ++k) { Renderer::DrawFrame(); glFinish(); }
            return Seconds(a, std::chrono::steady_clock::now()) / 30 * 1e3;
        };
        double all = timeDraw();
        std::printf("all %.2f ms\n", all);
        for (size_t i = 0; i < f.batches.size(); ++i) {
            bool h = f.batches[i].hidden;
            if (h) continue;
            f.batches[i].hidden = true;
            double t = timeDraw();
            f.batches[i].hidden = h;
            std::printf("without %zu: %.2f ms (saves %.2f)\n", i, t, all - t);
        }
    }
    static bool listed[3][2] = {};
    if (std::getenv("FLAGTRAIL_BENCH_BATCHES") && !std::exchange(listed[int(view)][saving], true)) {
        // What each batch rasterises, to see where the fill goes.
        const detail::FrameData& f = Renderer::frame();
        std::vector<double> share;
        detail::MeasureFill(f, &share);
        for (size_t i = 0; i < f.batches.size(); ++i) {
            const detail::Batch& b = f.batches[i];
            std::printf("%s batch %2zu %-28s stencil %d blend %d clip %d opaque %d hidden %d tris %5u fill %.3f\n",
                        saving ? "on " : "off", i, b.state.texture ? b.state.texture->name.c_str() : "-",
                        int(b.state.stencil), int(b.state.blend), int(b.state.hasClip), int(b.opaque), int(b.hidden),
                        b.indexCount / 3, share[i] / fill.screenPixels);
        }
    }
    const RenderStats& st = Renderer::stats();
    Renderer::SetFillSaving(true);
    double n = double(state.iterations());
    state.counters["ratio"] = quadTime > 0 ? frameTime / quadTime : 0;
    state.counters["frame_ms"] = frameTime / n * 1e3;
    state.counters["quad_ms"] = quadTime / n * 1e3;
    state.counters["overdraw"] = fill.overdraw();
    state.counters["maskOverdraw"] = fill.screenPixels > 0 ? fill.maskFragments / fill.screenPixels : 0;
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["opaque"] = st.opaqueBatches;
    state.counters["hidden"] = st.hiddenBatches;
    state.counters["clearsSkipped"] = st.clearsSkipped;
    state.counters["carved"] = st.carvedBatches;
    state.SetLabel(saving ? "fill savings on" : "fill savings off");
}

void BM_GameplayIdle(benchmark::State& s) { GameplayFrame(s, View::Idle); }
void BM_GameplayWinPopup(benchmark::State& s) { GameplayFrame(s, View::WinPopup); }
void BM_MapView(benchmark::State& s) { GameplayFrame(s, View::Map); }
BENCHMARK(BM_GameplayIdle)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GameplayWinPopup)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MapView)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "0", 0);  // one thread unless the caller chose
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("LP_NUM_THREADS", std::getenv("LP_NUM_THREADS"));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Game& g = TheGame();
    g.world.reset();
    GameSystem::userdata.reset();
    Renderer::ShutdownGL();
    if (g.platform) g.platform->Shutdown();
    std::filesystem::remove_all(g.dir);
    return 0;
}
