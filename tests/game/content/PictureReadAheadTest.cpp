// Pictures decoded ahead by the workers: a texture asked for later takes the read it was promised,
// and a promise nobody took is let go with the scene's handover.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "game/content/PictureReadAhead.h"
#include "game/content/TextureAsset.h"
#include "tests/engine/content/ContentTestSupport.h"

namespace {
constexpr int W = 6, H = 4;

void WritePicture(const std::string& path, Color c) {
    std::vector<uint8_t> rgba;
    for (int p = 0; p < W * H; ++p)
        for (float v : {c.r, c.g, c.b, c.a}) rgba.push_back(static_cast<uint8_t>(v * 255 + 0.5f));
    ASSERT_TRUE(WritePNG(path, W, H, rgba.data()));
}

// Waits (without a time limit of its own) until the worker has the picture ready.
void WaitForWorker(const PictureReadAhead::ReadPtr& read) {
    while (!PictureReadAhead::Finished(read)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace

TEST(PictureReadAhead, APromisedPictureGoesToTheFirstTextureAskingForItNext) {
    Debug::SetConsoleEnabled(false);
    World world;
    TextureAsset::Register(world.Module<ContentStore>());  // sets up the decoder before the workers use it
    TempPack pack;
    const Color before(1, 0, 0, 1), after(0, 0, 1, 1);
    struct Case {
        const char* what;
        bool handOverFirst;  // the scene is handed over before the texture asks
        PictureReadAhead::Turn turn;
        Color expected;  // the read promised shows the file as it was
    } cases[] = {
        {"asked for next: takes the promised read", false, PictureReadAhead::Turn::Next, before},
        {"asked for in order: reads the file itself", false, PictureReadAhead::Turn::InOrder, after},
        {"a promise nobody took by the handover is gone", true, PictureReadAhead::Turn::Next, after},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = pack.Root() + "/bg" + std::to_string(n++) + ".png";
        WritePicture(path, before);
        PictureReadAhead::ReadPtr promised = PictureReadAhead::Hint("bg", path);
        WaitForWorker(promised);
        WritePicture(path, after);  // what a read from now on sees
        if (c.handOverFirst) PictureReadAhead::HandOver({});
        TexturePtr t = PictureReadAhead::Deferred("bg", path, nullptr, c.turn);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(t->width(), W) << c.what << ": the size comes from the header, before any read";
        EXPECT_EQ(t->GetPixel(1, 1), c.expected) << c.what;
        PictureReadAhead::HandOver({});  // no promise is left for the next case
    }
    EXPECT_EQ(PictureReadAhead::Deferred("none", pack.Root() + "/missing.png"), nullptr) << "no PNG header, no texture";
    Debug::SetConsoleEnabled(true);
}
