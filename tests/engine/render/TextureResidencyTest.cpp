// Re-readable pictures: a released texture gives back exactly what it held, to every reader and
// to GL, and the residency rule lets go of what nobody keeps, least recently drawn first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureResidency.h"
#include "tests/engine/render/GLTestContext.h"

namespace {
constexpr int SIZE = 16;

Color Pixel(int x, int y, int seed) {
    return Color(float((x * 16 + seed) % 256) / 255, float((y * 16) % 256) / 255, seed % 2 ? 1.0f : 0.0f,
                 x < 2 ? 0.0f : float((x * 37 + y * 11) % 256) / 255);
}

// A picture as the pack's loader makes it: compacted, with a source that makes it again and
// counts how often it was asked.
struct Readable {
    TexturePtr texture;
    int reads = 0;
    bool fail = false;
};

TexturePtr Paint(int seed, bool whiteMask) {
    auto t = std::make_shared<Texture>(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            Color c = Pixel(x, y, seed);
            t->SetPixel(x, y, whiteMask ? Color(1, 1, 1, c.a) : c);
        }
    t->Compact();
    return t;
}

std::shared_ptr<Readable> MakeReadable(int seed, bool whiteMask = false) {
    auto r = std::make_shared<Readable>();
    r->texture = Paint(seed, whiteMask);
    Readable* raw = r.get();
    r->texture->SetSource([raw, seed, whiteMask](std::string* error) -> TexturePtr {
        ++raw->reads;
        if (raw->fail) {
            *error = "the file is gone";
            return nullptr;
        }
        auto again = std::make_shared<Texture>(SIZE, SIZE);  // RGBA: the texture compacts it itself
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                Color c = Pixel(x, y, seed);
                again->SetPixel(x, y, whiteMask ? Color(1, 1, 1, c.a) : c);
            }
        return again;
    });
    return r;
}
}  // namespace

TEST(TextureResidency, AReleasedPictureGivesEveryReaderTheSamePixelsAndFormatOnce) {
    struct Reader { const char* name; std::function<void(const Texture&)> read; };
    const Reader readers[] = {
        {"GetPixel", [](const Texture& t) { (void)t.GetPixel(3, 4); }},
        {"GetAlpha", [](const Texture& t) { (void)t.GetAlpha(3, 4); }},
        {"pixels", [](const Texture& t) { (void)t.pixels(); }},
        {"Restore", [](const Texture& t) { EXPECT_TRUE(t.Restore()); }},
    };
    for (bool whiteMask : {false, true})
        for (const Reader& r : readers) {
            SCOPED_TRACE(std::string(r.name) + (whiteMask ? ", white mask" : ", coloured"));
            auto pic = MakeReadable(7, whiteMask);
            Texture& t = *pic->texture;
            const TextureFormat format = t.format();
            const std::vector<uint8_t> before = t.pixels();
            const size_t bytes = t.StoredBytes();
            ASSERT_GT(bytes, 0u);

            ASSERT_TRUE(t.Release());
            EXPECT_FALSE(t.resident());
            EXPECT_EQ(t.StoredBytes(), 0u) << "the pixels are really let go";
            EXPECT_EQ(t.width(), SIZE) << "the size stays known";
            EXPECT_TRUE(t.Release()) << "releasing again is harmless";
            EXPECT_EQ(pic->reads, 0) << "nothing is read until someone looks";

            r.read(t);
            EXPECT_TRUE(t.resident());
            EXPECT_EQ(pic->reads, 1);
            EXPECT_EQ(t.format(), format) << "the compact form comes back";
            EXPECT_EQ(t.StoredBytes(), bytes);
            EXPECT_EQ(t.pixels(), before);
            EXPECT_EQ(t.GetPixel(5, 9), pic->texture->GetPixel(5, 9));
            EXPECT_EQ(pic->reads, 1) << "read once, then kept";
        }
}

TEST(TextureResidency, OnlyPicturesTheirSourceCanGiveAgainAreReleased) {
    struct Case { const char* name; std::function<void(Texture&)> change; bool releases; };
    const Case cases[] = {
        {"untouched", [](Texture&) {}, true},
        {"compacted again", [](Texture& t) { t.Compact(); }, true},
        {"painted with SetPixel", [](Texture& t) { t.SetPixel(1, 1, Color(0, 1, 0, 1)); }, false},
        {"painted through MutablePixels", [](Texture& t) { t.MutablePixels()[0] = 9; }, false},
        {"written through MutableData", [](Texture& t) { t.MutableData()[0] = 9; }, false},
        {"marked changed", [](Texture& t) { t.Apply(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pic = MakeReadable(3);
        c.change(*pic->texture);
        std::vector<uint8_t> now = pic->texture->pixels();
        EXPECT_EQ(pic->texture->Release(), c.releases);
        EXPECT_EQ(pic->texture->pixels(), now) << "a painted picture keeps its paint";
    }
    Texture plain(4, 4);
    EXPECT_FALSE(plain.HasSource());
    EXPECT_FALSE(plain.Release()) << "a picture made by code has nowhere to come back from";
    EXPECT_TRUE(plain.resident());
}

TEST(TextureResidency, ASourceThatFailsLeavesATransparentPictureAndSaysWhich) {
    LogCapture log;
    auto pic = MakeReadable(5);
    pic->texture->name = "levels/XX/flag.png";
    const TextureFormat format = pic->texture->format();
    ASSERT_TRUE(pic->texture->Release());
    pic->fail = true;
    EXPECT_FALSE(pic->texture->Restore());
    EXPECT_TRUE(log.ContainsSubstring("Texture: cannot read levels/XX/flag.png again: the file is gone")) << "error line";
    EXPECT_TRUE(pic->texture->resident());
    EXPECT_EQ(pic->texture->format(), format);
    EXPECT_EQ(pic->texture->GetAlpha(8, 8), 0);
    EXPECT_EQ(pic->reads, 1) << "tried once, not at every read";
}

TEST(TextureResidency, KeptPicturesStayAndTheBudgetLetsTheRestGo) {
    World world;
    auto& residency = world.Module<TextureResidency>();
    std::vector<std::shared_ptr<Readable>> pics;
    for (int i = 0; i < 5; ++i) {
        pics.push_back(MakeReadable(i));
        residency.Track(pics.back()->texture);
    }
    residency.Track(std::make_shared<Texture>(SIZE, SIZE));  // not tracked: cannot come back
    EXPECT_EQ(residency.TrackedCount(), 5u);
    const size_t one = pics[0]->texture->StoredBytes();
    EXPECT_EQ(residency.ResidentBytes(), 5 * one);

    residency.Keep("levels", {pics[0]->texture, pics[3]->texture});
    EXPECT_FALSE(residency.Release(pics[0]->texture)) << "kept";
    EXPECT_TRUE(pics[0]->texture->resident());
    EXPECT_TRUE(residency.Release(pics[1]->texture));
    EXPECT_FALSE(pics[1]->texture->resident());

    // Within budget nothing goes; over it, unkept pictures go until it fits.
    residency.budgetBytes = one;
    residency.Trim();
    std::vector<bool> resident;
    for (auto& p : pics) resident.push_back(p->texture->resident());
    EXPECT_EQ(resident, (std::vector<bool>{true, false, false, true, true}));
    EXPECT_EQ(residency.ResidentBytes(), 3 * one);

    residency.Keep("levels", {});
    residency.budgetBytes = 0;
    world.StepFrames(TextureResidency::TRIM_EVERY_FRAMES);  // the world trims on its own
    for (auto& p : pics) EXPECT_FALSE(p->texture->resident());
    EXPECT_EQ(residency.ResidentBytes(), 0u);

    // A texture that is gone drops out of the tracking.
    pics.pop_back();
    residency.Trim();
    EXPECT_EQ(residency.TrackedCount(), 4u);
}

namespace {
Camera* MakeCamera() {
    GameObject* g = GameObject::Create("Camera");
    g->transform->SetLocalPosition({0, 0, -10});
    auto* c = g->AddComponent<Camera>();
    c->orthographicSize = 5;
    c->backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
    return c;
}

SpriteRenderer* Cover(const TexturePtr& tex, float x) {
    GameObject* g = GameObject::Create("Sprite");
    g->transform->SetLocalPosition({x, 0, 0});
    g->transform->SetLocalScale({5.0f / SIZE, 10.0f / SIZE, 1});
    return g->AddComponent<SpriteRenderer>(Sprite::Create(tex, Rect(0, 0, SIZE, SIZE), {0.5f, 0.5f}, 1));
}
}  // namespace

// Uploaded, a picture keeps only its GL copy. Released after it was uploaded, it draws the same,
// read again in the draw; a picture on screen in the last frame is not let go, the least recently
// drawn one is.
TEST(TextureResidencyPixels, AReleasedPictureDrawsTheSameAndTheLeastRecentlyDrawnGoesFirst) {
    REQUIRE_GL();
    World world;
    auto& residency = world.Module<TextureResidency>();
    MakeCamera();
    auto shown = MakeReadable(1), hidden = MakeReadable(2);
    residency.Track(shown->texture);
    residency.Track(hidden->texture);
    SpriteRenderer* left = Cover(shown->texture, -2.5f);
    SpriteRenderer* right = Cover(hidden->texture, 2.5f);
    CapturedFrame first = gltest::RenderAndCapture(100, 100);
    ASSERT_FALSE(first.empty());
    // Uploaded, the pictures keep no CPU copy; a CPU reader reads one again.
    const size_t bytes = size_t(SIZE) * SIZE * 4;
    EXPECT_EQ(shown->texture->StoredBytes(), 0u);
    EXPECT_EQ(shown->texture->GLBytes(), bytes);
    EXPECT_TRUE(shown->texture->resident());
    EXPECT_EQ(shown->reads, 0);
    EXPECT_EQ(shown->texture->GetPixel(4, 5), Pixel(4, 5, 1));
    EXPECT_EQ(shown->reads, 1);
    EXPECT_EQ(shown->texture->StoredBytes(), bytes);
    EXPECT_EQ(gltest::RenderAndCapture(100, 100).rgba, first.rgba);
    EXPECT_EQ(shown->reads, 1) << "drawn from GL, not read again";
    shown->reads = 0;

    ASSERT_TRUE(shown->texture->Release());
    ASSERT_TRUE(hidden->texture->Release());
    CapturedFrame again = gltest::RenderAndCapture(100, 100);
    EXPECT_EQ(again.rgba, first.rgba);
    EXPECT_EQ(shown->reads, 1);
    EXPECT_EQ(hidden->reads, 1);

    // Both were drawn in this frame: neither goes, even over the budget.
    residency.budgetBytes = 0;
    residency.Trim();
    EXPECT_TRUE(shown->texture->resident());
    EXPECT_FALSE(residency.Release(shown->texture)) << "on screen";

    // One stops being drawn; two frames later it is the one over the budget.
    right->gameObject->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        world.Step(1.0 / 60.0);
        gltest::RenderAndCapture(100, 100);
    }
    residency.Trim();
    EXPECT_TRUE(shown->texture->resident()) << "still on screen";
    EXPECT_FALSE(hidden->texture->resident());
    (void)left;
}

// A deferred picture knows its size at once and reads its source only when a reader first needs
// its pixels; that first read is no re-read, and once read it releases and reads back as any other.
TEST(TextureResidency, ADeferredPictureReadsItsSourceOnceAtItsFirstReader) {
    struct Reader { const char* name; std::function<void(Texture&)> read; };
    const Reader readers[] = {
        {"GetPixel", [](Texture& t) { (void)t.GetPixel(3, 4); }},
        {"pixels", [](Texture& t) { (void)t.pixels(); }},
        {"IsOpaque", [](Texture& t) { (void)t.IsOpaque(); }},
        {"Restore", [](Texture& t) { EXPECT_TRUE(t.Restore()); }},
    };
    const TexturePtr want = Paint(5, false);
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        int reads = 0;
        TexturePtr t = Texture::Deferred(SIZE, SIZE, [&reads](std::string*) {
            ++reads;
            return Paint(5, false);
        });
        EXPECT_EQ(t->width(), SIZE);
        EXPECT_EQ(t->height(), SIZE);
        EXPECT_FALSE(t->resident());
        EXPECT_EQ(t->StoredBytes(), 0u);
        EXPECT_EQ(reads, 0) << "nothing read before a reader asks";
        const uint64_t restores = Texture::RestoreCount();
        r.read(*t);
        r.read(*t);
        EXPECT_EQ(reads, 1);
        EXPECT_TRUE(t->resident());
        EXPECT_EQ(Texture::RestoreCount(), restores) << "a first read is no read again";
        EXPECT_EQ(t->format(), want->format());
        EXPECT_EQ(t->pixels(), want->pixels());
        ASSERT_TRUE(t->Release());
        EXPECT_EQ(t->GetPixel(3, 4), want->GetPixel(3, 4));
        EXPECT_EQ(reads, 2);
        EXPECT_EQ(Texture::RestoreCount(), restores + 1);
    }
}
