// Sharp flags on the map: a revealed country large on screen draws a half-size copy of its loaded
// picture instead of the atlas, and goes back to the atlas when small, hidden or not yet revealed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/map/world/MapFlagDetail.h"

namespace {
class MapFlagDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(540, 960);
        GameObject* cam = GameObject::Create("MapCamera");
        cam->transform->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        atlas = Texture::Solid(16, 16, Color::White());
        detail = GameObject::Create("FlagDetail")->AddComponent<MapFlagDetail>();
        detail->mapCamera = camera;
        // Stands in for the store of loaded pictures: an unknown key gives null, which means that
        // the picture is not in memory.
        detail->findPicture = [this](const std::string& key) -> TexturePtr {
            auto it = pictures.find(key);
            return it == pictures.end() ? nullptr : it->second;
        };
    }
    void TearDown() override { Debug::SetConsoleEnabled(true); }

    // A country 4 × 3 units at x, showing its flag (from the atlas) when `revealed`.
    MeshRenderer* Country(const std::string& key, float x, bool revealed = true) {
        GameObject* g = GameObject::Create(key);
        g->transform->SetPosition({x, 0, 0});
        auto mesh = Mesh::Create();
        mesh->vertices = {{-2, -1.5f, 0}, {2, -1.5f, 0}, {2, 1.5f, 0}, {-2, 1.5f, 0}};
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        mesh->RecalculateBounds();
        g->AddComponent<MeshFilter>()->mesh = mesh;
        auto* r = g->AddComponent<MeshRenderer>();
        // Every country gets a flag material of its own on the one shared atlas, so a texture
        // swapped for one country leaves the others as they were.
        MaterialPtr flag = Material::Create(atlas);
        // A rectangle unlike the full (0, 0) and (1, 1), so the tests can see both that it is
        // replaced and that it is restored.
        flag->mainTextureOffset = {0.25f, 0.5f};
        flag->mainTextureScale = {0.25f, 0.25f};
        // The flag material is registered below in either case. An unrevealed country differs only
        // in that its renderer holds another material.
        r->SetSharedMaterial(revealed ? flag : Material::Create());
        flags[key] = flag;
        // This path is the key given to findPicture, so it must be built exactly as in Picture, or
        // the country counts as not loaded.
        detail->Add(r, flag, "levels/" + key + "/flag.png");
        return r;
    }
    TexturePtr Picture(const std::string& key) {
        TexturePtr t = Texture::Solid(64, 48, Color(0.2f, 0.4f, 0.8f, 1));
        pictures["levels/" + key + "/flag.png"] = t;
        return t;
    }
    // Compares texture pointers, not pixels: anything other than the atlas counts as sharp. The
    // key must have been added with Country, since at() throws for an unknown one.
    bool Sharp(const std::string& key) const { return flags.at(key)->mainTexture != atlas; }

    World world;
    Camera* camera = nullptr;
    TexturePtr atlas;
    MapFlagDetail* detail = nullptr;
    std::map<std::string, MaterialPtr> flags;
    std::map<std::string, TexturePtr> pictures;
};
}  // namespace

TEST_F(MapFlagDetailTest, LargeOnScreenDrawsTheHalfSizePictureAndSmallGoesBackToTheAtlas) {
    Country("FR", 0);
    Picture("FR");
    camera->orthographicSize = 3;  // 3 units tall of 6: 480 pixels
    detail->Refresh();
    ASSERT_TRUE(Sharp("FR"));
    // The same material object is read again after the zoom out, so this also checks that the swap
    // and the return both happen in place.
    const Material& m = *flags["FR"];
    EXPECT_EQ(m.mainTexture->width(), 32) << "half the picture's size";
    EXPECT_EQ(m.mainTexture->height(), 24);
    EXPECT_EQ(m.mainTextureOffset, Vector2(0, 0)) << "the whole picture over the country";
    EXPECT_EQ(m.mainTextureScale, Vector2(1, 1));
    EXPECT_NEAR(m.mainTexture->GetPixel(5, 5).b, 0.8f, 0.01f);

    camera->orthographicSize = 100;  // 3 units of 200: 14 pixels
    detail->Refresh();
    EXPECT_FALSE(Sharp("FR"));
    EXPECT_EQ(m.mainTextureOffset, Vector2(0.25f, 0.5f)) << "the atlas rect is back";
    EXPECT_EQ(m.mainTextureScale, Vector2(0.25f, 0.25f));
    EXPECT_EQ(detail->sharpCount(), 0);
}

TEST_F(MapFlagDetailTest, OnlyRevealedInViewAndLoadedCountriesAndAtMostEight) {
    // FR meets all the conditions and each of the next three fails just one. At size 3 the view is
    // 3 x 540 / 960 = 1.69 units to either side, while IT begins at x = 98.
    Country("FR", 0);
    Country("ES", 0, false);  // not revealed yet: shows the ground
    Country("IT", 100);       // out of view
    Country("JP", 0);         // picture not in memory
    for (const char* key : {"FR", "ES", "IT"}) Picture(key);
    camera->orthographicSize = 3;
    detail->Refresh();
    EXPECT_TRUE(Sharp("FR"));
    EXPECT_FALSE(Sharp("ES"));
    EXPECT_FALSE(Sharp("IT"));
    EXPECT_FALSE(Sharp("JP")) << "nothing is loaded for the map";

    // With FR this makes 13 countries that are revealed, in view and loaded, more than the limit
    // allows, so the count has to stop at MAX_SHARP.
    for (int i = 0; i < 12; ++i) {
        std::string key = "C" + std::to_string(i);
        Country(key, 0);
        Picture(key);
    }
    detail->Refresh();
    EXPECT_EQ(detail->sharpCount(), MapFlagDetail::MAX_SHARP);
}

// Between the two thresholds a country keeps what it had, so a zoom hovering there does not flicker.
TEST_F(MapFlagDetailTest, HysteresisKeepsTheChoiceBetweenItsThresholds) {
    Country("FR", 0);
    Picture("FR");
    // Turns a wanted height in pixels into a camera size. The view is twice the size tall on 960
    // pixels, so 480 pixels need 3 x 960 / 960 = 3.
    auto sizeFor = [](float pixels) { return 3 * 960 / (2 * pixels); };  // country 3 units tall
    // The middle of the band between the two thresholds, where the size alone does not decide
    // which texture is drawn.
    float between = MapFlagDetail::ATLAS_PIXELS * (MapFlagDetail::ATLAS_BELOW + MapFlagDetail::SHARP_FROM) / 2;
    camera->orthographicSize = sizeFor(between);
    detail->Refresh();
    EXPECT_FALSE(Sharp("FR")) << "not yet large enough to swap";
    camera->orthographicSize = sizeFor(MapFlagDetail::ATLAS_PIXELS * MapFlagDetail::SHARP_FROM * 1.05f);
    detail->Refresh();
    EXPECT_TRUE(Sharp("FR"));
    // The same size as in the first refresh now gives the opposite answer, because the country
    // comes from the sharp side.
    camera->orthographicSize = sizeFor(between);
    detail->Refresh();
    EXPECT_TRUE(Sharp("FR")) << "stays sharp until it is small again";
}
