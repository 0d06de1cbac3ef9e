// The catalogue keeps every template it loaded, but only the pictures of the current level, the
// next one and a few recent ones: the others are let go and read again from the pack.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentStore.h"
#include "engine/content/LoadContext.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureResidency.h"
#include "game/content/AddressableManager.h"
#include "game/content/PackCatalog.h"
#include "game/content/PictureReadAhead.h"
#include "game/content/TextureAsset.h"
#include "tests/engine/content/ContentTestSupport.h"

namespace {
// Checks which levels' pictures stay in memory as levels are played, and that released or
// read-ahead pictures come out right. SetUp writes a small pack to a temporary folder, with a
// template and two pictures for each level, then reads its catalogue and fills an
// AddressableManager from it. Tests load levels through Play and look at the shared textures
// through Pictures and ResidentLevels. A texture object outlives its pixels, so the tests hold on
// to textures and ask whether they are resident.
constexpr int LEVELS = 8;
// Width and height differ so that a mix-up of the two would show, and both exceed 3 because the
// tests sample pixel (3, 3).
constexpr int W = 12, H = 9;

// Stands in for the level components that show a picture of the pack.
struct Picture : ComponentT<Picture> {
    // Shares the texture instead of owning pixels: the component keeps pointing to the same object
    // while its pixels are released and read again.
    TexturePtr texture;
};

std::string Key(int i) { return "L" + std::to_string(i); }
std::string FlagPath(int i) { return "levels/" + Key(i) + "/flag.png"; }
std::string LinePath(int i) { return "levels/" + Key(i) + "/line0.png"; }
// Gives each level its own red, 20 * i out of 255: 40 for level 2 and 140 for level 7. Whole
// 255ths survive the trip through an 8-bit PNG, so a pixel read back identifies the level it came
// from.
Color FlagColour(int i) { return Color(float(20 * i) / 255, 128.0f / 255, 1, 1); }

class CatalogPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        // Lets the templates below name a "Picture" component. Loading the texture as a dependency
        // of the template is what ties the picture to its level; if it cannot be loaded, the
        // texture stays null.
        ComponentRegistry::Register<Picture>("Picture", [](Picture& p, const nlohmann::json& j, LoadContext& ctx) {
            if (auto* a = ctx.LoadDependency<TextureAsset>(j.at("texture").get<std::string>())) p.texture = a->texture;
        });
        store = &world.Module<ContentStore>();
        store->SetRoot(pack.Root());
        TextureAsset::Register(*store);
        nlohmann::json catalog = {{"version", 1}, {"levelOrders", nlohmann::json::array()}, {"levels", nlohmann::json::object()}};
        nlohmann::json order = {{"name", "only"}, {"levels", nlohmann::json::array()}};
        for (int i = 0; i < LEVELS; ++i) {
            order["levels"].push_back(Key(i));
            catalog["levels"][Key(i)] = {{"countryName", "Country " + std::to_string(i)},
                                         {"template", "levels/" + Key(i) + ".json"},
                                         {"flag", FlagPath(i)}};
            // The flag sits on the root and the line on a child, so a level's pictures have to be
            // gathered from the whole hierarchy and not from the root alone.
            nlohmann::json tpl = {
                {"name", "Country " + std::to_string(i)},
                {"components", {{{"type", "Picture"}, {"texture", FlagPath(i)}}}},
                {"children", {{{"name", "_line0"}, {"components", {{{"type", "Picture"}, {"texture", LinePath(i)}}}}}}}};
            pack.Write("levels/" + Key(i) + ".json", tpl.dump());
            WritePicture(FlagPath(i), FlagColour(i));
            WritePicture(LinePath(i), Color(1, 1, 1, 1));
        }
        catalog["levelOrders"].push_back(order);
        pack.Write("catalog.json", catalog.dump());
        // The local JSON value hides the member of the same name, hence this->. Reading has to
        // wait until the root is set and catalog.json is written, and Fill until the manager
        // exists.
        ASSERT_TRUE(this->catalog.Read(*store));
        this->catalog.Install(*store);
        manager = GameObject::Create("AddressableManager")->AddComponent<AddressableManager>();
        this->catalog.Fill(*manager);
    }
    void TearDown() override {
        // The registration is made outside the fixture's own objects, so it has to be taken back
        // here or it would outlast the test.
        ComponentRegistry::Unregister("Picture");
        Debug::SetConsoleEnabled(true);
    }

    // Fills the whole image with one colour and replaces a file that is already there, which the
    // read-ahead test uses to change a picture behind the loader's back.
    void WritePicture(const std::string& rel, Color c) {
        std::vector<uint8_t> rgba;
        // Adding 0.5 rounds to the nearest byte; a plain cast could turn 128.0f / 255 * 255 into
        // 127 if the product fell just short of 128.
        for (int p = 0; p < W * H; ++p)
            for (float v : {c.r, c.g, c.b, c.a}) rgba.push_back(static_cast<uint8_t>(v * 255 + 0.5f));
        std::filesystem::create_directories((std::filesystem::path(pack.Root()) / rel).parent_path());
        ASSERT_TRUE(WritePNG(pack.Root() + "/" + rel, W, H, rgba.data()));
    }

    // Plays level `index` as the session controller does, and returns its template.
    GameObject* Play(int index) {
        GameObject* got = nullptr;
        manager->LoadLevelOrNext(index, nullptr, [&](Object* o) { got = dynamic_cast<GameObject*>(o); }, nullptr);
        // A template still in memory may be delivered inside the call, and then no frame is
        // stepped. Otherwise three frames are allowed, after which the result is null and the
        // caller's assertion fails.
        for (int i = 0; i < 3 && !got; ++i) world.Step(1.0 / 60.0);
        return got;
    }

    // The tests rely on the order in which the template names its pictures: front() is the flag
    // and back() is the line. A level not loaded yet gives an empty list.
    std::vector<TexturePtr> Pictures(int level) const { return AddressableManager::PicturesOf("levels/" + Key(level) + ".json"); }

    std::set<int> ResidentLevels() const {
        std::set<int> out;
        for (int i = 0; i < LEVELS; ++i) {
            std::vector<TexturePtr> pics = Pictures(i);
            if (pics.empty()) continue;
            bool all = true, none = true;
            // The conditional picks which flag to clear: a resident picture disproves none, a
            // released one disproves all. With at least one picture, both flags end up false
            // exactly when the level is half released.
            for (auto& t : pics) (t->resident() ? none : all) = false;
            EXPECT_TRUE(all || none) << "level " << i << " keeps only some of its pictures";
            if (all) out.insert(i);
        }
        return out;
    }

    World world;
    TempPack pack;
    // Both this and manager point into the world, which the fixture holds by value, so they stay
    // valid through TearDown.
    ContentStore* store = nullptr;
    PackCatalog catalog;
    AddressableManager* manager = nullptr;
    LogCapture log;
};
}  // namespace

TEST_F(CatalogPicturesTest, TheCurrentNextAndRecentLevelsKeepTheirPicturesAndTheOthersLetThemGo) {
    static_assert(AddressableManager::RECENT_LEVELS == 2, "the table below keeps two earlier levels");
    // The rows form one continuous session, so each depends on the plays before it. At the second
    // play of 0 the recent levels are 3 and 2 and the next is 1, giving {0, 1, 2, 3}; playing 4
    // then has 0 and 3 as recent and drops 1 and 2. A next level not loaded so far, such as 1 in
    // the first row, adds nothing.
    struct Step { int play; std::set<int> resident; const char* why; };
    const Step steps[] = {
        {0, {0}, "the first level"},
        {1, {0, 1}, ""},
        {2, {0, 1, 2}, "the current one and two before it"},
        {3, {1, 2, 3}, "level 0 is three levels back: its pictures go"},
        {0, {0, 1, 2, 3}, "a replay of level 0 reads its pictures again; level 1 stays as the next one"},
        {4, {0, 3, 4}, "levels 1 and 2 are neither next nor recent now"},
        {5, {0, 4, 5}, "level 3 goes"},
        {6, {4, 5, 6}, "and level 0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("play " + std::to_string(s.play) + ": " + s.why);
        ASSERT_NE(Play(s.play), nullptr);
        EXPECT_EQ(ResidentLevels(), s.resident);
        // Not being resident must also mean that the memory is gone. Levels not played yet have no
        // pictures and pass without a check.
        for (int i = 0; i < LEVELS; ++i)
            if (!s.resident.count(i))
                for (auto& t : Pictures(i)) EXPECT_EQ(t->StoredBytes(), 0u) << "level " << i;
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(CatalogPicturesTest, AReleasedLevelGetsItsPicturesBackOnReplayFromTheSameTemplateNeverReadAgain) {
    GameObject* first = Play(0);
    ASSERT_NE(first, nullptr);
    auto* flag = first->GetComponent<Picture>();
    ASSERT_NE(flag, nullptr);
    // The test's own reference keeps the texture object alive but must not keep its pixels, which
    // the resident check after level 4 confirms.
    TexturePtr picture = flag->texture;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetPixel(3, 3), FlagColour(0));
    for (int i = 1; i <= 4; ++i) ASSERT_NE(Play(i), nullptr);
    ASSERT_FALSE(picture->resident()) << "level 0's pictures were let go";

    // The template may not be read again: take it off the disk. The pictures must come back.
    int reads = store->ReadCount();
    // Only the template file is removed; the PNGs stay on disk, since the released pixels have to
    // be read from them again.
    pack.Remove("levels/" + Key(0) + ".json");
    bool residentInCallback = false;
    GameObject* again = nullptr;
    // Called directly and not through Play, so no frame is stepped and the callback has to run
    // within the call. Residency is sampled inside it because a check afterwards could not tell
    // whether the pictures came back in time.
    manager->LoadLevelOrNext(0, nullptr, [&](Object* o) {
        again = dynamic_cast<GameObject*>(o);
        residentInCallback = picture->resident();
    }, nullptr);
    EXPECT_EQ(again, first) << "the same template object, at once: it stayed loaded";
    EXPECT_TRUE(residentInCallback) << "its pictures are back before the level starts";
    EXPECT_EQ(store->ReadCount(), reads) << "no template or store entry was read again";
    EXPECT_EQ(first->GetComponent<Picture>()->texture, picture) << "the template still shows the same texture";
    EXPECT_EQ(picture->GetPixel(3, 3), FlagColour(0)) << "with the same pixels";

    // A copy made for play shares the template's texture; drawing or reading a released one
    // (a thumbnail, the map) reads it again by itself.
    GameObject* copy = Instantiate(*first);
    EXPECT_EQ(copy->GetComponent<Picture>()->texture, picture);
    // Moves the window well past level 1: after level 7 the recent ones are 6 and 5.
    for (int i = 5; i <= 7; ++i) ASSERT_EQ(Play(i)->name, "Country " + std::to_string(i));
    TexturePtr line1 = Pictures(1).back();
    ASSERT_FALSE(line1->resident());
    // Counted afresh, because levels 5 to 7 were read from the store since the last count.
    reads = store->ReadCount();
    EXPECT_EQ(line1->GetAlpha(0, 0), 255);
    EXPECT_TRUE(line1->resident());
    EXPECT_EQ(store->ReadCount(), reads) << "read by the texture itself, not through a new store entry";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

namespace {
// Waits (without a time limit of its own) until the worker has every picture ready.
void WaitForWorker(const std::vector<PictureReadAhead::ReadPtr>& reads) {
    for (const auto& r : reads)
        while (!PictureReadAhead::Finished(r)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace

TEST_F(CatalogPicturesTest, ALevelsPicturesAreDecodedAheadAndItsLoadTakesThemInsteadOfTheFiles) {
    auto reads = PictureReadAhead::QueueTemplatePictures(*store, "levels/" + Key(2) + ".json");
    ASSERT_EQ(reads.size(), 2u) << "the flag and the line the template names";
    // The worker must be done before the file is overwritten, or it might decode the new colour
    // and the test would depend on timing.
    WaitForWorker(reads);
    // The file changes under it: the level shows the pixels read ahead, not read again.
    WritePicture(FlagPath(2), FlagColour(7));
    GameObject* level = Play(2);
    ASSERT_NE(level, nullptr);
    TexturePtr flag = level->GetComponent<Picture>()->texture;
    ASSERT_NE(flag, nullptr);
    // Red 40 is the picture read ahead and 140 the one now on disk, so this tells which of the two
    // the load used.
    EXPECT_EQ(flag->GetPixel(3, 3), FlagColour(2));
    EXPECT_EQ(flag->width(), W);
    EXPECT_EQ(PictureReadAhead::TakeByPath(store->root() + "/" + FlagPath(2)), nullptr) << "taken once, by the load";
    EXPECT_TRUE(PictureReadAhead::QueueTemplatePictures(*store, "levels/" + Key(2) + ".json").empty())
        << "a loaded template needs nothing read ahead";

    // A batch nobody took goes when the next one is queued, so it holds no pixels.
    auto stale = PictureReadAhead::QueueTemplatePictures(*store, "levels/" + Key(3) + ".json");
    // Waiting first makes the null below meaningful: the picture was ready to take, so it is
    // missing because the next batch dropped it and not because it was still being decoded.
    WaitForWorker(stale);
    auto next = PictureReadAhead::QueueTemplatePictures(*store, "levels/" + Key(4) + ".json");
    EXPECT_EQ(PictureReadAhead::TakeByPath(store->root() + "/" + FlagPath(3)), nullptr);
    WaitForWorker(next);
    ASSERT_NE(Play(4), nullptr);
    ASSERT_NE(Play(3), nullptr) << "level 3 reads its own files";
    // With its batch dropped, level 3 must still load normally and show its own red of 60.
    EXPECT_EQ(Pictures(3).front()->GetPixel(3, 3), FlagColour(3));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}
