// The renderer's fill savings: what they leave out, clip and draw opaque (no GL), the measure of
// fragments per screen pixel (no GL), and that a frame drawn with them has exactly the pixels of
// the same frame drawn without them (real GL).
// Screens are 100x100 with a camera of orthographic size 5: 10 pixels a world unit, world (0, 0)
// at pixel (50, 50).
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/detail/FrameData.h"
#include "tests/engine/render/GLTestContext.h"

namespace {

const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1};

Camera* MakeCamera(Color bg = Color(0, 0, 0, 1)) {
    GameObject* g = GameObject::Create("Camera");
    g->transform->SetLocalPosition({0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    c->orthographicSize = 5;
    c->backgroundColor = bg;
    return c;
}

TexturePtr White() {
    static TexturePtr t = [] {
        auto w = Texture::Solid(4, 4, Color::White());
        w->filterMode = FilterMode::Point;
        return w;
    }();
    return t;
}

// A texture with one see-through texel: never opaque, whatever the tint.
TexturePtr Holed() {
    static TexturePtr t = [] {
        auto h = Texture::Solid(4, 4, Color::White());
        h->SetPixel(0, 0, Color(1, 1, 1, 0.5f));
        h->Apply();
        h->filterMode = FilterMode::Point;
        return h;
    }();
    return t;
}

// A 40x30 card: clear 3 texels round the edge, soft corners of radius 6, opaque inside.
TexturePtr Card() {
    auto t = std::make_shared<Texture>(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool inside = x >= 3 && x <= 36 && y >= 3 && y <= 26;
            float cx = std::clamp(float(x), 9.0f, 30.0f), cy = std::clamp(float(y), 9.0f, 20.0f);
            float d = std::hypot(x - cx, y - cy);
            float a = !inside ? 0 : d <= 5 ? 1 : d <= 6 ? 0.5f : 0;
            t->SetPixel(x, y, Color(0.9f, 0.9f, 1, a));
        }
    t->Apply();
    return t;
}

// A 40x30 outline: a 4-texel opaque frame round a clear inside, as a flag's outline element.
TexturePtr Outline() {
    auto t = std::make_shared<Texture>(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool frame = x < 4 || x >= 36 || y < 4 || y >= 26;
            t->SetPixel(x, y, Color(0.2f, 0.2f, 0.3f, frame ? 1 : 0));
        }
    t->Apply();
    return t;
}

// A sprite over the world rect [x0, x1] x [y0, y1], turned by `angle` degrees about its centre.
SpriteRenderer* Box(const char* name, float x0, float y0, float x1, float y1, Color color, int order,
                    SpriteMaskInteraction mi = SpriteMaskInteraction::None, TexturePtr tex = nullptr, float angle = 0) {
    GameObject* g = GameObject::Create(name);
    g->transform->SetLocalPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0});
    if (angle != 0) g->transform->SetLocalEulerAngles({0, 0, angle});
    if (!tex) tex = White();
    float tw = float(tex->width()), th = float(tex->height());
    g->transform->SetLocalScale({(x1 - x0) / tw, (y1 - y0) / th, 1});
    auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Create(tex, Rect(0, 0, tw, th), {0.5f, 0.5f}, 1));
    sr->color = color;
    sr->sortingOrder = order;
    sr->maskInteraction = mi;
    return sr;
}

// A mask over the world rect, from a texture whose texels above 0.5 alpha count.
SpriteMask* Mask(const char* name, float x0, float y0, float x1, float y1, TexturePtr tex = nullptr) {
    if (!tex) tex = White();
    GameObject* g = GameObject::Create(name);
    g->transform->SetLocalPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0});
    g->transform->SetLocalScale({(x1 - x0) / 4, (y1 - y0) / 4, 1});
    auto* m = g->AddComponent<SpriteMask>();
    m->sprite = Sprite::Create(tex, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 1);
    m->alphaCutoff = 0.5f;
    return m;
}

// A screen-space overlay of one quad in pixels.
struct QuadOverlay : OverlayRenderer {
    float x0, y0, x1, y1;
    Color color;
    QuadOverlay(float x0_, float y0_, float x1_, float y1_, Color c) : x0(x0_), y0(y0_), x1(x1_), y1(y1_), color(c) {
        Renderer::RegisterOverlay(this);
    }
    ~QuadOverlay() override { Renderer::UnregisterOverlay(this); }
    void RenderOverlay(OverlayContext& ctx) override {
        UIVertex q[4] = {{{x0, y0}, {0, 0}, color}, {{x0, y1}, {0, 1}, color}, {{x1, y1}, {1, 1}, color}, {{x1, y0}, {1, 0}, color}};
        ctx.DrawQuads(nullptr, q, 1);
    }
};

// The batch drawing `texture` with `stencil`, in build order; null when none.
const detail::Batch* FindBatch(const Texture* texture, detail::StencilMode stencil, int nth = 0) {
    for (const detail::Batch& b : Renderer::frame().batches)
        if (b.state.texture == texture && b.state.stencil == stencil && nth-- == 0) return &b;
    return nullptr;
}

}  // namespace

// Which batches are opaque and which are left out, one small scene a case.
TEST(RenderFill, OpaqueAndHiddenBatches) {
    struct Case {
        const char* what;
        std::function<void()> build;
        int opaque, hidden, drawCalls, clearsSkipped;
    } cases[] = {
        {"a white texture at full alpha is opaque and covers the clear",
         [] { Box("Back", -5, -5, 5, 5, GREEN, 0); }, 1, 0, 1, 1},
        {"a tint below full alpha blends",
         [] { Box("Back", -5, -5, 5, 5, Color(0, 1, 0, 0.99f), 0); }, 0, 0, 1, 0},
        {"one see-through texel blends",
         [] { Box("Back", -5, -5, 5, 5, GREEN, 0, SpriteMaskInteraction::None, Holed()); }, 0, 0, 1, 0},
        {"a clear tint draws nothing",
         [] { Box("Ghost", -5, -5, 5, 5, Color(1, 1, 1, 0), 0); }, 0, 1, 0, 0},
        {"what an opaque quad covers is left out, what it does not is drawn",
         [] {
             Box("Under", -2, -2, 2, 2, RED, 0, SpriteMaskInteraction::None, Holed());
             Box("Beside", 3, 3, 6, 6, RED, 0, SpriteMaskInteraction::None, Texture::Solid(4, 4, Color(1, 1, 1, 0.5f)));
             Box("Over", -3, -3, 3, 3, BLUE, 1);
         }, 1, 1, 2, 0},
        {"a turned opaque quad hides nothing",
         [] {
             Box("Under", -1, -1, 1, 1, RED, 0, SpriteMaskInteraction::None, Holed());
             Box("Over", -3, -3, 3, 3, BLUE, 1, SpriteMaskInteraction::None, nullptr, 10);
         }, 1, 0, 2, 0},
        {"wholly off screen is left out",
         [] { Box("Away", 6, 6, 8, 8, RED, 0, SpriteMaskInteraction::None, Holed()); }, 0, 1, 0, 0},
        {"inside-mask draws with no mask open are left out",
         [] { Box("Stripe", -5, -5, 5, 5, RED, 0, SpriteMaskInteraction::VisibleInsideMask, Holed()); }, 0, 1, 0, 0},
        {"a full-screen overlay hides every camera's draws and clear",
         [] {
             Box("World", -5, -5, 5, 5, RED, 0, SpriteMaskInteraction::None, Holed());
             static std::unique_ptr<QuadOverlay> cover;
             cover = std::make_unique<QuadOverlay>(0, 0, 100, 100, GREEN);
         }, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Screen::SetSize(100, 100);
        World world;
        MakeCamera();
        c.build();
        Renderer::BuildFrame();
        const RenderStats& st = Renderer::stats();
        EXPECT_EQ(st.opaqueBatches, c.opaque) << c.what;
        EXPECT_EQ(st.hiddenBatches, c.hidden) << c.what;
        EXPECT_EQ(st.drawCalls, c.drawCalls) << c.what;
        EXPECT_EQ(st.clearsSkipped, c.clearsSkipped) << c.what;
        // Off, every batch is drawn as built.
        Renderer::SetFillSaving(false);
        Renderer::BuildFrame();
        EXPECT_EQ(Renderer::stats().opaqueBatches + Renderer::stats().hiddenBatches, 0) << c.what;
        EXPECT_EQ(Renderer::stats().drawCalls, c.drawCalls + c.hidden) << c.what;
        Renderer::SetFillSaving(true);
    }
}

// The opaque middle of a picture: every texel in it opaque, as large as the soft corners allow.
TEST(RenderFill, OpaqueMiddleOfPictures) {
    struct Case {
        const char* what;
        TexturePtr texture;
        int x, y, width, height;
    } cases[] = {
        {"a card with soft corners", Card(), 6, 6, 28, 18},
        {"an opaque picture is all middle", Texture::Solid(8, 6, GREEN), 0, 0, 8, 6},
        {"a see-through middle has none", Texture::Solid(8, 6, Color(1, 1, 1, 0.5f)), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Texture::TexelRect m = c.texture->OpaqueMiddle();
        EXPECT_EQ(m.x, c.x) << c.what;
        EXPECT_EQ(m.y, c.y) << c.what;
        EXPECT_EQ(m.width, c.width) << c.what;
        EXPECT_EQ(m.height, c.height) << c.what;
        for (int y = m.y; y < m.y + m.height; ++y)
            for (int x = m.x; x < m.x + m.width; ++x) ASSERT_EQ(c.texture->GetAlpha(x, y), 255) << c.what;
    }
    Texture::TexelRect inside = Outline()->ClearMiddle(0);
    EXPECT_TRUE(inside.x == 4 && inside.y == 4 && inside.width == 32 && inside.height == 22);
    EXPECT_TRUE(Card()->ClearMiddle(0).empty());
    // Painting a hole in the middle is seen at once.
    TexturePtr card = Card();
    card->SetPixel(20, 15, Color(1, 1, 1, 0));
    card->Apply();
    EXPECT_TRUE(card->OpaqueMiddle().empty());
}

// A picture first read on another thread (Deferred) brings along what was worked out of its pixels
// there, and only what still holds for them.
TEST(RenderFill, AReadPictureBringsWhatWasWorkedOutOfIt) {
    struct Case {
        const char* what;
        bool holeAfter;  // the source changes the pixels after working them out
        bool middle;     // an opaque middle is expected (else the hole is a clear one)
    } cases[] = {{"worked out, then handed over", false, true}, {"changed after it was worked out", true, false}};
    for (const Case& c : cases) {
        TexturePtr ref = Card();
        TexturePtr t = Texture::Deferred(ref->width(), ref->height(), [&c](std::string*) {
            TexturePtr read = Card();
            read->WorkOutFill();
            if (c.holeAfter) {
                read->SetPixel(20, 15, Color(1, 1, 1, 0));
                read->Apply();
            }
            return read;
        });
        Texture::TexelRect m = t->OpaqueMiddle(), r = ref->OpaqueMiddle();
        EXPECT_EQ(!m.empty(), c.middle) << c.what;
        if (c.middle) EXPECT_TRUE(m.x == r.x && m.y == r.y && m.width == r.width && m.height == r.height) << c.what;
        EXPECT_FALSE(t->IsOpaque()) << c.what;
        EXPECT_EQ(t->ClearMiddle(0).empty(), c.middle) << c.what;
    }
}

// A big quad partly under a later card's opaque middle is drawn around it: fewer fragments, the
// card itself and what lies beside it untouched.
TEST(RenderFill, QuadsUnderAnOpaqueMiddleAreDrawnAroundIt) {
    Screen::SetSize(100, 100);
    World world;
    MakeCamera();
    Box("Sky", -5, -5, 5, 5, Color(1, 1, 1, 0.9f), 0, SpriteMaskInteraction::None, Texture::Solid(4, 4, BLUE));
    Box("Card", -4, -3, 4.5f, 4, Color::White(), 1, SpriteMaskInteraction::None, Card());
    Renderer::SetFillSaving(false);
    Renderer::BuildFrame();
    double before = Renderer::MeasureFill().fragments;
    Renderer::SetFillSaving(true);
    Renderer::BuildFrame();
    EXPECT_EQ(Renderer::stats().carvedBatches, 1);
    double after = Renderer::MeasureFill().fragments;
    // The card is 85x70 pixels, its middle 28/40 x 18/30 of that less a texel each side.
    EXPECT_LT(after, before - 1500);
    EXPECT_GT(after, before - 85 * 70);
}

// An outline mask and a stripe shown inside it, larger than the screen: neither is drawn over the
// outline's clear inside, where the mask writes nothing and so the stripe cannot show.
TEST(RenderFill, OutlineMaskAndItsStripeSkipTheClearInside) {
    Screen::SetSize(100, 100);
    World world;
    MakeCamera();
    GameObject* g = GameObject::Create("Outline");
    g->transform->SetLocalScale({0.2f, 0.2f, 1});  // 8x6 units: 80x60 pixels
    auto* m = g->AddComponent<SpriteMask>();
    m->sprite = Sprite::Create(Outline(), Rect(0, 0, 40, 30), {0.5f, 0.5f}, 1);
    m->alphaCutoff = 0.02f;
    m->isCustomRangeActive = true;
    m->backSortingOrder = 0, m->frontSortingOrder = 1;
    Box("Stripe", -8, -8, 8, 8, Color(1, 0, 0, 0.6f), 1, SpriteMaskInteraction::VisibleInsideMask, Texture::Solid(4, 4, RED));
    Renderer::SetFillSaving(false);
    Renderer::BuildFrame();
    FrameFill before = Renderer::MeasureFill();
    Renderer::SetFillSaving(true);
    Renderer::BuildFrame();
    FrameFill after = Renderer::MeasureFill();
    EXPECT_EQ(Renderer::stats().carvedBatches, 2);  // the mask's open and the stripe; its close goes
    // Before: the mask twice and the screen (the stripe); after: the mask's and the stripe's frame
    // only, a texel (2 pixels) in from the clear inside, 80x60 less 60x40.
    EXPECT_NEAR(before.fragments, 2 * 80 * 60 + 100 * 100, 1);
    EXPECT_NEAR(after.fragments, 2 * (80 * 60 - 60 * 40), 1);
}

// Draws shown only inside masks are clipped to the pixels around the masks open at the time; the
// closing edge of the last mask is left out, since no draw after it reads the stencil.
TEST(RenderFill, MaskBoundDrawsAreClippedToTheirMasks) {
    Screen::SetSize(100, 100);
    World world;
    MakeCamera();
    SpriteMask* a = Mask("A", -4, -4, -2, -1);  // pixels x 10..30, y 10..40
    a->isCustomRangeActive = true;
    a->backSortingOrder = 0, a->frontSortingOrder = 2;
    SpriteMask* b = Mask("B", 1, 2, 3.5f, 4);  // pixels x 60..85, y 70..90
    b->isCustomRangeActive = true;
    b->backSortingOrder = 1, b->frontSortingOrder = 3;
    auto red = Holed();
    auto green = Texture::Solid(4, 4, GREEN);
    auto blue = Texture::Solid(4, 4, BLUE);
    Box("OnlyA", -5, -5, 5, 5, RED, 1, SpriteMaskInteraction::VisibleInsideMask, red);      // A open
    Box("AandB", -5, -5, 5, 5, RED, 2, SpriteMaskInteraction::VisibleInsideMask, green);    // A and B open
    Box("OnlyB", -5, -5, 5, 5, RED, 3, SpriteMaskInteraction::VisibleInsideMask, blue);     // B open
    auto clear = Texture::Solid(4, 4, Color(1, 1, 1, 0.5f));
    Box("None", -5, -5, 5, 5, RED, 4, SpriteMaskInteraction::VisibleInsideMask, clear);  // none left
    Renderer::BuildFrame();
    using detail::StencilMode;
    const detail::Batch* onlyA = FindBatch(red.get(), StencilMode::TestInside);
    const detail::Batch* both = FindBatch(green.get(), StencilMode::TestInside);
    const detail::Batch* onlyB = FindBatch(blue.get(), StencilMode::TestInside);
    ASSERT_TRUE(onlyA && both && onlyB);
    EXPECT_TRUE(onlyA->state.hasClip && onlyA->state.clip == (RectInt{10, 10, 20, 30}));
    EXPECT_TRUE(both->state.hasClip && both->state.clip == (RectInt{10, 10, 75, 80}));
    EXPECT_TRUE(onlyB->state.hasClip && onlyB->state.clip == (RectInt{60, 70, 25, 20}));
    EXPECT_FALSE(onlyB->hidden);
    const detail::Batch* none = FindBatch(clear.get(), StencilMode::TestInside);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->hidden);
    // Two opens and two closes built; the close of B (the last) is left out, A's close is not,
    // as the draw of B alone still tests after it.
    EXPECT_EQ(Renderer::stats().maskWrites, 3);
}

// Fragments per screen pixel, from the batches: quads inside, across and outside the screen,
// a turned one, and a scissored overlay.
TEST(RenderFill, MeasureCountsDrawnPixelsInsideViewportAndScissor) {
    struct Case {
        const char* what;
        std::function<void()> build;
        double overdraw;
    } cases[] = {
        {"one full screen", [] { Box("A", -5, -5, 5, 5, Color(1, 1, 1, 0.5f), 0); }, 1.0},
        {"a quarter, and half of it again past the edge",
         [] {
             Box("A", 0, 0, 5, 5, Color(1, 1, 1, 0.5f), 0);
             Box("B", 0, -5, 10, 0, Color(1, 1, 1, 0.5f), 1);
         },
         0.5},
        {"three layers", [] { for (int i = 0; i < 3; ++i) Box("L", -5, -5, 5, 5, Color(1, 1, 1, 0.5f), i); }, 3.0},
        {"a square turned 45 degrees keeps its area", [] { Box("T", -2, -2, 2, 2, Color(1, 1, 1, 0.5f), 0, SpriteMaskInteraction::None, nullptr, 45); }, 0.16},
        {"an overlay quad", [] {
             static std::unique_ptr<QuadOverlay> o;
             o = std::make_unique<QuadOverlay>(10, 10, 60, 30, Color(1, 1, 1, 0.5f));
         }, 0.1},
    };
    for (const Case& c : cases) {
        Screen::SetSize(100, 100);
        World world;
        MakeCamera();
        c.build();
        Renderer::BuildFrame();
        FrameFill fill = Renderer::MeasureFill();
        EXPECT_DOUBLE_EQ(fill.screenPixels, 10000) << c.what;
        EXPECT_NEAR(fill.overdraw(), c.overdraw, 1e-4) << c.what;
    }
}

// Each scene drawn twice: without the savings, then with them over a framebuffer filled with
// magenta and a stencil of garbage, so a clear left out wrongly or a stencil not cleared shows.
// The two frames must match exactly, and the savings must have done something.
TEST(RenderPixels, FillSavingsChangeNoPixel) {
    REQUIRE_GL();
    struct Case {
        const char* what;
        std::function<void()> build;
        int carved = 0;  // batches drawn around a card's middle, at least
    } cases[] = {
        {"backdrop, covered and uncovered layers, a turned opaque quad",
         [] {
             // Each its own texture, so each is a batch of its own.
             auto own = [] { return Texture::Solid(4, 4, Color::White()); };
             using SMI = SpriteMaskInteraction;
             Box("Sky", -5, -5, 5, 5, Color(0.4f, 0.6f, 0.9f, 1), -10, SMI::None, own());
             Box("Half", -4, -4, 4, 0, Color(1, 0, 0, 0.5f), 0, SMI::None, own());
             Box("Hidden", 1, 1, 4, 4, GREEN, 1, SMI::None, Holed());
             Box("Card", 0.5f, 0.5f, 4.5f, 4.5f, Color(1, 1, 0.8f, 1), 2, SMI::None, own());
             Box("Turned", -4, 1, -1, 4, BLUE, 3, SMI::None, own(), 20);
             Box("Ghost", -5, -5, 5, 5, Color(1, 1, 1, 0), 4, SMI::None, own());
         }},
        {"cards over a backdrop and a dim, at scales that split texels",
         [] {
             Box("Sky", -5, -5, 5, 5, Color(0.4f, 0.6f, 0.9f, 1), -10, SpriteMaskInteraction::None, Card());
             Box("Card", -3.33f, -2.07f, 3.71f, 3.13f, Color::White(), 0, SpriteMaskInteraction::None, Card());
             Box("Dim", -5, -5, 5, 5, Color(0, 0, 0, 0.5f), 1, SpriteMaskInteraction::None, Texture::Solid(4, 4, Color(0.5f, 0.5f, 0.5f, 1)));
             Box("Panel", -3.91f, -2.83f, 3.62f, 2.97f, Color::White(), 2, SpriteMaskInteraction::None, Card());
         },
         3},
        {"outlines: a mask and its stripe, a blended outline, at scales that split texels",
         [] {
             Box("Back", -5, -5, 5, 5, Color(0.8f, 0.8f, 0.7f, 1), -1);
             GameObject* g = GameObject::Create("Outline");
             g->transform->SetLocalPosition({0.13f, -0.21f, 0});
             g->transform->SetLocalScale({0.2171f, 0.1937f, 1});
             auto* m = g->AddComponent<SpriteMask>();
             m->sprite = Sprite::Create(Outline(), Rect(0, 0, 40, 30), {0.5f, 0.5f}, 1);
             m->alphaCutoff = 0.02f;
             m->isCustomRangeActive = true;
             m->backSortingOrder = 0, m->frontSortingOrder = 2;
             Box("Stripe", -8, -8, 8, 8, Color(1, 0, 0, 0.6f), 1, SpriteMaskInteraction::VisibleInsideMask,
                 Texture::Solid(4, 4, Color(1, 0.5f, 0.5f, 1)));
             auto* line = GameObject::Create("Dash")->AddComponent<LineRenderer>();
             line->SetPositions({{-5, -4, 0}, {5, 4, 0}});
             line->widthMultiplier = 0.3f;
             line->sortingOrder = 1;
             line->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
             Box("Out", -5, -5, 5, 5, Color(0, 0, 1, 0.3f), 2, SpriteMaskInteraction::VisibleOutsideMask,
                 Texture::Solid(4, 4, Color(0.5f, 0.5f, 1, 1)));
             Box("Drawn", -4.37f, -3.11f, 3.93f, 2.77f, Color(0, 0.4f, 0, 0.9f), 3, SpriteMaskInteraction::None, Outline());
         },
         3},
        {"an opaque quad over part of the screen keeps the clear",
         [] {
             Box("Left", -5, -5, 0, 5, GREEN, 0);
             Box("Over", -1, -1, 1, 1, Color(0, 0, 1, 0.5f), 1, SpriteMaskInteraction::None, Holed());
         }},
        {"masks: ranges, a cut-out texture, inside and outside draws",
         [] {
             auto holed = Texture::Solid(4, 4, Color::White());
             for (int y = 0; y < 4; ++y) holed->SetPixel(1, y, Color(1, 1, 1, 0.2f));
             holed->Apply();
             holed->filterMode = FilterMode::Point;
             SpriteMask* a = Mask("A", -4, -4, 0, 0, holed);
             a->isCustomRangeActive = true;
             a->backSortingOrder = 0, a->frontSortingOrder = 2;
             Mask("B", 1, 1, 4, 3);  // every order
             Box("Back", -5, -5, 5, 5, Color(0.2f, 0.2f, 0.2f, 1), -1);
             Box("InA", -5, -5, 5, 5, Color(1, 0, 0, 0.8f), 1, SpriteMaskInteraction::VisibleInsideMask);
             Box("Out", -5, -5, 5, 5, Color(0, 1, 0, 0.5f), 2, SpriteMaskInteraction::VisibleOutsideMask);
             Box("InB", -5, -5, 5, 5, Color(0, 0, 1, 0.7f), 3, SpriteMaskInteraction::VisibleInsideMask);
             auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
             line->SetPositions({{-5, -5, 0}, {5, 5, 0}});
             line->widthMultiplier = 0.5f;
             line->sortingOrder = 1;
             line->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
         }},
        {"two cameras and an overlay covering part of them",
         [] {
             Box("Back", -5, -5, 5, 5, Color(0.3f, 0.5f, 0.3f, 1), 0);
             GameObject* g = GameObject::Create("Second");
             g->transform->SetLocalPosition({0, 0, -10});
             auto* cam = g->AddComponent<Camera>();
             cam->orthographicSize = 5;
             cam->depth = 1;
             cam->rect = Rect(0.5f, 0, 0.5f, 1);
             cam->backgroundColor = Color(0.9f, 0.1f, 0.1f, 1);
             static std::unique_ptr<QuadOverlay> o;
             o = std::make_unique<QuadOverlay>(0, 60, 100, 100, Color(0.1f, 0.1f, 0.9f, 1));
         }},
    };
    for (const Case& c : cases) {
        World world;
        MakeCamera(Color(0.1f, 0.1f, 0.1f, 1));
        c.build();
        Renderer::SetFillSaving(false);
        CapturedFrame plain = gltest::RenderAndCapture(100, 100);
        Renderer::SetFillSaving(true);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 0, 1, 1);
        glClearStencil(0x55);
        glStencilMask(0xff);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
        CapturedFrame saved = gltest::RenderAndCapture(100, 100);
        const RenderStats& st = Renderer::stats();
        EXPECT_GT(st.opaqueBatches + st.hiddenBatches + st.clearsSkipped + st.carvedBatches, 0) << c.what;
        EXPECT_GE(st.carvedBatches, c.carved) << c.what;
        ASSERT_EQ(plain.rgba.size(), saved.rgba.size()) << c.what;
        int differ = 0;
        for (size_t i = 0; i < plain.rgba.size(); ++i) differ += plain.rgba[i] != saved.rgba[i];
        EXPECT_EQ(differ, 0) << c.what;
    }
}

// A picture that keeps only its GL copy once uploaded still answers what the savings ask of it,
// without reading its source again each frame.
TEST(RenderPixels, PicturesInGLOnlyKeepTheirMiddles) {
    REQUIRE_GL();
    struct Case {
        const char* what;
        std::function<TexturePtr()> make;
    } cases[] = {{"a card", Card}, {"an outline", Outline}};
    for (const Case& c : cases) {
        TexturePtr ref = c.make(), t = c.make();
        Texture::TexelRect body = ref->OpaqueMiddle(), inside = ref->ClearMiddle(0);
        bool opaque = ref->IsOpaque();
        int reads = 0;
        auto make = c.make;
        t->SetSource([&reads, make](std::string*) {
            ++reads;
            return make();
        });
        ASSERT_NE(t->GLHandle(), 0u) << c.what;
        ASSERT_EQ(t->StoredBytes(), 0u) << c.what << ": only the GL copy stays";
        Texture::TexelRect body2 = t->OpaqueMiddle(), inside2 = t->ClearMiddle(0);
        EXPECT_EQ(t->IsOpaque(), opaque) << c.what;
        EXPECT_TRUE(body2.x == body.x && body2.y == body.y && body2.width == body.width && body2.height == body.height)
            << c.what;
        EXPECT_TRUE(inside2.x == inside.x && inside2.y == inside.y && inside2.width == inside.width &&
                    inside2.height == inside.height)
            << c.what;
        EXPECT_EQ(reads, 0) << c.what;
    }
}
