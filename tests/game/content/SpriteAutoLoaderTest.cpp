/*
 * Checks on a stepped world how a SpriteAutoLoader fills the sprite of the SpriteRenderer and the
 * Image on its own object. Each test registers the texture type with the store, builds the object
 * while it is inactive, sets the asset and only then activates it. The load ends in a later frame,
 * so its result is read after Step.
 */
#include <filesystem>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "game/content/SpriteAutoLoader.h"
#include "game/content/TextureAsset.h"
#include "tests/game/content/CatalogFixture.h"

TEST_F(CatalogTest, SpriteAutoLoaderPutsOneNewWholeTextureSpriteOnBothTargetsAndReusesTheTexture) {
    TextureAsset::Register(*store);
    // Four bytes per pixel: 8 * 6 * 4 = 192. Width and height differ, so a swap of the two would
    // show in the rect.
    std::vector<uint8_t> rgba(8 * 6 * 4, 200);
    std::filesystem::create_directories(pack.Root() + "/pics");
    ASSERT_TRUE(WritePNG(pack.Root() + "/pics/badge.png", 8, 6, rgba.data()));

    GameObject* g = GameObject::Create("Badge");
    // Activation starts the load, so the object stays inactive until its components and the asset
    // are in place.
    g->SetActive(false);
    g->AddComponent<AddresableProperty>();
    auto* renderer = g->AddComponent<SpriteRenderer>();
    auto* image = g->AddComponent<Image>();
    auto* loader = g->AddComponent<SpriteAutoLoader>();
    loader->asset = {"pics/badge.png", "badge"};
    g->SetActive(true);
    EXPECT_EQ(renderer->sprite, nullptr) << "the texture arrives in a later frame";
    Step();
    ASSERT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(image->sprite, renderer->sprite);
    SpritePtr first = renderer->sprite;
    EXPECT_EQ(first->texture()->width(), 8);
    EXPECT_EQ(first->rect().width, 8);
    EXPECT_EQ(first->rect().height, 6);
    EXPECT_EQ(first->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(first->pixelsPerUnit(), Sprite::DEFAULT_PIXELS_PER_UNIT);

    // No Step follows this toggle: with the texture already loaded, the new sprite must be there
    // at once.
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(store->PendingCount(), 0u) << "no second load";
    ASSERT_NE(renderer->sprite, nullptr);
    EXPECT_NE(renderer->sprite, first) << "a new sprite";
    EXPECT_EQ(renderer->sprite->texture(), first->texture()) << "from the same texture";
    EXPECT_EQ(image->sprite, renderer->sprite);

    loader->Hide();
    EXPECT_EQ(renderer->sprite, nullptr);
    EXPECT_EQ(image->sprite, nullptr);
    // Show fills the image again within the same frame, like the reactivation above.
    loader->Show();
    EXPECT_NE(image->sprite, nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(CatalogTest, SpriteAutoLoaderWithOnlyAnImageAndAMissingPictureReportsTheLoad) {
    TextureAsset::Register(*store);
    GameObject* g = GameObject::Create("Badge");
    g->SetActive(false);
    g->AddComponent<AddresableProperty>();
    auto* image = g->AddComponent<Image>();
    auto* loader = g->AddComponent<SpriteAutoLoader>();
    loader->asset = {"pics/none.png", "none"};
    g->SetActive(true);
    Step(2);
    EXPECT_EQ(image->sprite, nullptr);
    // The message names the second field of the asset, "none", not its path.
    EXPECT_TRUE(log.Contains("Fail to load reference of none"));
}
