// Compact textures (alpha-only, grey+alpha, RGB) must read and draw exactly like the RGBA picture
// they came from, on the CPU and through GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/GLTestContext.h"

namespace {

// A larger size would break the colour ramps below: they use x * 16 and y * 16 as byte values,
// which end at 15 * 16 = 240, while index 16 would give 256 and leave the 0 to 1 range.
constexpr int SIZE = 16;

// One test picture with the layout that Compact must choose for it. The tests derive the expected
// storage from bytesPerPixel, so it has to agree with want.
struct Picture {
    const char* name;
    std::function<Color(int x, int y)> pixel;
    TextureFormat want;
    size_t bytesPerPixel;
};

// Alpha ramps with edges at 0 and partial values, so bilinear filtering and cut-offs both matter.
float Ramp(int x, int y) { return x < 3 ? 0.0f : float((x * 37 + y * 11) % 256) / 255.0f; }

// Each picture has just the property that permits its layout: white everywhere leaves only alpha
// to keep, equal channels leave one grey plus alpha, full opacity drops alpha, and the last can
// drop nothing. The white mask must stay first, because the upload tests take PICTURES[0] as their
// alpha-only case.
const Picture PICTURES[] = {
    {"white mask", [](int x, int y) { return Color(1, 1, 1, Ramp(x, y)); }, TextureFormat::Alpha, 1},
    {"grey mask", [](int x, int y) { return Color(float(y * 16) / 255, float(y * 16) / 255, float(y * 16) / 255, Ramp(x, y)); },
     TextureFormat::GreyAlpha, 2},
    {"opaque flag", [](int x, int y) { return Color(float(x * 16) / 255, float(y * 16) / 255, x > 8 ? 1.0f : 0.2f, 1); },
     TextureFormat::RGB, 3},
    {"coloured with alpha", [](int x, int y) { return Color(1, float(y * 16) / 255, 0, Ramp(x, y)); }, TextureFormat::RGBA, 4},
};

// Builds a new RGBA texture on each call, so a test can change or compact one copy and still
// compare it with another.
TexturePtr Make(const Picture& p) {
    auto t = std::make_shared<Texture>(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) t->SetPixel(x, y, p.pixel(x, y));
    return t;
}

TexturePtr MakeCompact(const Picture& p) {
    auto t = Make(p);
    t->Compact();
    return t;
}

// An orthographic size of 5 shows 10 world units from top to bottom, which the sprite scales below
// rely on. The background differs per channel, so partly transparent pixels blend to a result that
// shows errors in any channel.
Camera* MakeCamera() {
    GameObject* g = GameObject::Create("Camera");
    g->transform->SetLocalPosition({0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    c->orthographicSize = 5;
    c->backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
    return c;
}

// The picture stretched over the whole 100x100 screen (so it is magnified and filtered), tinted.
SpriteRenderer* Cover(const TexturePtr& tex, int order = 0, SpriteMaskInteraction mi = SpriteMaskInteraction::None) {
    GameObject* g = GameObject::Create("Sprite");
    // At 1 pixel per unit the sprite is 16 units wide, and 10 / 16 = 0.625 brings it to the 10
    // units in view. On 100 screen pixels each texel then covers 6.25, so the filter mode matters.
    g->transform->SetLocalScale({10.0f / SIZE, 10.0f / SIZE, 1});
    auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Create(tex, Rect(0, 0, SIZE, SIZE), {0.5f, 0.5f}, 1));
    sr->color = Color(0.9f, 0.8f, 1.0f, 0.95f);
    sr->sortingOrder = order;
    sr->maskInteraction = mi;
    return sr;
}

// The world must come first, since the objects are created in the current world. It ends on
// return, so no sprite from one capture can appear in the next.
CapturedFrame DrawSprite(const TexturePtr& tex) {
    World world;
    MakeCamera();
    Cover(tex);
    return gltest::RenderAndCapture(100, 100);
}

// A red box shown only inside the picture used as a mask with a cut-off of 0.4.
CapturedFrame DrawMasked(const TexturePtr& mask) {
    World world;
    MakeCamera();
    // The box has one flat colour, so the shape in the capture comes from the mask's alpha alone.
    // With the cut-off of 0.4, a texel of 111 / 255 = 0.44 lies inside and one of 3 / 255 outside.
    Cover(Texture::Solid(SIZE, SIZE, Color(1, 0, 0, 1)), 0, SpriteMaskInteraction::VisibleInsideMask);
    GameObject* g = GameObject::Create("Mask");
    g->transform->SetLocalScale({10.0f / SIZE, 10.0f / SIZE, 1});
    auto* m = g->AddComponent<SpriteMask>();
    m->sprite = Sprite::Create(mask, Rect(0, 0, SIZE, SIZE), {0.5f, 0.5f}, 1);
    m->alphaCutoff = 0.4f;
    return gltest::RenderAndCapture(100, 100);
}

}  // namespace

TEST(TextureFormats, CompactKeepsFewestChannelsAndReadsBackTheSamePixels) {
    for (const Picture& p : PICTURES) {
        SCOPED_TRACE(p.name);
        auto original = Make(p), compact = MakeCompact(p);
        EXPECT_EQ(compact->format(), p.want);
        EXPECT_EQ(compact->StoredBytes(), size_t(SIZE) * SIZE * p.bytesPerPixel);
        // pixels() gives RGBA bytes whatever the layout, so this compares the expanded picture
        // byte for byte.
        EXPECT_EQ(compact->pixels(), original->pixels());
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                ASSERT_EQ(compact->GetAlpha(x, y), original->GetAlpha(x, y)) << x << "," << y;
                Color a = compact->GetPixel(x, y), b = original->GetPixel(x, y);
                ASSERT_EQ(a, b) << x << "," << y;
            }
    }
}

TEST(TextureFormats, PaintingACompactTextureTurnsItBackIntoRGBA) {
    for (const Picture& p : PICTURES) {
        SCOPED_TRACE(p.name);
        // Three separate copies, because both ways of painting convert the texture they are used
        // on.
        auto original = Make(p), viaPixels = MakeCompact(p), viaSetPixel = MakeCompact(p);
        uint64_t before = viaPixels->version();
        std::vector<uint8_t>& px = viaPixels->MutablePixels();
        EXPECT_GT(viaPixels->version(), before);
        EXPECT_EQ(viaPixels->format(), TextureFormat::RGBA);
        // Fatal on a mismatch, since the next line writes through px and needs the four bytes of
        // the first pixel to be there.
        ASSERT_EQ(px, original->pixels());
        px[0] = 10, px[1] = 20, px[2] = 30, px[3] = 40;
        EXPECT_EQ(viaPixels->GetPixel(0, 0), Color(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f));

        // Half-transparent red fits none of the three compact layouts, so the texture has to be
        // expanded before the pixel is stored.
        viaSetPixel->SetPixel(5, 6, Color(1, 0, 0, 0.5f));
        original->SetPixel(5, 6, Color(1, 0, 0, 0.5f));
        EXPECT_EQ(viaSetPixel->pixels(), original->pixels());
    }
}

TEST(TextureFormats, CompactSpritesAndMasksDrawExactlyLikeTheirRGBAExpansion) {
    REQUIRE_GL();
    for (FilterMode filter : {FilterMode::Bilinear, FilterMode::Point})
        for (const Picture& p : PICTURES) {
            SCOPED_TRACE(std::string(p.name) + (filter == FilterMode::Point ? " point" : " bilinear"));
            auto original = Make(p), compact = MakeCompact(p);
            original->filterMode = compact->filterMode = filter;
            CapturedFrame want = DrawSprite(original), got = DrawSprite(compact);
            // Without this, two empty captures would compare as equal and the test would pass with
            // nothing drawn.
            ASSERT_FALSE(want.empty());
            EXPECT_EQ(got.rgba, want.rgba);
            EXPECT_EQ(DrawMasked(compact).rgba, DrawMasked(original).rgba);
        }
}

// A texture drawn as RGBA, then compacted, then painted: each change reaches GL before the next draw.
TEST(TextureFormats, ChangingTheLayoutOfAnUploadedTextureUploadsItAgain) {
    REQUIRE_GL();
    const Picture& mask = PICTURES[0];
    auto tex = Make(mask), reference = Make(mask);
    // This draw uploads the RGBA layout, so the later ones start from a texture that GL already
    // holds.
    CapturedFrame first = DrawSprite(tex);
    tex->Compact();
    ASSERT_EQ(tex->format(), TextureFormat::Alpha);
    EXPECT_EQ(DrawSprite(tex).rgba, first.rgba);

    // Green cannot be held by an alpha-only texture, so this write also changes the layout back to
    // RGBA.
    tex->SetPixel(8, 8, Color(0, 1, 0, 1));
    reference->SetPixel(8, 8, Color(0, 1, 0, 1));
    CapturedFrame painted = DrawSprite(tex);
    EXPECT_NE(painted.rgba, first.rgba);
    EXPECT_EQ(painted.rgba, DrawSprite(reference).rgba);
}

// A picture made in its compact layout from the start (glyph pages): written through MutableData
// in every layout, it reads and draws like the RGBA picture, and each later write reaches GL.
TEST(TextureFormats, MadeCompactAndWrittenInPlaceMatchesRGBA) {
    struct Blank { TextureFormat format; Color reads; };
    // What a new texture reads before any write: a channel the layout does not store has a fixed
    // value, white for the colour of Alpha and 1 for the alpha of RGB, while stored channels start
    // at 0.
    const Blank blanks[] = {{TextureFormat::Alpha, Color(1, 1, 1, 0)}, {TextureFormat::GreyAlpha, Color(0, 0, 0, 0)},
                            {TextureFormat::RGB, Color(0, 0, 0, 1)}, {TextureFormat::RGBA, Color(0, 0, 0, 0)}};
    for (const Blank& b : blanks) EXPECT_EQ(Texture(4, 4, b.format).GetPixel(1, 2), b.reads) << int(b.format);

    for (const Picture& p : PICTURES) {
        SCOPED_TRACE(p.name);
        auto reference = Make(p);
        auto made = std::make_shared<Texture>(SIZE, SIZE, p.want);
        ASSERT_EQ(made->StoredBytes(), size_t(SIZE) * SIZE * p.bytesPerPixel);
        uint64_t before = made->version();
        // Unlike MutablePixels, this hands out the bytes in the stored layout, so offsets must use
        // the layout's own pixel size.
        std::vector<uint8_t>& data = made->MutableData();
        EXPECT_GT(made->version(), before);
        EXPECT_EQ(made->format(), p.want) << "writing in place keeps the layout";
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                // Both offsets start from the same pixel index. Pixel (9, 7) is 7 * 16 + 9 = 121,
                // so it begins at byte 484 in RGBA and at byte 242 in GreyAlpha.
                const uint8_t* rgba = reference->pixels().data() + (size_t(y) * SIZE + x) * 4;
                uint8_t* q = data.data() + (size_t(y) * SIZE + x) * p.bytesPerPixel;
                // Grey is taken from red, which is enough because the grey picture has equal
                // colour channels.
                switch (p.want) {
                    case TextureFormat::Alpha: q[0] = rgba[3]; break;
                    case TextureFormat::GreyAlpha: q[0] = rgba[0], q[1] = rgba[3]; break;
                    case TextureFormat::RGB: q[0] = rgba[0], q[1] = rgba[1], q[2] = rgba[2]; break;
                    case TextureFormat::RGBA: std::copy(rgba, rgba + 4, q); break;
                }
            }
        EXPECT_EQ(made->pixels(), reference->pixels());
        EXPECT_EQ(made->GetPixel(9, 7), reference->GetPixel(9, 7));
    }
}

TEST(TextureFormats, MadeCompactDrawsLikeRGBAAndLaterWritesReachGL) {
    REQUIRE_GL();
    const Picture& mask = PICTURES[0];
    auto reference = Make(mask);
    auto made = std::make_shared<Texture>(SIZE, SIZE, TextureFormat::Alpha);
    CapturedFrame blank = DrawSprite(made);
    ASSERT_FALSE(blank.empty());
    // The version goes up at this call and not at the writes through the reference, so all writes
    // are finished before the next draw.
    auto& data = made->MutableData();
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) data[size_t(y) * SIZE + x] = reference->GetAlpha(x, y);
    CapturedFrame drawn = DrawSprite(made);
    EXPECT_NE(drawn.rgba, blank.rgba) << "the write after the first draw was uploaded";
    EXPECT_EQ(drawn.rgba, DrawSprite(reference).rgba);
}
