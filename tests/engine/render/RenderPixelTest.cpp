// Real GL through EGL/llvmpipe: draw small scenes and read the pixels back.
// Every scene uses a 100x100 screen and a camera of orthographic size 5: 10 pixels a world unit,
// world (0, 0) at pixel (50, 50).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/GLTestContext.h"

namespace {

const Color BLACK{0, 0, 0, 1}, RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1};

Camera* MakeCamera(Color bg = BLACK) {
    GameObject* g = GameObject::Create("Camera");
    g->transform->SetLocalPosition({0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    c->orthographicSize = 5;
    c->backgroundColor = bg;
    return c;
}

TexturePtr Solid(Color c) {
    auto t = Texture::Solid(4, 4, c);
    t->filterMode = FilterMode::Point;
    return t;
}

// A sprite covering the world rect [x0, x1] x [y0, y1] (units).
SpriteRenderer* Box(const char* name, float x0, float y0, float x1, float y1, Color color, int order,
                    SpriteMaskInteraction mi = SpriteMaskInteraction::None) {
    GameObject* g = GameObject::Create(name);
    g->transform->SetLocalPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0});
    g->transform->SetLocalScale({(x1 - x0) / 4, (y1 - y0) / 4, 1});  // 4x4 texels at 1 ppu = 4 units
    auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Create(Solid(Color::White()), Rect(0, 0, 4, 4), {0.5f, 0.5f}, 1));
    sr->color = color;
    sr->sortingOrder = order;
    sr->maskInteraction = mi;
    return sr;
}

// A mask stretched over the world rect [x0, x1] x [y0, y1].
SpriteMask* MaskFrom(const char* name, TexturePtr tex, float x0, float y0, float x1, float y1) {
    GameObject* g = GameObject::Create(name);
    g->transform->SetLocalPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0});
    float ppu = float(tex->width()) / (x1 - x0);
    g->transform->SetLocalScale({1, (y1 - y0) / (float(tex->height()) / ppu), 1});
    auto* m = g->AddComponent<SpriteMask>();
    m->sprite = Sprite::Create(tex, Rect(0, 0, float(tex->width()), float(tex->height())), {0.5f, 0.5f}, ppu);
    return m;
}

TexturePtr OpaqueMask() {
    auto t = Texture::Solid(4, 4, Color::White());
    t->filterMode = FilterMode::Point;
    return t;
}

}  // namespace

// A 20-texel-wide mask over the whole screen (5 pixels a texel): texel columns 0-3 alpha 0, 4-9
// alpha 1, 10-15 alpha 0.3, 16-19 alpha 0. The cut-off decides whether the 0.3 columns count.
TEST(RenderPixels, SpriteClippedExactlyByMaskInsideOutsideAndCutoff) {
    REQUIRE_GL();
    struct Case {
        float cutoff;
        SpriteMaskInteraction mode;
        int insideFrom, insideTo;  // pixel columns that are inside the mask
    } cases[] = {
        {0.2f, SpriteMaskInteraction::VisibleInsideMask, 20, 80},
        {0.5f, SpriteMaskInteraction::VisibleInsideMask, 20, 50},
        {0.2f, SpriteMaskInteraction::VisibleOutsideMask, 20, 80},
        {0.5f, SpriteMaskInteraction::VisibleOutsideMask, 20, 50},
    };
    auto tex = std::make_shared<Texture>(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) tex->SetPixel(x, y, Color(1, 1, 1, x < 4 || x >= 16 ? 0.0f : x < 10 ? 1.0f : 0.3f));
    tex->filterMode = FilterMode::Point;

    for (const Case& c : cases) {
        World world;
        MakeCamera();
        Box("Red", -5, -5, 5, 5, RED, 0, c.mode);
        MaskFrom("Mask", tex, -5, -5, 5, 5)->alphaCutoff = c.cutoff;
        CapturedFrame f = gltest::RenderAndCapture(100, 100);
        bool wantInside = c.mode == SpriteMaskInteraction::VisibleInsideMask;
        for (int x : {0, 19, c.insideFrom, c.insideFrom + 1, (c.insideFrom + c.insideTo) / 2, c.insideTo - 1,
                      c.insideTo, 99}) {
            bool inside = x >= c.insideFrom && x < c.insideTo;
            Color want = inside == wantInside ? RED : BLACK;
            EXPECT_TRUE(gltest::ColorNear(f.At(x, 50), want))
                << "cutoff " << c.cutoff << (wantInside ? " inside" : " outside") << " column " << x;
        }
    }
}

// Mask A covers the left half with range (0, 2], mask B the right half with range (2, 4]. Six
// bands at orders 0..5, each visible only inside masks: the band's order picks which half shows it.
TEST(RenderPixels, CustomRangesAffectOnlyRenderersInsideThem) {
    REQUIRE_GL();
    World world;
    MakeCamera();
    auto* a = MaskFrom("MaskA", OpaqueMask(), -5, -5, 0, 5);
    a->isCustomRangeActive = true;
    a->backSortingOrder = 0;
    a->frontSortingOrder = 2;
    auto* b = MaskFrom("MaskB", OpaqueMask(), 0, -5, 5, 5);
    b->isCustomRangeActive = true;
    b->backSortingOrder = 2;
    b->frontSortingOrder = 4;
    struct Band { int order; bool left, right; } bands[] = {
        {0, false, false}, {1, true, false}, {2, true, false}, {3, false, true}, {4, false, true}, {5, false, false}};
    for (const Band& band : bands) {
        float y0 = -5 + band.order * (10.0f / 6);
        Box("Band", -5, y0, 5, y0 + 10.0f / 6, GREEN, band.order, SpriteMaskInteraction::VisibleInsideMask);
    }
    // Outside-mask at order 3: hidden where B covers (right), shown on the left where A does not count.
    Box("Outside3", -5, 4.6f, 5, 5, BLUE, 3, SpriteMaskInteraction::VisibleOutsideMask);

    CapturedFrame f = gltest::RenderAndCapture(100, 100);
    for (const Band& band : bands) {
        int y = int((band.order + 0.5f) * 100 / 6);
        EXPECT_TRUE(gltest::ColorNear(f.At(25, y), band.left ? GREEN : BLACK)) << "order " << band.order << " left";
        EXPECT_TRUE(gltest::ColorNear(f.At(75, y), band.right ? GREEN : BLACK)) << "order " << band.order << " right";
    }
    EXPECT_TRUE(gltest::ColorNear(f.At(25, 98), BLUE));
    EXPECT_TRUE(gltest::ColorNear(f.At(75, 98), BLACK)) << "hidden by B; band 5 under it is in no range";
}

TEST(RenderPixels, MaskWithoutCustomRangeAffectsEveryOrderAndOnlyItsCamera) {
    REQUIRE_GL();
    World world;
    Camera* cam = MakeCamera();
    SpriteMask* mask = MaskFrom("Mask", OpaqueMask(), -5, -5, 0, 5);  // left half
    Box("Low", -5, -5, 5, 0, RED, -100, SpriteMaskInteraction::VisibleInsideMask);
    Box("High", -5, 0, 5, 5, GREEN, 100, SpriteMaskInteraction::VisibleInsideMask);
    CapturedFrame f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(f.At(25, 25), RED));
    EXPECT_TRUE(gltest::ColorNear(f.At(75, 25), BLACK));
    EXPECT_TRUE(gltest::ColorNear(f.At(25, 75), GREEN));
    EXPECT_TRUE(gltest::ColorNear(f.At(75, 75), BLACK));

    // A camera that does not see the mask's layer draws the renderers as if no mask existed: hidden.
    cam->cullingMask = ~(1u << 5);
    mask->gameObject->layer = 5;
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(f.At(25, 25), BLACK));
}

TEST(RenderPixels, SortingOrderThenCreationOrderThenCameraDepth) {
    REQUIRE_GL();
    World world;
    MakeCamera();
    Box("RedHigh", -5, -5, 0, 5, RED, 2);
    Box("GreenLow", -5, -5, 0, 5, GREEN, 1);  // made later but lower: under red
    Box("GreenFirst", 0, -5, 5, 5, GREEN, 0);
    Box("BlueSecond", 0, -5, 5, 5, BLUE, 0);  // same order, made later: on top
    CapturedFrame f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(f.At(25, 50), RED));
    EXPECT_TRUE(gltest::ColorNear(f.At(75, 50), BLUE));

    // A second camera with a higher depth and no clear draws its layer over the first one's picture;
    // the first camera does not draw that layer at all.
    SpriteRenderer* hud = Box("Hud", -1, -1, 1, 1, GREEN, -50);
    hud->gameObject->layer = 3;
    Camera::main()->cullingMask = ~(1u << 3);
    GameObject* g = GameObject::Create("HudCamera");
    g->transform->SetLocalPosition({0, 0, -10});
    auto* hudCam = g->AddComponent<Camera>();
    hudCam->orthographicSize = 5;
    hudCam->depth = 1;
    hudCam->clearFlags = CameraClearFlags::Depth;
    hudCam->cullingMask = 1u << 3;
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(f.At(45, 50), GREEN)) << "hud over the red half";
    EXPECT_TRUE(gltest::ColorNear(f.At(25, 50), RED));

    hudCam->depth = -1;  // now drawn first, then covered by the main camera's clear
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(f.At(45, 50), RED));
}

TEST(RenderPixels, TintMultipliesTexelsAndAlphaBlends) {
    REQUIRE_GL();
    World world;
    MakeCamera(Color(0, 0, 1, 1));
    Box("Tinted", -5, -5, 0, 5, Color(1, 0.5f, 0.25f, 1), 0);
    Box("Half", 0, -5, 5, 5, Color(1, 0, 0, 0.5f), 0);
    GameObject* g = GameObject::Create("TexTint");
    g->transform->SetLocalPosition({-2.5f, 4, 0});
    auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Create(Solid(Color(0.5f, 1, 1, 1)), Rect(0, 0, 4, 4), {0.5f, 0.5f}, 4));
    sr->color = Color(1, 0.5f, 1, 1);
    sr->sortingOrder = 1;
    CapturedFrame f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(f.At(25, 20), Color(1, 0.5f, 0.25f)));
    EXPECT_TRUE(gltest::ColorNear(f.At(75, 20), Color(0.5f, 0, 0.5f))) << "half red over blue";
    EXPECT_TRUE(gltest::ColorNear(f.At(25, 90), Color(0.5f, 0.5f, 1))) << "texel times tint";
}

// An L: (-3, 2) -> (2, 2) -> (2, -3), 2 units wide (1 unit half width). The outer corner is at
// the top right of (2, 2): round joins fill the quarter disc there, mitres fill the square.
TEST(RenderPixels, LineRoundJoinsAndCaps) {
    REQUIRE_GL();
    struct Case { int corner, cap; } cases[] = {{0, 0}, {8, 0}, {8, 8}};
    for (auto c : cases) {
        World world;
        MakeCamera();
        auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
        line->SetPositions({{-3, 2, 0}, {2, 2, 0}, {2, -3, 0}});
        line->widthMultiplier = 2;
        line->startColor = line->endColor = RED;
        line->numCornerVertices = c.corner;
        line->numCapVertices = c.cap;
        CapturedFrame f = gltest::RenderAndCapture(100, 100);
        auto px = [&](float wx, float wy) { return f.At(int((wx + 5) * 10), int((wy + 5) * 10)); };
        std::string what = "corner " + std::to_string(c.corner) + " cap " + std::to_string(c.cap);
        EXPECT_TRUE(gltest::ColorNear(px(0, 2), RED)) << what << ": along the first segment";
        EXPECT_TRUE(gltest::ColorNear(px(2, 0), RED)) << what << ": along the second";
        float d = 0.6f;  // diagonal offset from the joint: inside the round join (0.85 of the width)
        EXPECT_TRUE(gltest::ColorNear(px(2 + d, 2 + d), RED)) << what;
        float far = 0.9f;  // 1.27 half widths away: only a mitre reaches it
        EXPECT_TRUE(gltest::ColorNear(px(2 + far, 2 + far), c.corner == 0 ? RED : BLACK)) << what;
        // Past the start point, by 0.6 units: only a round cap covers it.
        EXPECT_TRUE(gltest::ColorNear(px(-3.6f, 2), c.cap > 0 ? RED : BLACK)) << what;
        EXPECT_TRUE(gltest::ColorNear(px(-4.3f, 2), BLACK)) << what << ": beyond any cap";
    }
}

// A mesh's drawn vertices are kept between frames; every kind of change must still show in the
// very next frame. A 2x2-unit square mesh starts at (-3, 0), white over black.
TEST(RenderPixels, KeptMeshVerticesFollowEveryChange) {
    REQUIRE_GL();
    World world;
    MakeCamera();
    GameObject* g = GameObject::Create("Square");
    g->transform->SetLocalPosition({-3, 0, 0});
    auto mesh = Mesh::Create();
    mesh->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateBounds();
    g->AddComponent<MeshFilter>()->mesh = mesh;
    auto* mr = g->AddComponent<MeshRenderer>();
    auto ground = Material::Create(nullptr, Color::White());
    mr->SetSharedMaterial(ground);
    auto at = [](const CapturedFrame& f, float x, float y) { return f.At(int(50 + x * 10), int(50 + y * 10)); };

    CapturedFrame f = gltest::RenderAndCapture(100, 100);
    ASSERT_TRUE(gltest::ColorNear(at(f, -3, 0), Color::White()));
    f = gltest::RenderAndCapture(100, 100);  // from the kept vertices
    ASSERT_TRUE(gltest::ColorNear(at(f, -3, 0), Color::White()));

    g->transform->SetLocalPosition({3, 0, 0});
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(at(f, -3, 0), BLACK)) << "moved away";
    EXPECT_TRUE(gltest::ColorNear(at(f, 3, 0), Color::White())) << "moved here";

    ground->color = RED;  // the shared material edited in place, as a colour tween does
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(at(f, 3, 0), RED));
    mr->material()->color = GREEN;  // its own instance
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(at(f, 3, 0), GREEN));

    // A texture offset/scale picks another part of a two-colour texture (left blue, right red).
    auto two = std::make_shared<Texture>(2, 1);
    two->SetPixel(0, 0, BLUE);
    two->SetPixel(1, 0, RED);
    two->filterMode = FilterMode::Point;
    auto flag = Material::Create(two);
    flag->mainTextureScale = {0.5f, 1};
    mr->SetMaterial(flag);
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(at(f, 3, 0), BLUE));
    flag->mainTextureOffset = {0.5f, 0};
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(at(f, 3, 0), RED));

    // The parent moves: the child's world place changes with it.
    GameObject* parent = GameObject::Create("Map");
    g->transform->SetParent(parent->transform, false);
    f = gltest::RenderAndCapture(100, 100);
    parent->transform->SetLocalPosition({0, 3, 0});
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(at(f, 3, 0), BLACK));
    EXPECT_TRUE(gltest::ColorNear(at(f, 3, 3), RED));

    // The mesh edited in place and marked: the square shrinks to its left half.
    mesh->vertices[1].x = mesh->vertices[2].x = 0;
    mesh->RecalculateBounds();
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(at(f, 3.5f, 3), BLACK)) << "right half gone";
    EXPECT_TRUE(gltest::ColorNear(at(f, 2.5f, 3), RED)) << "left half still drawn";
    flag->mainTextureOffset = {0.25f, 0};
    f = gltest::RenderAndCapture(100, 100);
    // Another mesh object replaces it: the whole square again, without uv.
    auto other = Mesh::Create();
    other->vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    other->triangles = {0, 1, 2, 0, 2, 3};
    g->GetComponent<MeshFilter>()->mesh = other;
    f = gltest::RenderAndCapture(100, 100);
    EXPECT_TRUE(gltest::ColorNear(at(f, 3.5f, 3), BLUE)) << "no uv: the offset alone picks the left texel";
}
