// One paint step of the paintable texture on a 512 x 512 picture with the default 20-pixel
// brush: a finger moving 8 pixels a frame, and a fast stroke of 200 pixels in one frame (the gap
// fill's worst case here), plus GetDrawPercent over the whole picture. Goal: a paint step far
// inside one 60 fps frame (under 1 ms).
#include <benchmark/benchmark.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/paintable/BoxCollider2D.h"
#include "game/gameplay/paintable/PaintableSprite.h"

using namespace MossgroveGames;

namespace {
constexpr int SIDE = 512;
constexpr float PPU = 100;  // the card is 5.12 units wide; one unit is 100 pixels

struct Card {
    World world;
    PaintableSprite* paint = nullptr;
    Card() {
        Debug::SetConsoleEnabled(false);
        GameObject* g = GameObject::Create("Card");
        auto tex = Texture::Solid(SIDE, SIDE, Color::White());
        g->AddComponent<SpriteRenderer>(Sprite::Create(tex, Rect(0, 0, SIDE, SIDE), {0.5f, 0.5f}, PPU));
        g->AddComponent<BoxCollider2D>()->size = {SIDE / PPU, SIDE / PPU};
        paint = g->AddComponent<PaintableSprite>();
        paint->paintColor = {0.9f, 0.2f, 0.3f, 1};
        world.Step(Time::STEP);  // Start: Init
    }
};

void PaintStep(benchmark::State& state) {
    Card card;
    float stepPixels = static_cast<float>(state.range(0));
    float x = -2.4f, dir = 1;
    for (auto _ : state) {
        card.paint->UpdateTexture({x, 0.3f});
        x += dir * stepPixels / PPU;
        if (x > 2.4f || x < -2.4f) dir = -dir;
    }
    state.SetLabel(std::to_string(card.paint->offsets().size()) + " disc offsets");
}
BENCHMARK(PaintStep)->Arg(8)->Arg(200)->Unit(benchmark::kMicrosecond);

void DrawPercent(benchmark::State& state) {
    Card card;
    for (float x = -2.4f; x < 2.4f; x += 0.08f) card.paint->UpdateTexture({x, 0});
    for (auto _ : state) benchmark::DoNotOptimize(card.paint->GetDrawPercent());
}
BENCHMARK(DrawPercent)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
