// The scene's art: one texture a picture, read (by the build's worker or at its first reader)
// into exactly what the content store's loader makes of the same file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "game/content/TextureAsset.h"
#include "game/scene/SceneArt.h"

namespace {
TexturePtr DecodeFile(const std::string& key) {
    std::ifstream in(std::filesystem::path(FLAGTRAIL_PACK_DIR) / key, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    TexturePtr t = TextureAsset::Decode(bytes.str(), key, &error);
    EXPECT_TRUE(t) << error;
    return t;
}
}  // namespace

TEST(SceneArt, EachPictureIsOneTextureWithTheLoadersPixelsWhoeverReadsIt) {
    World world("art");
    ContentStore& store = world.Module<ContentStore>();
    store.SetRoot(FLAGTRAIL_PACK_DIR);
    TextureAsset::Register(store);
    // The first names are likely read by the worker before the art goes, the later ones at their
    // first reader: both give what the loader gives.
    const char* names[] = {"backgrounds/Deafult.png", "flag_card", "title_plate", "button_round", "star", "white"};
    std::vector<TexturePtr> textures;
    LogCapture log;
    {
        SceneArt art(store);
        for (const char* n : names) {
            TexturePtr t = art.TextureOf(n);
            ASSERT_TRUE(t) << n;
            EXPECT_EQ(art.TextureOf(n), t) << n << ": asked again, the same texture (sprites batch)";
            textures.push_back(t);
        }
        SpritePtr s = art.SpriteOf(names[0]);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->texture(), textures[0]);
        EXPECT_EQ(art.TextureOf("no_such_picture"), nullptr);
        EXPECT_TRUE(log.ContainsSubstring("Scene art ui/no_such_picture.png is missing"));
    }
    for (size_t i = 0; i < textures.size(); ++i) {
        SCOPED_TRACE(names[i]);
        TexturePtr want = DecodeFile(std::strchr(names[i], '/') ? std::string(names[i]) : std::string("ui/") + names[i] + ".png");
        ASSERT_TRUE(want);
        EXPECT_EQ(textures[i]->width(), want->width());
        EXPECT_EQ(textures[i]->height(), want->height());
        EXPECT_EQ(textures[i]->pixels(), want->pixels());
        EXPECT_EQ(textures[i]->format(), want->format());
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}
