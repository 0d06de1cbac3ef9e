/*
 * Builds a demo scene in code, with its textures and meshes computed on the spot. The helpers fill
 * small textures pixel by pixel and wrap the usual object, sprite, mask and text set-up; Build
 * places the groups and starts endless tweens on them. Sorting orders tie the parts together, as
 * they decide which mask acts on which sprite and what covers what. Two components carry on after
 * Build: PenTrail redraws a line in a coroutine, and BurstButton links the UI button to an emitter
 * and a counter.
 */
#include "app/Showcase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/paintable/BoxCollider2D.h"
#include "game/gameplay/paintable/PaintableSprite.h"

namespace {

constexpr int HUD_LAYER = 8;  // only the corner camera draws it
constexpr float PPU = 64;     // showcase textures: 64 texels a world unit

// Integer division groups texels into cells, and the parity of the two cell numbers' sum picks the
// colour. Checker(96, 12) has 8 by 8 squares: texel (0, 0) takes b, (12, 0) takes a. cell must not
// be 0.
TexturePtr Checker(int n, int cell, Color a, Color b) {
    auto t = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) t->SetPixel(x, y, ((x / cell + y / cell) % 2) ? a : b);
    t->filterMode = FilterMode::Point;
    t->name = "Checker";
    return t;
}

// Measures from the texel's centre, hence the + 0.5, so the circle is symmetric in the square.
// Texels are either opaque or fully clear, which leaves AddMask's cutoff of 0.5 no half-covered
// edge to judge.
TexturePtr Disc(int n) {
    auto t = std::make_shared<Texture>(n, n);
    float r = n * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            t->SetPixel(x, y, dx * dx + dy * dy <= r * r ? Color::White() : Color::Clear());
        }
    t->filterMode = FilterMode::Point;
    t->name = "Disc";
    return t;
}

TexturePtr Star(int n) {
    auto t = std::make_shared<Texture>(n, n);
    float c = n * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float a = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy) / c;
            // Five points, one up: the edge runs straight-ish between tips and notches.
            float k = std::fabs(std::fmod(a - Mathf::PI / 2 + 20 * Mathf::PI, 2 * Mathf::PI / 5) / (2 * Mathf::PI / 5) * 2 - 1);
            // k is 1 at a tip and 0 halfway between two, so the edge goes from 0.97 down to 0.42.
            // The 20 * PI added above keeps fmod's argument positive; it equals 50 sectors of 2 *
            // PI / 5, so it does not shift the tips.
            float edge = 0.42f + 0.55f * k * k;
            t->SetPixel(x, y, r <= edge ? Color::White() : Color::Clear());
        }
    t->filterMode = FilterMode::Point;
    t->name = "Star";
    return t;
}

TexturePtr Flag(int w, int h) {  // three vertical bands and a disc: a small made-up flag
    auto t = std::make_shared<Texture>(w, h);
    Color bands[3] = {{0.15f, 0.55f, 0.60f}, {0.98f, 0.94f, 0.85f}, {0.95f, 0.50f, 0.40f}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = x - w * 0.5f, dy = y - h * 0.5f;
            bool dot = dx * dx + dy * dy < (h * 0.18f) * (h * 0.18f);
            // x is below w, so the index stays within 0 to 2: with w = 96, x = 31 gives band 0, 32
            // gives 1 and 95 gives 2.
            t->SetPixel(x, y, dot ? Color(0.35f, 0.25f, 0.55f) : bands[x * 3 / w]);
        }
    t->name = "Flag";
    return t;
}

// A scratch card's silver cover: rounded corners (transparent), fine diagonal sheen.
TexturePtr ScratchCover(int w, int h, int corner) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The nearest point of the rectangle inset by corner; texels within it have distance
            // 0. With corner 14, texel (0, 0) is measured from (14, 14): 392 exceeds 196, so it is
            // clear, while (0, 50) gives exactly 196 and stays opaque. std::clamp needs corner to
            // be at most half of w - 1 and of h - 1.
            int cx = std::clamp(x, corner, w - 1 - corner), cy = std::clamp(y, corner, h - 1 - corner);
            bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= corner * corner;
            float sheen = ((x + y) / 6) % 2 ? 0.78f : 0.70f;
            t->SetPixel(x, y, inside ? Color(sheen, sheen + 0.02f, sheen + 0.06f) : Color::Clear());
        }
    t->name = "ScratchCover";
    return t;
}

GameObject* Spawn(const char* name, Vector3 pos, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform->SetLocalPosition(pos);
    return g;
}

// The sprite covers the whole texture with its pivot in the middle, so it is centred on the
// object; 96 texels at PPU 64 come out 1.5 units wide.
SpriteRenderer* AddSprite(GameObject* g, const TexturePtr& t, int order, Color tint = Color::White()) {
    auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Create(t, Rect(0, 0, float(t->width()), float(t->height())), {0.5f, 0.5f}, PPU));
    sr->sortingOrder = order;
    sr->color = tint;
    return sr;
}

// Limits the mask to sprites whose sorting order falls between back and front, which lets several
// masks share the scene without clipping each other's sprites.
SpriteMask* AddMask(GameObject* g, const TexturePtr& t, int back, int front) {
    auto* m = g->AddComponent<SpriteMask>();
    m->sprite = Sprite::Create(t, Rect(0, 0, float(t->width()), float(t->height())), {0.5f, 0.5f}, PPU);
    m->alphaCutoff = 0.5f;
    m->isCustomRangeActive = true;
    m->backSortingOrder = back;
    m->frontSortingOrder = front;
    return m;
}

// Draws the zigzag point by point like a pen, holds it, then starts over.
class PenTrail : public ComponentT<PenTrail> {
public:
    std::vector<Vector3> path;
    // Must not be 0, as Draw divides by it. At 12, nine points take 0.75 s.
    float pointsPerSecond = 12;

protected:
    // Draw needs a LineRenderer on the same object.
    void Start() override { StartCoroutine(Draw(this)); }

private:
    static Routine Draw(PenTrail* self) {
        auto* line = self->GetComponent<LineRenderer>();
        for (;;) {
            line->SetPositionCount(0);
            for (size_t i = 0; i < self->path.size(); ++i) {
                // Grown first so that index i exists when the point is set; the line shows i + 1
                // points during the wait.
                line->SetPositionCount(int(i) + 1);
                line->SetPosition(int(i), self->path[i]);
                co_await WaitForSeconds(1.0f / self->pointsPerSecond);
            }
            // Also the one wait left when path is empty; without it the endless loop would not
            // give control back.
            co_await WaitForSeconds(1.5f);
        }
    }
};

// One point serves as both anchors and as the pivot, so that corner of the text box sits pos away
// from the same corner of the parent. With {0, 1} and {40, -24} the box starts 40 right of and 24
// below the parent's upper left corner.
Text* AddText(const char* name, Transform* parent, const char* content, int size, TextAnchor align,
              Vector2 anchor, Vector2 pos, Vector2 rectSize, bool title = false) {
    GameObject* g = CreateUiObject(name, parent);
    auto* rt = g->GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(rectSize);
    auto* t = g->AddComponent<Text>();
    if (title) t->font = Font::Title();
    t->fontSize = size;
    t->alignment = align;
    t->SetText(content);
    t->color = {0.93f, 0.95f, 1.0f, 1};
    return t;
}

// Sets off the burst emitter and counts the taps.
class BurstButton : public ComponentT<BurstButton> {
public:
    ParticleSystem* burst = nullptr;
    Text* counter = nullptr;
    int count = 0;

protected:
    void Start() override {
        // Needs a Button on the same object. The lambda reads burst and counter at the time of the
        // tap, so Build may fill them in after AddComponent; either may stay null, and the tap
        // still counts.
        GetComponent<Button>()->onClick.AddListener(this, [this] {
            ++count;
            if (burst) burst->Emit(60);
            if (counter) counter->SetText("Bursts: " + std::to_string(count));
        });
    }
};

// A fan around vertex 0, with corners 1 to 6 at 30, 90 and so on to 330 degrees, which puts a tip
// at the top. The modulo closes the ring: i = 5 gives triangle 0, 6, 1. The uv follow the same
// angles, so the part of the texture shown does not depend on r.
MeshPtr Hexagon(float r) {
    auto m = Mesh::Create();
    m->name = "Hexagon";
    m->vertices.push_back({0, 0, 0});
    m->uv.push_back({0.5f, 0.5f});
    for (int i = 0; i < 6; ++i) {
        float a = Mathf::PI / 3 * i + Mathf::PI / 6;
        m->vertices.push_back({r * std::cos(a), r * std::sin(a), 0});
        m->uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t i = 0; i < 6; ++i) m->triangles.insert(m->triangles.end(), {0u, 1 + i, 1 + (i + 1) % 6});
    m->RecalculateBounds();
    return m;
}

}  // namespace

// Order matters where a later part needs an earlier pointer: the textures come before the sprites
// that share them, and the burst emitter and the counter before the button that gets both.
void Showcase::Build() {
    // Cameras: the main one sees everything but the HUD layer; a corner camera sees only the HUD.
    GameObject* camObj = Spawn("Main Camera", {0, 0, -10});
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->backgroundColor = {0.11f, 0.13f, 0.20f, 1};
    cam->cullingMask = ~(1u << HUD_LAYER);

    GameObject* hudCamObj = Spawn("Corner Camera", {100, 0, -10});
    auto* hudCam = hudCamObj->AddComponent<Camera>();
    hudCam->depth = 1;
    hudCam->orthographicSize = 1;
    hudCam->cullingMask = 1u << HUD_LAYER;
    hudCam->backgroundColor = {0.20f, 0.23f, 0.33f, 1};
    // In fractions of the screen: 0.74 + 0.24 and 0.86 + 0.12 both end at 0.98, which leaves a
    // margin of 2 percent.
    hudCam->rect = {0.74f, 0.86f, 0.24f, 0.12f};
    DOOrthoSize(hudCam, 1.4f, 2.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);

    TexturePtr checker = Checker(96, 12, {0.95f, 0.80f, 0.25f}, {0.20f, 0.55f, 0.85f});
    TexturePtr disc = Disc(96), star = Star(96), flag = Flag(96, 64);

    // 1. A sprite clipped inside a circle (orders 0..10) and one drawn outside a star (10..20).
    GameObject* masks = Spawn("Masks", {0, 3.5f, 0});
    GameObject* inside = Spawn("Inside", {-1.35f, 0, 0}, masks->transform);
    AddSprite(inside, checker, 5)->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    GameObject* circle = Spawn("CircleMask", {0, 0, 0}, inside->transform);
    AddMask(circle, disc, 0, 10);
    circle->transform->SetLocalScale({0.85f, 0.85f, 1});
    DOLocalMoveX(circle->transform, 0.35f, 1.2f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    GameObject* outside = Spawn("Outside", {1.35f, 0, 0}, masks->transform);
    AddSprite(outside, checker, 15)->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    GameObject* starMask = Spawn("StarMask", {0, 0, 0}, outside->transform);
    AddMask(starMask, star, 10, 20);
    // FastBeyond360 makes it a full turn, since 360 degrees is the same orientation as 0; Linear
    // keeps the speed even where one loop joins the next.
    DORotate(starMask->transform, {0, 0, 360}, 6.0f, RotateMode::FastBeyond360).SetLoops(-1).SetEase(Ease::Linear);

    // 2. Two masks with custom ranges: each bar shows only inside the mask whose range holds it;
    //    the thin top bar's order is in neither range, so "outside" every mask means everywhere.
    GameObject* ranges = Spawn("Ranges", {0, 1.2f, 0});
    GameObject* maskA = Spawn("MaskA", {-0.8f, 0, 0}, ranges->transform);
    // The two ranges meet at 22, but the bars use 21 and 23, so neither depends on how a bound is
    // treated.
    AddMask(maskA, disc, 20, 22);
    GameObject* maskB = Spawn("MaskB", {0.8f, 0, 0}, ranges->transform);
    AddMask(maskB, disc, 22, 24);
    maskA->transform->SetLocalScale({1.3f, 1.3f, 1});
    maskB->transform->SetLocalScale({1.3f, 1.3f, 1});
    struct Bar { const char* name; float y; int order; Color c; SpriteMaskInteraction m; } bars[] = {
        {"BarA", -0.3f, 21, {0.95f, 0.35f, 0.35f}, SpriteMaskInteraction::VisibleInsideMask},
        {"BarB", 0.3f, 23, {0.35f, 0.90f, 0.45f}, SpriteMaskInteraction::VisibleInsideMask},
    };
    TexturePtr white = Texture::Solid(4, 4, Color::White());
    for (auto& b : bars) {
        GameObject* g = Spawn(b.name, {0, b.y, 0}, ranges->transform);
        // 4 texels at 4 / 4.5 texels a unit make a square of 4.5 units, which the scale below
        // flattens.
        auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Create(white, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4.0f / 4.5f));
        sr->sortingOrder = b.order;
        sr->color = b.c;
        sr->maskInteraction = b.m;
        g->transform->SetLocalScale({1, 0.5f / 4.5f, 1});  // 4.5 x 0.5 units
    }
    GameObject* freeBar = Spawn("FreeBar", {0, 1.15f, 0}, ranges->transform);
    auto* fb = freeBar->AddComponent<SpriteRenderer>(Sprite::Create(white, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4.0f / 4.5f));
    fb->sortingOrder = 25;
    fb->color = {0.90f, 0.90f, 0.95f};
    fb->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    freeBar->transform->SetLocalScale({1, 0.27f / 4.5f, 1});
    DOColor(fb, {0.95f, 0.60f, 0.20f, 1}, 1.5f).SetLoops(-1, LoopType::Yoyo);

    // 3. A stroke drawn point by point with round joins and caps.
    GameObject* stroke = Spawn("Stroke", {0, -0.9f, 0});
    auto* line = stroke->AddComponent<LineRenderer>();
    // The pen's points are relative to Stroke; as world points they would lie around y = 0 instead
    // of -0.9.
    line->useWorldSpace = false;
    line->widthMultiplier = 0.28f;
    line->numCornerVertices = 8;
    line->numCapVertices = 8;
    line->startColor = {0.30f, 0.85f, 0.95f};
    line->endColor = {0.95f, 0.40f, 0.75f};
    line->sortingOrder = 30;
    auto* pen = stroke->AddComponent<PenTrail>();
    // Nine points 0.55 apart run from x = -2.2 to 2.2, even ones low and odd ones high.
    for (int i = 0; i < 9; ++i) pen->path.push_back({-2.2f + i * 0.55f, (i % 2 ? 0.45f : -0.45f), 0});

    // 4. A hexagon mesh whose own material instance pulses between two colours.
    GameObject* hex = Spawn("Hexagon", {-1.7f, -2.3f, 0});
    hex->AddComponent<MeshFilter>()->mesh = Hexagon(0.55f);
    auto* mr = hex->AddComponent<MeshRenderer>();
    mr->SetSharedMaterial(Material::Create(checker));
    mr->sortingOrder = 40;
    // Tweens material(), this renderer's own instance, so the shared material set above keeps its
    // colour.
    DOColor(mr->material(), {0.55f, 1.0f, 0.65f, 1}, 1.0f).SetLoops(-1, LoopType::Yoyo);

    // 5. A flag that breathes, with sparkles over its shape, smoke, and bursts.
    GameObject* flagObj = Spawn("Flag", {0.9f, -2.3f, 0});
    AddSprite(flagObj, flag, 40);
    DOScale(flagObj->transform, 1.12f, 0.8f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    auto* sparkles = Spawn("Sparkles", {0, 0, 0}, flagObj->transform)->AddComponent<ParticleSystem>();
    sparkles->shape.shapeType = ParticleShapeType::Sprite;
    // The same texture, rectangle and scale as the flag's sprite, so the emitting shape matches
    // it.
    sparkles->shape.sprite = Sprite::Create(flag, Rect(0, 0, 96, 64), {0.5f, 0.5f}, PPU);
    sparkles->emission.rateOverTime = 30;
    sparkles->main.startLifetime = {0.4f, 0.9f};
    sparkles->main.startSpeed = {0.05f, 0.3f};
    sparkles->main.startSize = {0.06f, 0.14f};
    sparkles->main.startColor = {Color(1, 1, 0.8f), Color(1, 0.9f, 0.5f)};
    sparkles->overLifetime.colorEnabled = true;
    sparkles->blend = BlendMode::Additive;
    sparkles->sortingOrder = 41;

    GameObject* smokeObj = Spawn("Smoke", {-0.4f, -4.5f, 0});
    auto* smoke = smokeObj->AddComponent<ParticleSystem>();
    smoke->shape.shapeType = ParticleShapeType::Cone;
    smoke->shape.radius = 0.15f;
    smoke->shape.angle = 15;
    smoke->emission.rateOverTime = 14;
    smoke->main.startLifetime = {1.6f, 2.2f};
    smoke->main.startSpeed = {0.5f, 0.8f};
    smoke->main.startSize = {0.25f, 0.4f};
    smoke->main.startColor = {Color(0.75f, 0.78f, 0.85f, 0.6f), Color(0.6f, 0.62f, 0.7f, 0.5f)};
    smoke->main.simulationSpace = ParticleSimulationSpace::World;
    smoke->overLifetime.sizeEnabled = true;
    smoke->overLifetime.sizeStart = 0.6f;
    smoke->overLifetime.sizeEnd = 2.2f;
    smoke->overLifetime.colorEnabled = true;
    smoke->sortingOrder = 50;

    GameObject* burstObj = Spawn("Burst", {1.6f, -4.0f, 0});
    auto* burst = burstObj->AddComponent<ParticleSystem>();
    burst->shape.shapeType = ParticleShapeType::Circle;
    burst->shape.radius = 0.05f;
    burst->main.duration = 1.5f;
    burst->main.startLifetime = {0.6f, 1.0f};
    burst->main.startSpeed = {1.2f, 2.2f};
    burst->main.startSize = {0.08f, 0.16f};
    burst->main.gravityModifier = 0.25f;
    burst->main.startColor = {Color(1, 0.45f, 0.3f), Color(1, 0.85f, 0.3f)};
    // No steady stream: particles come from the burst entry below and from BurstButton's Emit(60).
    burst->emission.rateOverTime = 0;
    burst->emission.bursts.push_back({0.0f, 40, 1, 0.01f});
    burst->overLifetime.colorEnabled = true;
    burst->blend = BlendMode::Additive;
    burst->sortingOrder = 50;

    // 8. A scratch card: the silver cover is painted clear where the pointer rubs it, only where
    //    the cover is opaque, and the flag under it shows through.
    GameObject* card = Spawn("ScratchCard", {-1.85f, -3.6f, 0});
    GameObject* prize = Spawn("Prize", {0, 0, 0}, card->transform);
    prize->AddComponent<SpriteRenderer>(Sprite::Create(flag, Rect(0, 0, 96, 64), {0.5f, 0.5f}, PPU))->sortingOrder = 44;
    GameObject* cover = Spawn("Cover", {0, 0, 0}, card->transform);
    TexturePtr coverTex = ScratchCover(160, 104, 14);
    AddSprite(cover, coverTex, 45);  // 2.5 x 1.625 units at the showcase's 64 texels a unit
    // Shrinks the cover to about 1.7 x 1.1 units, still larger than the 1.5 x 1 flag, which stays
    // hidden until it is rubbed.
    cover->transform->SetLocalScale({0.68f, 0.68f, 1});
    // In unscaled units, the full 2.5 x 1.625; the transform's 0.68 applies on top.
    cover->AddComponent<MossgroveGames::BoxCollider2D>()->size = {160 / PPU, 104 / PPU};
    auto* scratch = cover->AddComponent<MossgroveGames::PaintableSprite>();
    scratch->paintColor = Color::Clear();
    scratch->paintPosition = MossgroveGames::PaintPosition::VisibleArea;
    scratch->SetSize(11);

    // 7. Text and a button on a canvas over the world.
    GameObject* ui = CreateUiObject("UI");
    ui->AddComponent<Canvas>();
    AddText("Title", ui->transform, "Flagtrail engine", 64, TextAnchor::UpperLeft, {0, 1}, {40, -24}, {700, 90}, true);
    AddText("Subtitle", ui->transform, "masks \u00b7 lines \u00b7 particles \u00b7 tweens", 34, TextAnchor::UpperLeft,
            {0, 1}, {42, -110}, {700, 60});
    Text* counter = AddText("Counter", ui->transform, "Bursts: 0", 36, TextAnchor::LowerLeft, {0, 0}, {40, 40}, {400, 60});
    GameObject* btn = CreateUiObject("BurstButton", ui->transform);
    auto* brt = btn->GetComponent<RectTransform>();
    brt->SetAnchors({1, 0}, {1, 0});
    brt->SetPivot({1, 0});
    brt->SetAnchoredPosition({-40, 36});
    brt->SetSizeDelta({300, 96});
    btn->AddComponent<Image>()->color = {0.95f, 0.45f, 0.35f, 1};
    btn->AddComponent<Button>();
    auto* bb = btn->AddComponent<BurstButton>();
    bb->burst = burst;
    bb->counter = counter;
    Text* label = AddText("Label", btn->transform, "Burst!", 44, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0, 0}, {300, 96}, true);
    // The label is as large as the button and would otherwise take the pointer in its place.
    label->raycastTarget = false;
    label->color = {0.18f, 0.10f, 0.12f, 1};

    // 6. The corner camera's own object: a spinning star on the HUD layer.
    GameObject* badge = Spawn("Badge", {100, 0, 0});
    // Without this layer the corner camera would skip the star.
    badge->layer = HUD_LAYER;
    AddSprite(badge, star, 0, {1.0f, 0.85f, 0.3f});
    DORotate(badge->transform, {0, 0, -360}, 4.0f, RotateMode::FastBeyond360).SetLoops(-1).SetEase(Ease::Linear);
}
