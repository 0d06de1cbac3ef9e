/*
 * Checks how the content store turns keys into assets: when callbacks run, what is cached or
 * shared, and how failures are reported. LoadAsync on a key not yet loaded finishes during a later
 * world.Step, so the cases step the world and then look at what the callback recorded; LoadNow
 * answers inside the call. The fixture gives each case its own world, store and pack folder. The
 * console switch, the wait-for-files predicate and the resource search paths are set through
 * static calls rather than on the fixture's store, so whoever changes one puts it back before the
 * case ends.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentStore.h"
#include "engine/content/LoadContext.h"
#include "engine/content/PrefabReader.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/content/ContentTestSupport.h"

namespace {
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several cases provoke errors on purpose; the console is muted while the log capture
        // still counts them.
        Debug::SetConsoleEnabled(false);
        store = &world.Module<ContentStore>();
        store->SetRoot(pack.Root());
        pack.Write("texts/hello.txt", "hello");
        pack.Write("levels/Peru.prefab.json", R"({ "name": "Peru", "children": [ { "name": "Red" } ] })");
    }
    void TearDown() override { Debug::SetConsoleEnabled(true); }

    // Members are destroyed in reverse order, so the world, declared first, outlives the pack and
    // the log capture. The store pointer is only borrowed from the world's module.
    World world;
    TempPack pack;
    ContentStore* store = nullptr;
    LogCapture log;
};

// Asks for an asset from its Update in one chosen frame.
struct Requester : ComponentT<Requester> {
    int askInFrame = 0;
    std::string key;
    std::vector<int>* completedIn = nullptr;
    void Update() override {
        // Testing for equality makes the request happen once, however many frames are stepped.
        if (Time::frameCount != askInFrame) return;
        // The callback runs in a later frame, so it captures a copy of the vector pointer and does
        // not depend on this component still being alive.
        auto* out = completedIn;
        ContentStore::Current()->LoadAsync(key, [out](Object*) { out->push_back(Time::frameCount); });
    }
};
}  // namespace

TEST_F(StoreTest, ACompletionComesInTheFrameAfterTheRequest) {
    std::vector<int> frames;
    Object* got = nullptr;
    store->LoadAsync("texts/hello.txt", [&](Object* o) {
        got = o;
        frames.push_back(Time::frameCount);
    });
    EXPECT_EQ(store->State("texts/hello.txt"), LoadState::Loading);
    EXPECT_TRUE(frames.empty());
    world.Step(Time::STEP);
    ASSERT_EQ(frames, std::vector<int>{1});
    auto* text = dynamic_cast<TextAsset*>(got);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello");
    EXPECT_EQ(text->name, "hello");
    // Further steps would expose a callback that stays queued after it has run.
    world.StepFrames(3);
    EXPECT_EQ(frames.size(), 1u) << "called once";

    // Asked during frame 5 (in an Update, before the store's own update): completes in frame 6.
    std::vector<int> fromUpdate;
    auto* r = GameObject::Create("R")->AddComponent<Requester>();
    // One step and then three have used frames 1 to 4, so the next five are 5 to 9 and the request
    // falls in the second of them.
    r->askInFrame = 6;
    r->key = "levels/Peru.prefab.json";
    r->completedIn = &fromUpdate;
    world.StepFrames(5);  // frames 5..9; the Update asks in frame 6
    EXPECT_EQ(fromUpdate, std::vector<int>{7});
}

TEST_F(StoreTest, AnAssetAlreadyLoadedCompletesAtOnceUnlessAskedToWait) {
    Object* first = nullptr;
    store->LoadAsync("texts/hello.txt", [&](Object* o) { first = o; });
    world.Step(Time::STEP);
    ASSERT_NE(first, nullptr);

    Object* second = nullptr;
    store->LoadAsync("texts/hello.txt", [&](Object* o) { second = o; });
    EXPECT_EQ(second, first) << "called before LoadAsync returned, same asset";

    Object* deferred = nullptr;
    store->LoadAsync("texts/hello.txt", [&](Object* o) { deferred = o; }, ContentLoadOptions().Deferred());
    // Even with the asset in the cache, a deferred request leaves its callback for the next step,
    // so the caller can finish its own setup first.
    EXPECT_EQ(deferred, nullptr);
    world.Step(Time::STEP);
    EXPECT_EQ(deferred, first);
}

TEST_F(StoreTest, RequestsForOneKeyInFlightShareOneLoadAndCompleteInRequestOrder) {
    int reads = 0;
    // Takes over prefab loading just to count file reads; parsing still goes to PrefabReader. When
    // the read fails, out stays null and the error text has been left to ReadBytes.
    store->RegisterLoader(".prefab.json", [&reads](AssetSource& src, LoadContext& ctx, std::string* error) {
        ++reads;
        std::string_view bytes;
        std::unique_ptr<Object> out;
        if (src.ReadBytes(bytes, error)) out = PrefabReader::Parse(bytes, ctx, error);
        return out;
    });
    std::vector<std::pair<int, Object*>> calls;
    // The index is captured by value because the callbacks run after the loop has ended; a
    // reference would dangle.
    for (int i = 0; i < 3; ++i) store->LoadAsync("levels/Peru", [&, i](Object* o) { calls.push_back({i, o}); });
    world.Step(Time::STEP);
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(calls.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].first, i);
        EXPECT_EQ(calls[i].second, calls[0].second);
    }
    auto* peru = dynamic_cast<GameObject*>(calls[0].second);
    ASSERT_NE(peru, nullptr) << "'levels/Peru' found as levels/Peru.prefab.json";
    EXPECT_EQ(peru->name, "Peru");
    EXPECT_TRUE(peru->IsTemplate());
}

TEST_F(StoreTest, LoadByReferenceHoldsTheLoadFromTheFirstRequestOn) {
    auto ref = ContentReference::FromJson(nlohmann::json::parse(R"({ "key": "levels/Peru.prefab.json", "subObjectName": "Peru" })"));
    EXPECT_EQ(ref.key, "levels/Peru.prefab.json");
    EXPECT_EQ(ref.subObjectName, "Peru");
    // A reference may be written as an object or as a bare key string; other JSON, such as the
    // number below, gives a reference whose key is not valid.
    EXPECT_EQ(ContentReference::FromJson(nlohmann::json("texts/hello.txt")).key, "texts/hello.txt");
    EXPECT_FALSE(ContentReference::FromJson(nlohmann::json(3)).RuntimeKeyIsValid());

    EXPECT_FALSE(store->HoldsLoad(ref));
    Object* got = nullptr;
    store->LoadAsync(ref, [&](Object* o) { got = o; });
    // Holding starts with the request, not with its completion, so HoldsLoad can be true while
    // AssetOf still returns null.
    EXPECT_TRUE(store->HoldsLoad(ref));
    EXPECT_EQ(store->AssetOf(ref), nullptr) << "not loaded yet";
    world.Step(Time::STEP);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(store->AssetOf(ref), got);

    // An address key reaches the same asset and the same cache entry.
    store->RegisterAddress("Peru", "levels/Peru.prefab.json");
    Object* byAddress = nullptr;
    store->LoadAsync("Peru", [&](Object* o) { byAddress = o; });
    // No step is needed: the address resolves to a key already loaded, so the callback ran inside
    // LoadAsync.
    EXPECT_EQ(byAddress, got);
}

TEST_F(StoreTest, AFailedLoadMakesNoCallbackLogsAndIsTriedAgainLater) {
    int called = 0;
    store->LoadAsync("levels/Chile", [&](Object*) { ++called; });
    world.StepFrames(2);
    // Failure is not passed on as a null object; a caller that needs to know has to ask State.
    EXPECT_EQ(called, 0);
    EXPECT_EQ(store->State("levels/Chile"), LoadState::Failed);
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_NE(log.Lines()[0].text.find("levels/Chile"), std::string::npos) << log.Lines()[0].text;

    pack.Write("levels/Chile.prefab.json", R"({ "name": "Chile" })");
    // The earlier failure is not cached for good: a new request looks for the file again. The
    // callback adds 1 only if the object is there and has the right name.
    store->LoadAsync("levels/Chile", [&](Object* o) { called += o && o->name == "Chile"; });
    world.Step(Time::STEP);
    EXPECT_EQ(called, 1);
}

// A pack still arriving (the web build's background download): loads of files not there yet wait
// for them without an error, present files and resources load as usual, and once the pack is
// whole a missing file fails as it always did.
TEST_F(StoreTest, LoadsOfFilesStillArrivingWaitUntilThePackIsComplete) {
    bool complete = false;
    // The predicate refers to a local variable, so it must be cleared before this case returns.
    ContentStore::WaitForFilesUntil([&] { return complete; });
    std::vector<std::string> got;
    auto note = [&](Object* o) { got.push_back(o ? o->name : "null"); };
    store->LoadAsync("levels/Chile", note);
    store->LoadAsync("levels/Peru", note);
    store->LoadAsync("levels/Chad", note);
    world.StepFrames(3);
    // Chile was asked for first, yet Peru completes: a load that waits for its file does not hold
    // up those behind it.
    EXPECT_EQ(got, std::vector<std::string>{"Peru"});
    EXPECT_EQ(store->State("levels/Chile"), LoadState::Loading);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

    pack.Write("levels/Chile.prefab.json", R"({ "name": "Chile" })");
    world.Step(Time::STEP);
    EXPECT_EQ(got, (std::vector<std::string>{"Peru", "Chile"}));

    complete = true;  // Chad never came: now it fails, logged once
    world.Step(Time::STEP);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(store->State("levels/Chad"), LoadState::Failed);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    ContentStore::WaitForFilesUntil({});
}

TEST_F(StoreTest, KeysOutsideThePackFolderAreRefused) {
    TempPack outside;
    outside.Write("secret.txt", "no");
    // Climbs out of the pack into the other temporary folder, which works as a route when both
    // share a parent directory.
    std::string rel = "../" + std::filesystem::path(outside.Root()).filename().string() + "/secret.txt";
    for (const std::string& key : {rel, outside.Root() + "/secret.txt", std::string()}) {
        std::string error;
        EXPECT_EQ(store->LoadNow(key, &error), nullptr) << key;
        // A null result alone would also fit a file that was not found, so the message is checked
        // to show that the path itself was refused.
        EXPECT_NE(error.find("not a path inside the content folder"), std::string::npos) << error;
    }
}

TEST_F(StoreTest, ACallbackWhoseOwnerDiedIsDropped) {
    auto* owner = GameObject::Create("Owner");
    int called = 0;
    store->LoadAsync("texts/hello.txt", [&](Object*) { ++called; }, ContentLoadOptions().WithOwner(owner));
    // The weights tell the outcomes apart: 10 means only the living owner was called, 11 both, 1
    // only the destroyed one.
    store->LoadAsync("texts/hello.txt", [&](Object*) { called += 10; }, ContentLoadOptions().WithOwner(GameObject::Create("Other")));
    DestroyImmediate(owner);
    world.StepFrames(2);
    EXPECT_EQ(called, 10);
}

TEST_F(StoreTest, ARegisteredLoaderMakesItsOwnAssetsAndSeesTheFile) {
    struct Picture : Object {
        std::string from;
        size_t bytes = 0;
    };
    // Registered in capitals but used for .png files, so the extension is matched without regard
    // to case. A loader reports failure by filling in the error and returning null.
    store->RegisterLoader(".PNG", [](AssetSource& src, LoadContext&, std::string* error) -> std::unique_ptr<Object> {
        std::string_view data;
        if (!src.ReadBytes(data, error)) return nullptr;
        // On fewer than four bytes substr just gives a shorter view, so a truncated file fails the
        // comparison instead of throwing.
        if (data.substr(0, 4) != "\x89PNG") {
            *error = src.path + ": not a PNG";
            return nullptr;
        }
        auto p = std::make_unique<Picture>();
        p->from = src.path;
        p->bytes = data.size();
        return p;
    });
    pack.Write("flags/pe.png", std::string("\x89PNG\r\n", 6));
    pack.Write("flags/bad.png", "GIF89a");
    auto* pic = store->LoadNow<Picture>("flags/pe");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->bytes, 6u);
    // The loader never sets a name; the store takes it from the file name without its extension.
    EXPECT_EQ(pic->name, "pe");
    EXPECT_EQ(pic->from, pack.Root() + "/flags/pe.png");
    std::string error;
    EXPECT_EQ(store->LoadNow("flags/bad.png", &error), nullptr);
    EXPECT_NE(error.find("not a PNG"), std::string::npos);
}

TEST_F(StoreTest, BuiltInResourcesLoadByNameFromTheProgramAndFromSearchPaths) {
    auto* names = Resources::Load<TextAsset>("NamesList");
    ASSERT_NE(names, nullptr);
    auto j = nlohmann::json::parse(names->text);
    EXPECT_GE(j.at("names").size(), 200u);
    EXPECT_EQ(Resources::Load("NamesList"), names) << "loaded once";

    TempPack extra;
    extra.Write("Spark.prefab.json", R"({ "name": "Spark", "children": [ { "name": "Glow" } ] })");
    extra.Write("NamesList.json", R"({ "names": ["Only"] })");
    Resources::AddSearchPath(extra.Root());
    auto* spark = Resources::Load<GameObject>("Spark");
    std::string text;
    // NamesList was already loaded above with its long list, yet ReadText returns the new file's
    // text, so it does not answer from that loaded asset.
    EXPECT_TRUE(Resources::ReadText("NamesList", text));
    // Removed before the assertion below, which could leave the test early and keep the path
    // registered for later cases.
    Resources::RemoveSearchPath(extra.Root());
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->IsTemplate());
    EXPECT_EQ(spark->Children().size(), 1u);
    EXPECT_EQ(text, R"({ "names": ["Only"] })") << "a search path comes before the built-in files";

    log.Clear();
    EXPECT_EQ(Resources::Load("NoSuchThing"), nullptr);
    EXPECT_EQ(Resources::Load("../NamesList"), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    EXPECT_TRUE(log.ContainsSubstring("NoSuchThing"));

    Object* async = nullptr;
    store->LoadAsync("res:NamesList", [&](Object* o) { async = o; });
    EXPECT_EQ(async, names) << "resources go through the same store";
}
