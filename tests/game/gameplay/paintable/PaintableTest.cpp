/*
 * Paints on sprites, meshes and sprite masks through injected touches or direct UpdateTexture
 * calls, then compares the resulting pixels byte by byte with what geometry predicts. A touch goes
 * from a world point through the camera to a screen point, and one world step lets the paintables
 * react to it. Painting lands in a working copy made when the component starts, so a step has to
 * come before texture() is read, and the source picture stays as a reference for comparison. The
 * paintables share one static holder of the finger, currentPaint, which the fixture clears after
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/gameplay/paintable/BoxCollider2D.h"
#include "game/gameplay/paintable/PaintableMesh.h"
#include "game/gameplay/paintable/PaintableSprite.h"
#include "game/gameplay/paintable/PaintableSpriteMask.h"
#include "game/toolkit/audio/Vibration.h"
#include "game/toolkit/audio/Vibrator.h"

using namespace MossgroveGames;

namespace {
constexpr float PPU = 10;  // texels a world unit: one world unit is ten texture pixels
// Has to differ from both PAPER and clear in its stored bytes, because Painted recognises painted
// pixels by colour alone.
const Color INK{0.2f, 0.6f, 1.0f, 1.0f};
const Color PAPER{1, 1, 1, 1};

// A picture of w x h pixels; `margin` pixels round the edge are transparent.
TexturePtr Picture(int w, int h, int margin = 0) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With margin 0 no pixel meets the condition and the picture is opaque throughout.
            bool edge = x < margin || y < margin || x >= w - margin || y >= h - margin;
            t->SetPixel(x, y, edge ? Color::Clear() : PAPER);
        }
    return t;
}

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
Rgba PixelOf(const Texture& t, int x, int y) {
    // Pixels are stored row by row with four bytes each: (20, 10) in a picture 40 wide begins at
    // byte (10 * 40 + 20) * 4 = 1680. There is no range check, so x and y must lie inside the
    // texture.
    const uint8_t* p = t.pixels().data() + (static_cast<size_t>(y) * t.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}
// Clamps each channel and rounds it to the nearest byte, so 0.2 becomes 51 and 0.6 becomes 153.
// This has to agree with the way the texture stores a colour, or Painted would find nothing.
Rgba Bytes(Color c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

// Projects p on the line and clamps the projection to the ends, so beyond an end the distance is
// measured to that end point. The points a and b must differ, since equal ones would divide zero
// by zero.
float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

class PaintableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(540, 960);
        // Input state is static and would carry a finger over from one test to the next, so it is
        // reset both here and in TearDown.
        Input::Reset();
        Vibration::SetVibrator(Vibrator::CreateCounting());
        Vibration::ResetCount();
        GameObject* camObj = GameObject::Create("Main Camera");
        camObj->tag = "MainCamera";
        camObj->transform->SetPosition({0, 0, -10});
        cam = camObj->AddComponent<Camera>();
        // The view is 10 units high and 5.625 wide. Some touches lie beyond its sides, which does
        // no harm because an orthographic camera maps such points just as evenly.
        cam->orthographicSize = 5;
    }
    void TearDown() override {
        Input::Reset();
        Vibration::SetVibrator(nullptr);
        // The holder is static and would outlive the world that owns the paintable it points to.
        PaintableObject::currentPaint = nullptr;
        Debug::SetConsoleEnabled(true);
    }

    // A sprite of the picture centred at `at`, with a collider of the sprite's size.
    PaintableSprite* Card(const char* name, TexturePtr picture, Vector2 at, int brush = 3,
                          PaintPosition filter = PaintPosition::AnyWhere) {
        GameObject* g = GameObject::Create(name);
        g->transform->SetPosition({at.x, at.y, 0});
        g->AddComponent<SpriteRenderer>(Sprite::Create(picture, Rect(0, 0, float(picture->width()), float(picture->height())),
                                                       {0.5f, 0.5f}, PPU));
        auto* box = g->AddComponent<BoxCollider2D>();
        // A 40 x 20 picture gives a box of 4 x 2 units, so the edges of the collider and of the
        // picture coincide.
        box->size = {picture->width() / PPU, picture->height() / PPU};
        auto* p = g->AddComponent<PaintableSprite>();
        p->paintColor = INK;
        p->paintPosition = filter;
        p->SetSize(brush);
        return p;
    }
    // Shares its name with the engine's Screen class. Screen::SetSize in SetUp still compiles,
    // because the lookup of a name before :: ignores functions.
    Vector2 Screen(Vector2 world) const {
        Vector3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }
    // Press, Move and Release each inject one event and run one frame, so the paintables meet the
    // events one at a time. The number of calls is therefore also the number of frames a stroke
    // lasts.
    void Press(Vector2 world) {
        Input::InjectPress(Screen(world));
        world_.Step(Time::STEP);
    }
    void Move(Vector2 world) {
        Input::InjectMove(Screen(world));
        world_.Step(Time::STEP);
    }
    void Release(Vector2 world) {
        Input::InjectRelease(Screen(world));
        world_.Step(Time::STEP);
    }
    // Collects the pixels whose bytes equal the paint colour. It dereferences texture(), so the
    // paintable must have started, and a picture that already holds the paint colour would count
    // as painted.
    static std::set<std::pair<int, int>> Painted(const PaintableObject& p) {
        std::set<std::pair<int, int>> out;
        const Texture& t = *p.texture();
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x)
                if (PixelOf(t, x, y) == Bytes(p.paintColor)) out.insert({x, y});
        return out;
    }

    World world_;
    Camera* cam = nullptr;
};
}  // namespace

TEST_F(PaintableTest, BrushDiscNeverReachesPlusSize) {
    struct Case {
        int size;
        // Offsets run by x and then by y, and the comparison depends on that order. An offset
        // belongs to the disc if x * x + y * y is at most size * size, but the column and row at
        // +size are left out: size 1 keeps (-1, 0) and drops (1, 0).
        std::vector<glm::ivec2> disc;
    } cases[] = {
        {0, {}},
        {1, {{-1, 0}, {0, -1}, {0, 0}}},
        {2, {{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}},
    };
    auto* p = Card("Card", Picture(20, 20), {0, 0});
    for (const Case& c : cases) {
        // No step has run yet, so the offsets must come from SetSize itself and not from start-up.
        p->SetSize(c.size);
        EXPECT_EQ(p->offsets(), c.disc) << "size " << c.size;
    }
    for (int size = 1; size <= 30; ++size) {
        p->SetSize(size);
        for (const glm::ivec2& o : p->offsets()) {
            EXPECT_LT(o.x, size);
            EXPECT_LT(o.y, size);
            EXPECT_LE(o.x * o.x + o.y * o.y, size * size);
        }
    }
}

TEST_F(PaintableTest, InitMakesAWorkingCopyAndTheSpriteShowsIt) {
    TexturePtr picture = Picture(40, 20);
    // Opened before the card exists, so that the line logged when the working copy is made is
    // caught.
    LogCapture log;
    auto* p = Card("Card", picture, {0, 0});
    world_.Step(Time::STEP);  // Start
    ASSERT_NE(p->texture(), nullptr);
    EXPECT_NE(p->texture(), picture);
    EXPECT_EQ(p->texture()->pixels(), picture->pixels());
    EXPECT_EQ(p->texture()->filterMode, FilterMode::Bilinear);
    EXPECT_EQ(p->texture()->wrapMode, TextureWrapMode::Clamp);
    auto* sr = p->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sr->sprite->texture(), p->texture());
    EXPECT_EQ(sr->sprite->rect(), Rect(0, 0, 40, 20));
    EXPECT_FLOAT_EQ(sr->sprite->pixelsPerUnit(), PPU);
    EXPECT_EQ(log.Count("this is mipmap count: 1"), 1);
}

TEST_F(PaintableTest, PaintStepPaintsTheDiscAtTheTruncatedPixel) {
    auto* p = Card("Card", Picture(40, 20), {0, 0}, 2);
    world_.Step(Time::STEP);
    // The card spans x -2..2 and y -1..1; 10 pixels a unit, truncated toward zero.
    p->UpdateTexture({-2 + 1.39f, -1 + 0.51f});
    // (-0.61, -0.49) lies 1.39 and 0.51 units from the card's lower left corner, which gives 13.9
    // and 5.1 in pixels and so (13, 5). Rounding to nearest would give 14 for x.
    std::set<std::pair<int, int>> want;
    for (const glm::ivec2& o : p->offsets()) want.insert({13 + o.x, 5 + o.y});
    EXPECT_EQ(Painted(*p), want);
    EXPECT_EQ(p->lastPos(), glm::ivec2(13, 5));
    EXPECT_EQ(p->lastWorldPos(), Vector2(-2 + 1.39f, -1 + 0.51f));
    EXPECT_EQ(p->drawPoints().size(), 1u);

    // With an empty disc the step only logs. The draw points stay at one, so no empty step is
    // recorded.
    p->SetSize(0);
    LogCapture log;
    p->UpdateTexture({0, 0});
    EXPECT_TRUE(log.Contains("size is 0"));
    EXPECT_EQ(p->drawPoints().size(), 1u);
}

TEST_F(PaintableTest, StrokesBetweenDistantTouchPointsLeaveNoGap) {
    struct Case {
        Vector2 from, to;  // world points on a 20 x 10 unit card (200 x 100 pixels)
        int brush;
    } cases[] = {
        {{-9, 0}, {9, 0}, 4},     // 180 pixels in one step
        {{-9, -4}, {9, 4.5f}, 3}, // a long diagonal
        {{-1, 3}, {1.5f, -3}, 1}, // the thinnest brush
        {{0, 0}, {0.3f, 0}, 6},   // a short one
    };
    for (const Case& c : cases) {
        auto* p = Card("Card", Picture(200, 100), {0, 0}, c.brush);
        world_.Step(Time::STEP);
        p->UpdateTexture(c.from);
        p->UpdateTexture(c.to);
        auto painted = Painted(*p);
        // The card's lower left corner is at (-10, -5), so (-9, 0) becomes pixel (10, 50). No
        // coordinate is negative here, which makes the floor below equal to truncation.
        Vector2 a = Vector2((c.from.x + 10) * PPU, (c.from.y + 5) * PPU);
        Vector2 b = Vector2((c.to.x + 10) * PPU, (c.to.y + 5) * PPU);
        a = glm::floor(a), b = glm::floor(b);
        // A hole is an unpainted pixel within half the brush size of the centre line. Half leaves
        // room for the uneven rim of the disc, yet a gap between two stamped discs would still
        // show up.
        int holes = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (DistanceToSegment({x, y}, a, b) <= c.brush * 0.5f && !painted.count({x, y})) ++holes;
        EXPECT_EQ(holes, 0) << "brush " << c.brush << " from " << a.x << "," << a.y << " to " << b.x << "," << b.y;
        // The card is removed before the next case puts another in the same place, and the step
        // lets the removal take effect.
        Destroy(p->gameObject);
        world_.Step(Time::STEP);
    }
}

TEST_F(PaintableTest, DraggingFillsTheWayAndANewStrokeDoesNotJoinTheLastOne) {
    auto* p = Card("Card", Picture(200, 100), {0, 0}, 3);
    world_.Step(Time::STEP);
    Press({-8, 2});
    Move({8, 2});  // one frame: 160 pixels
    Release({8, 2});
    // World y 2 is pixel row (2 + 5) * 10 = 70, and x -8 to 8 covers columns 20 to 180. Two touch
    // points have to fill all of them.
    for (int x = 20; x <= 180; ++x) EXPECT_EQ(PixelOf(*p->texture(), x, 70), Bytes(INK)) << "x " << x;

    // A line joining the strokes would run from pixel (180, 70) to (20, 20) and pass through its
    // middle, (100, 45), which is why that pixel is read below.
    Press({-8, -3});  // far from where the last stroke ended
    Release({-8, -3});
    // Nothing on the way from (8, 2) to (-8, -3).
    EXPECT_EQ(PixelOf(*p->texture(), 100, 45), Bytes(PAPER));
    EXPECT_EQ(PixelOf(*p->texture(), 20, 20), Bytes(INK));
}

TEST_F(PaintableTest, VisibleAreaLeavesTransparentMarginsUntouched) {
    struct Case {
        PaintPosition filter;
        bool marginPainted, centrePainted;
    } cases[] = {
        {PaintPosition::AnyWhere, true, true},
        {PaintPosition::VisibleArea, false, true},
        {PaintPosition::InvisibleArea, true, false},
    };
    for (const Case& c : cases) {
        // The ten clear pixels on each side leave an opaque centre of 80 x 20.
        TexturePtr picture = Picture(100, 40, 10);
        auto* p = Card("Card", picture, {0, 0}, 4, c.filter);
        world_.Step(Time::STEP);
        // Across the whole card at mid height, and along its bottom margin.
        Press({-4.95f, 0});
        // The stroke enters through the left margin, crosses the centre and leaves through the
        // right one. The way back runs near pixel row 1, where a brush of 4 cannot reach the
        // centre at row 10, so the two counters stay independent.
        Move({4.95f, 0});
        Move({4.95f, -1.9f});
        Move({-4.95f, -1.9f});
        Release({-4.95f, -1.9f});
        int marginChanged = 0, centreChanged = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x) {
                bool margin = x < 10 || y < 10 || x >= 90 || y >= 30;
                // Compares with the source instead of looking for ink, so a wrong colour in a
                // forbidden area would count as a change too.
                bool changed = !(PixelOf(*p->texture(), x, y) == PixelOf(*picture, x, y));
                (margin ? marginChanged : centreChanged) += changed;
            }
        EXPECT_EQ(marginChanged > 0, c.marginPainted) << int(c.filter);
        EXPECT_EQ(centreChanged > 0, c.centrePainted) << int(c.filter);
        EXPECT_EQ(picture->pixels(), Picture(100, 40, 10)->pixels()) << "the source picture is never painted";
        Destroy(p->gameObject);
        world_.Step(Time::STEP);
    }
}

TEST_F(PaintableTest, OverlappingPaintablesTheFirstTouchedKeepsTheFingerUntilRelease) {
    // A spans x -4..0, B spans x -1..3: they overlap between -1 and 0.
    auto* a = Card("A", Picture(40, 20), {-2, 0});
    auto* b = Card("B", Picture(40, 20), {1, 0});
    world_.Step(Time::STEP);

    Press({-3, 0});  // in A only
    EXPECT_EQ(PaintableObject::currentPaint, a);
    Move({-0.5f, 0});  // in both
    Move({2, 0});      // in B only
    EXPECT_TRUE(Painted(*b).empty()) << "B ignores a finger A holds";
    EXPECT_FALSE(Painted(*a).empty());
    EXPECT_FALSE(a->isDrawing()) << "outside A now";
    // The release comes while the finger is outside A, and A must give the finger up all the same,
    // or no other paintable could take the next press.
    Release({2, 0});
    EXPECT_EQ(PaintableObject::currentPaint, nullptr);

    // A already carries the first stroke, so only growth beyond this number shows that the second
    // one painted as well.
    size_t aBefore = Painted(*a).size();
    Press({-0.5f, 0.5f});  // the overlap: the first in update order takes it
    Move({2, 0.5f});
    EXPECT_EQ(PaintableObject::currentPaint, a);
    EXPECT_EQ(Painted(*b).size(), 0u);
    EXPECT_GT(Painted(*a).size(), aBefore);
    Release({2, 0.5f});

    Press({2.5f, 0});  // in B only
    EXPECT_EQ(PaintableObject::currentPaint, b);
    EXPECT_TRUE(b->isDrawing());
    EXPECT_FALSE(Painted(*b).empty());
    Release({2.5f, 0});
}

TEST_F(PaintableTest, GetDrawPercentMatchesACountOfPaintedReachablePixels) {
    for (PaintPosition filter : {PaintPosition::AnyWhere, PaintPosition::VisibleArea}) {
        TexturePtr picture = Picture(60, 30, 5);
        auto* p = Card("Card", picture, {0, 0}, 4, filter);
        EXPECT_EQ(p->GetDrawPercent(), 0.0f) << "before Init";
        world_.Step(Time::STEP);
        EXPECT_EQ(p->GetDrawPercent(), 0.0f);
        Press({-2.9f, 1.4f});
        Move({2.9f, -1.4f});
        Move({0, 1});
        Release({0, 1});

        // Counts again from the pixels, independently of the component. With VisibleArea the clear
        // margin is left out, so 50 * 20 = 1000 pixels can be reached instead of 1800, and the
        // same painted area gives a higher share.
        size_t reachable = 0, painted = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                if (filter == PaintPosition::VisibleArea && PixelOf(*picture, x, y).a == 0) continue;
                ++reachable;
                painted += PixelOf(*p->texture(), x, y) == Bytes(INK);
            }
        ASSERT_GT(painted, 0u);
        EXPECT_FLOAT_EQ(p->GetDrawPercent(), float(double(painted) / double(reachable))) << int(filter);

        // The farthest corner is about 34 pixels from the centre of a 60 x 30 card, so a brush of
        // 100 covers it all. The share must be exactly 1 even where the filter keeps the margin
        // clear.
        p->SetSize(100);  // one step covers the card
        p->UpdateTexture({0, 0});
        EXPECT_FLOAT_EQ(p->GetDrawPercent(), 1.0f);
        Destroy(p->gameObject);
        world_.Step(Time::STEP);
    }
}

TEST_F(PaintableTest, ClearDrawRightAfterInitDoesNothingAndAfterPaintingRestoresThePicture) {
    TexturePtr picture = Picture(40, 20);
    auto* p = Card("Card", picture, {0, 0});
    world_.Step(Time::STEP);
    TexturePtr first = p->texture();
    // Opened after start-up has logged its own copy, so a count of 0 means that ClearDraw made no
    // second one.
    LogCapture log;
    p->ClearDraw();
    EXPECT_EQ(p->texture(), first);
    EXPECT_EQ(log.Count("this is mipmap count: 1"), 0);

    Press({0, 0});
    EXPECT_EQ(PaintableObject::currentPaint, p);
    // Clearing during a stroke also lets go of the finger. The release that follows then belongs
    // to no stroke, and the next press has to paint as usual.
    p->ClearDraw();  // mid-stroke
    EXPECT_EQ(PaintableObject::currentPaint, nullptr);
    EXPECT_EQ(p->texture()->pixels(), picture->pixels());
    EXPECT_TRUE(p->drawPoints().empty());
    EXPECT_EQ(p->GetComponent<SpriteRenderer>()->sprite->texture(), p->texture());
    Release({0, 0});
    Press({1, 0});
    EXPECT_FALSE(Painted(*p).empty()) << "painting goes on after a clear";
    Release({1, 0});
}

TEST_F(PaintableTest, PressInsideVibratesOnceAndOutsideDoesNot) {
    Card("Card", Picture(40, 20), {0, 0});
    world_.Step(Time::STEP);
    LogCapture log;
    Press({0, 0});
    Move({1, 0});
    Release({1, 0});
    EXPECT_EQ(Vibration::count(), 1);
    EXPECT_EQ(log.Count("Virrrrrrrr"), 1);
    // The card's top edge is at y 1, so this press misses the collider and the count stays where
    // the first stroke left it.
    Press({0, 4});
    Release({0, 4});
    EXPECT_EQ(Vibration::count(), 1);
}

TEST_F(PaintableTest, MeshAndMaskKindsShowTheirWorkingCopy) {
    TexturePtr picture = Picture(40, 20);
    MaterialPtr shared = Material::Create(picture);

    GameObject* meshObj = GameObject::Create("Mesh");
    auto mesh = Mesh::Create();
    mesh->vertices = {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}};
    // The corners map the whole texture onto the quad, so a touch at its centre has uv (0.5, 0.5)
    // and paints pixel (20, 10).
    mesh->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateBounds();
    meshObj->AddComponent<MeshFilter>()->mesh = mesh;
    auto* mr = meshObj->AddComponent<MeshRenderer>();
    mr->SetSharedMaterial(shared);
    meshObj->AddComponent<BoxCollider2D>()->size = {4, 2};
    auto* pm = meshObj->AddComponent<PaintableMesh>();
    pm->paintColor = INK;

    GameObject* maskObj = GameObject::Create("Mask");
    maskObj->transform->SetPosition({0, 3, 0});
    auto* mask = maskObj->AddComponent<SpriteMask>();
    mask->sprite = Sprite::Create(picture, Rect(0, 0, 40, 20), {0.5f, 0.5f}, PPU);
    maskObj->AddComponent<BoxCollider2D>()->size = {4, 2};
    auto* pk = maskObj->AddComponent<PaintableSpriteMask>();
    pk->paintColor = Color::Clear();  // painting the mask away hides what it reveals

    world_.Step(Time::STEP);
    // The renderer must end up with a material of its own: writing the working copy into the
    // shared one would repaint every object that uses it.
    EXPECT_EQ(mr->sharedMaterial()->mainTexture, pm->texture());
    EXPECT_EQ(shared->mainTexture, picture) << "the shared material keeps its picture";
    EXPECT_EQ(mask->sprite->texture(), pk->texture());
    EXPECT_EQ(mask->sprite->rect(), Rect(0, 0, 40, 20));

    Press({0, 0});
    Release({0, 0});
    Press({0, 3});
    Release({0, 3});
    EXPECT_EQ(PixelOf(*pm->texture(), 20, 10), Bytes(INK));
    EXPECT_EQ(PixelOf(*pk->texture(), 20, 10), Bytes(Color::Clear()));
    EXPECT_EQ(PixelOf(*picture, 20, 10), Bytes(PAPER));
    // The picture is fully opaque at first, so a clear pixel can only come from painting, and the
    // share is that count over all 800 pixels.
    EXPECT_FLOAT_EQ(pk->GetDrawPercent(), float(Painted(*pk).size()) / (40 * 20));
}

TEST_F(PaintableTest, ACopyPaintsItsOwnPictureInItsOwnCollider) {
    auto* p = Card("Card", Picture(40, 20), {0, 0});
    world_.Step(Time::STEP);
    // Copied after the original has started, so the clone may not go on using the original's
    // working texture and has to make one in its own start.
    GameObject* copy = Instantiate(*p->gameObject);
    copy->transform->SetPosition({0, 3, 0});
    world_.Step(Time::STEP);
    auto* q = copy->GetComponent<PaintableSprite>();
    ASSERT_NE(q->texture(), nullptr);
    EXPECT_NE(q->texture(), p->texture());
    // The link must point to the clone's own collider. With the original's, at y 0, the press at
    // (1, 3) would miss.
    EXPECT_EQ(q->drawBoundCollider, copy->GetComponent<BoxCollider2D>());
    EXPECT_EQ(q->Size(), p->Size());
    Press({1, 3});
    Release({1, 3});
    EXPECT_FALSE(Painted(*q).empty());
    EXPECT_TRUE(Painted(*p).empty());
}
