/*
 * Checks how levels are chosen and loaded: by index in the active list, by name, by reference, a
 * whole list at a time, and with a fallback when a template is damaged. Most tests follow one
 * pattern: start a load, check that nothing has come back yet, step the world, then compare the
 * callbacks, the task and the log. Files are removed or damaged in between to tell a cached asset
 * from a new read. The last parts cover catalogue parsing, the choice of pack directory, the built
 * pack when there is one, and index wrapping.
 */
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "engine/content/TextAsset.h"
#include "engine/core/Time.h"
#include "game/content/PackLocation.h"
#include "tests/game/content/CatalogFixture.h"

namespace {
// Turns a null result into visible text, so a callback that received null shows up in a comparison
// instead of crashing.
std::string NameOf(Object* o) { return o ? o->name : "<null>"; }
}  // namespace

// The index is the order type modulo the number of lists, kept non-negative: 3 with two lists
// gives 1, 7 with one list gives 0. For -1 with two lists C++ `%` yields -1, so it has to be
// lifted to 1.
TEST_F(CatalogTest, TheRemoteOrderTypePicksTheLevelListModuloTheListsAtEveryUse) {
    ASSERT_EQ(manager->levelProperties.size(), 2u);
    // Must come before `remote` is created, since it checks the choice made with no configuration
    // present.
    EXPECT_EQ(manager->levelProperty(), manager->levelProperties[0]) << "no remote configuration yet: list 0";

    struct Case { int orderType; int lists; int wantList; } cases[] = {
        {0, 2, 0}, {1, 2, 1}, {2, 2, 0}, {3, 2, 1}, {3, 1, 0}, {7, 1, 0}, {-1, 2, 1}};
    // Keeps both pointers, because the loop overwrites `levelProperties` and shortens it to one
    // list in some cases.
    AddresableProperty* all[2] = {manager->levelProperties[0], manager->levelProperties[1]};
    FakeRemoteConfig remote;
    for (auto [orderType, lists, wantList] : cases) {
        manager->levelProperties.assign(all, all + lists);
        remote.values.LEVEL_ORDER_TYPE = orderType;
        EXPECT_EQ(manager->levelProperty(), all[wantList]) << "order type " << orderType << ", " << lists << " lists";
        EXPECT_EQ(manager->LevelCount(), all[wantList]->refCount());
    }

    // A new remote value applies to the next load: index 0 of list 1 is Gamma, of list 0 Alpha.
    manager->levelProperties.assign(all, all + 2);
    std::vector<std::string> got;
    // The list is picked when `LoadLevel` is called and not when the load completes. The value
    // changes to 0 before any frame runs, yet the first request still delivers Gamma.
    remote.values.LEVEL_ORDER_TYPE = 1;
    manager->LoadLevel(0, [&](Object* o) { got.push_back(NameOf(o)); });
    remote.values.LEVEL_ORDER_TYPE = 0;
    manager->LoadLevel(0, [&](Object* o) { got.push_back(NameOf(o)); });
    Step();
    EXPECT_EQ(got, (std::vector<std::string>{"Gamma", "Alpha"}));
    EXPECT_EQ(manager->LevelCount(), 3);
}

TEST_F(CatalogTest, ALevelCompletesInALaterFrameThenAtOnceFromTheCacheWithoutReadingAgain) {
    Object* first = nullptr;
    int calls = 0;
    // Callbacks here capture locals by reference, so each load must have finished or failed before
    // those locals go out of scope.
    manager->LoadLevel(1, [&](Object* o) {
        first = o;
        ++calls;
    });
    EXPECT_EQ(calls, 0) << "a first load never completes inside the call";
    Step();
    ASSERT_EQ(calls, 1);
    // The cast gives null for anything that isn't a `GameObject`, such as a text asset, and so
    // checks the kind of asset as well as its presence.
    auto* level = dynamic_cast<GameObject*>(first);
    ASSERT_NE(level, nullptr) << "templates load as prefabs, not text";
    EXPECT_EQ(level->name, "Beta");
    EXPECT_TRUE(level->IsTemplate());
    ASSERT_EQ(level->Children().size(), 1u);

    // Gone from disk: a second request can only be served from memory.
    pack.Remove("levels/BB.json");
    Object* second = nullptr;
    manager->LoadLevel(1, [&](Object* o) { second = o; });
    EXPECT_EQ(second, first) << "the same template object, before LoadLevel returned";
    EXPECT_EQ(store->PendingCount(), 0u) << "no second load started";
    // Extra frames give a hidden second read time to fail on the removed file, which would then
    // show as an error.
    Step(3);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// The list has three levels, so -1 and 3 are the nearest indices outside it on either side. The
// task is finished even though no callback runs, so a caller that waits on it doesn't hang.
TEST_F(CatalogTest, ALevelIndexOutsideTheListLogsItAndNeverCallsBack) {
    for (int index : {-1, 3, 100}) {
        bool called = false;
        LoadTask task = manager->LoadLevel(index, [&](Object*) { called = true; });
        Step(2);
        EXPECT_FALSE(called) << index;
        EXPECT_TRUE(task.IsDone());
        EXPECT_TRUE(log.Contains("invalid index " + std::to_string(index))) << index;
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
    EXPECT_EQ(store->State("levels/AA.json"), LoadState::None) << "nothing was loaded for a bad index";
}

// Callers get no callback on failure. They learn of it from the task, which is done with a null
// result, and from the log.
TEST_F(CatalogTest, AFailedReferenceLoadLogsItsNameAndCauseMakesNoCallbackAndIsTriedAgainLater) {
    pack.Remove("levels/CC.json");
    int calls = 0;
    LoadTask task = manager->LoadLevel(2, [&](Object*) { ++calls; });
    Step(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(task.Result(), nullptr);
    auto lines = log.Lines();
    // The name comes first and the cause second. The count is asserted before indexing, since
    // reading past the end of the vector would be undefined.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "Fail to load reference of CC");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    // Looks only for the path, so the wording of the cause is free to change.
    EXPECT_NE(lines[1].text.find("levels/CC.json"), std::string::npos) << "the cause: " << lines[1].text;

    // The failed reference holds no asset: a later request loads again rather than handing the
    // caller a null template.
    WriteTemplate("CC", "Gamma");
    Object* got = nullptr;
    manager->LoadLevel(2, [&](Object* o) { got = o; ++calls; });
    // Still zero right after the call: the retry is a new load that needs a frame, not an answer
    // from the cache.
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(NameOf(got), "Gamma");
}

// A template answers to two names, its catalogue key and its country, so "ZZ" and "Zulu" both
// deliver Zulu. Loading by index differs in that a cached level comes back inside the call.
TEST_F(CatalogTest, ByNameFindsAnyTemplateByItsAddressKeyAndEveryCallIsANewLoad) {
    std::vector<std::string> got;
    manager->LoadLevel("ZZ", [&](Object* o) { got.push_back(NameOf(o)); });
    manager->LoadLevel("Zulu", [&](Object* o) { got.push_back(NameOf(o)); });
    EXPECT_TRUE(got.empty());
    Step();
    EXPECT_EQ(got, (std::vector<std::string>{"Zulu", "Zulu"})) << "ZZ is in no level list";

    // Loaded now, yet a load by key still completes in a later frame, with the kept object.
    Object* a = store->Find("ZZ");
    Object* b = nullptr;
    manager->LoadLevel("ZZ", [&](Object* o) { b = o; });
    EXPECT_EQ(b, nullptr);
    Step();
    EXPECT_EQ(b, a);

    bool called = false;
    manager->LoadLevel("Nowhere", [&](Object*) { called = true; });
    Step(2);
    EXPECT_FALSE(called);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    // The by-name load reports failure in one line that ends after "reference ", without the
    // requested name.
    EXPECT_EQ(lines[0].text, "Fail to load reference ");
}

// Three requests for one reference are made before any frame runs: two with callbacks and one as a
// task. One `Step` completes them all with the same object.
TEST_F(CatalogTest, ReferencesInFlightAreSharedAndNeverAnsweredWithAnEmptyAsset) {
    AddresableProperty* list = manager->levelProperties[0];
    ContentReference ref{"levels/AA.json", "AA"};
    std::vector<Object*> got;
    list->LoadAsset(ref, [&](Object* o) { got.push_back(o); }, -1);
    EXPECT_TRUE(store->HoldsLoad(ref));
    list->LoadAsset(ref, [&](Object* o) { got.push_back(o); }, -1);
    LoadTask viaTask = list->LoadAssetAsync(ref);
    // A reference can be held by the store while its asset is still null. Taking "held" for
    // "loaded" would hand that null to the second and third callers.
    EXPECT_TRUE(got.empty()) << "held but not loaded: nothing to hand out yet";
    EXPECT_FALSE(viaTask.IsDone());
    Step();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    ASSERT_TRUE(viaTask.IsDone());
    EXPECT_EQ(viaTask.Result(), got[0]);

    // Once loaded, the task form is done at once too.
    LoadTask again = list->LoadAssetAsync(ref);
    EXPECT_TRUE(again.IsDone());
    EXPECT_EQ(again.Result(), got[0]);

    // The task form reports a failure with the name only.
    LoadTask missing = list->LoadAssetAsync({"levels/QQ.json", "QQ"});
    Step();
    EXPECT_TRUE(missing.IsDone());
    EXPECT_EQ(missing.Result(), nullptr);
    // Exactly one line, where a failed `LoadLevel` by index writes a second one with the cause.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Fail to load reference of QQ"});
}

// With BB removed, the walk must report it, go on to CC and still end as ready. So `ready` means
// that each entry was tried, not that each one loaded.
TEST_F(CatalogTest, LoadAllRefLoadsOneEntryAtATimeInListOrderThenIsReady) {
    AddresableProperty* list = manager->levelProperties[0];
    pack.Remove("levels/BB.json");
    bool done = false;
    std::vector<std::string> completed;
    list->LoadAllRef([&] { done = true; });
    // The checks run before each step, so they see the state between frames: at most one load
    // pending and `ready` still false. The limit of ten keeps a stuck walk from looping for ever.
    for (int frame = 0; frame < 10 && !done; ++frame) {
        EXPECT_LE(store->PendingCount(), 1u) << "frame " << frame;
        EXPECT_FALSE(list->ready);
        Step();
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(list->ready);
    EXPECT_NE(store->Find("levels/AA.json"), nullptr);
    EXPECT_NE(store->Find("levels/CC.json"), nullptr) << "a failure does not stop the walk";
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Fail to load reference of "});

    // No `Step` follows this call, so the callback must run inside `LoadAllRef`. Code that passes
    // a callback has to be ready for that.
    AddresableProperty* empty = manager->customObjectProperty;
    bool emptyDone = false;
    empty->LoadAllRef([&] { emptyDone = true; });
    EXPECT_TRUE(emptyDone) << "an empty list is ready at once";
    EXPECT_TRUE(empty->ready);
}

TEST_F(CatalogTest, TheCatalogueKeepsOneInstanceAcrossScenes) {
    EXPECT_EQ(AddressableManager::Instance, manager);
    EXPECT_EQ(manager->gameObject->scene(), &world.PersistentScene());
    GameObject* second = GameObject::Create("AddressableManager (2)");
    second->AddComponent<AddressableManager>();
    // The handle reads as false once its object is destroyed, which the plain pointer `second`
    // couldn't show without being left dangling.
    Handle<GameObject> secondHandle(second);
    Step();
    EXPECT_EQ(AddressableManager::Instance, manager);
    EXPECT_FALSE(secondHandle) << "the newer copy destroys its object";
    EXPECT_EQ(manager->CustomObjectCount(), 0);
}

// A catalogue must be a JSON object with at least one level order. Within an accepted one, bad
// entries are dropped singly: of "AA", "XX" and 3, only AA remains.
TEST(PackCatalogParse, DamagedCataloguesAreRefusedAndUnknownLevelsLeftOut) {
    Debug::SetConsoleEnabled(false);
    LogCapture log;
    struct Case { const char* text; bool ok; } cases[] = {
        {"not json", false},
        {"[1, 2]", false},
        {R"({"levels": {}})", false},
        {R"({"levels": {}, "levelOrders": []})", false},
        {R"({"levels": {"AA": {"template": "levels/AA.json"}}, "levelOrders": [{"name": "o", "levels": ["AA", "XX", 3]}]})", true},
    };
    for (auto [text, ok] : cases) {
        // A new catalogue for each case, so nothing parsed earlier can carry over into the next
        // result.
        PackCatalog c;
        std::string error;
        EXPECT_EQ(c.Parse(text, &error), ok) << text;
        if (!ok) {
            EXPECT_FALSE(error.empty()) << text;
        } else {
            ASSERT_EQ(c.levelOrders.size(), 1u);
            EXPECT_EQ(c.levelOrders[0].keys, std::vector<std::string>{"AA"});
            EXPECT_EQ(c.levels.at("AA").countryName, "AA") << "no country name: the key";
        }
    }
    EXPECT_EQ(log.Count("PackCatalog: order o names an unknown level \"XX\"; left out"), 1);
    Debug::SetConsoleEnabled(true);
}

TEST(PackLocationResolve, TheCommandLineWinsThenTheEnvironmentThenTheBuildsPack) {
    const char* saved = std::getenv(PackLocation::ENV);
    // Copied at once, because later `setenv` and `unsetenv` calls may invalidate the pointer from
    // `getenv`. At the end `saved` is only tested for null, and the copy supplies the value to
    // restore.
    std::string keep = saved ? saved : "";
    ::unsetenv(PackLocation::ENV);
    EXPECT_EQ(PackLocation::Resolve("/opt/pack"), "/opt/pack");
    EXPECT_EQ(PackLocation::Resolve(), PackLocation::BuildDefault());
    EXPECT_TRUE(std::filesystem::path(PackLocation::BuildDefault()).is_absolute());
    ::setenv(PackLocation::ENV, "/tmp/other-pack", 1);
    EXPECT_EQ(PackLocation::Resolve(), "/tmp/other-pack");
    EXPECT_EQ(PackLocation::Resolve("/opt/pack"), "/opt/pack");
    if (saved) ::setenv(PackLocation::ENV, keep.c_str(), 1);
    else ::unsetenv(PackLocation::ENV);
}

// The real pack, when this build has made it: every list entry loads as a template named after
// its country, and the orders are the catalogue's.
TEST(PackCatalogReal, TheBuiltPackLoadsThroughTheCatalogue) {
    std::string dir = PackLocation::Resolve();
    // Skips before the console is switched off or a world is made, so there is nothing to undo.
    if (!std::filesystem::exists(std::filesystem::path(dir) / "catalog.json")) GTEST_SKIP() << "no pack in " << dir;
    Debug::SetConsoleEnabled(false);
    World world;
    ContentStore& store = world.Module<ContentStore>();
    store.SetRoot(dir);
    PackCatalog catalog;
    ASSERT_TRUE(catalog.Read(store));
    catalog.Install(store);
    ASSERT_GE(catalog.levelOrders.size(), 2u);
    GameObject* g = GameObject::Create("AddressableManager");
    auto* manager = g->AddComponent<AddressableManager>();
    catalog.Fill(*manager);
    // No remote configuration exists here, so the active list is list 0, which matches the first
    // level order.
    EXPECT_EQ(manager->LevelCount(), static_cast<int>(catalog.levelOrders[0].keys.size()));
    std::vector<std::string> names;
    // Takes the first, second and last levels. All three requests are made before the single step,
    // and the size check below confirms that each of them called back.
    for (int i : {0, 1, manager->LevelCount() - 1})
        manager->LoadLevel(i, [&](Object* o) { names.push_back(o ? o->name : ""); });
    world.Step(1.0 / 60.0);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], catalog.levels.at(catalog.levelOrders[0].keys[0]).countryName);
    EXPECT_EQ(names[2], catalog.levels.at(catalog.levelOrders[0].keys.back()).countryName);
    Debug::SetConsoleEnabled(true);
}

namespace {
// One row of the table below. An empty `played` also sets the expected counts: no call with a
// level and one call to the callback for none.
struct OrNextCase {
    const char* name;
    int asked;
    std::vector<std::string> broken;  // keys whose template is damaged on disk
    std::vector<std::string> drawn;   // countries passed over
    std::string played;               // "" when none loads
    std::string line;                 // the last error line
};

// Joins the pack fixture to the table, so `SetUp` writes a fresh pack for every row and damage
// from one doesn't reach the next.
class LevelOrNextTest : public CatalogTest, public ::testing::WithParamInterface<OrNextCase> {};
}  // namespace

// The asked-for level is tried first, even if drawn. If it fails, the search moves on through the
// list, wrapping at the end and leaving drawn countries until nothing else loads. With AA broken
// and Beta drawn, Gamma is played; with CC broken as well, Beta is.
TEST_P(LevelOrNextTest, ALevelThatCannotLoadGivesWayToTheNextOneThatLoads) {
    const OrNextCase& c = GetParam();
    // The file exists but its JSON is cut off, so the load fails in parsing and not because the
    // file is missing.
    for (auto& key : c.broken) pack.Write("levels/" + key + ".json", R"({"name": "trunc)");
    std::string played;
    int calls = 0, none = 0;
    manager->LoadLevelOrNext(
        c.asked, [&](const std::string& country) { return std::count(c.drawn.begin(), c.drawn.end(), country) > 0; },
        [&](Object* o) {
            played = NameOf(o);
            ++calls;
        },
        [&] { ++none; });
    // A failed attempt is followed by another load, so several frames are needed: the longest row
    // goes through three templates.
    Step(5);
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(calls, c.played.empty() ? 0 : 1);
    EXPECT_EQ(none, c.played.empty() ? 1 : 0);
    auto lines = log.Lines();
    if (c.line.empty()) {
        EXPECT_TRUE(lines.empty()) << testing::PrintToString(log.Texts());
    } else {
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().level, LogLevel::Error);
        // Only the last line is compared, because the summary comes after the errors of the
        // separate loads.
        EXPECT_EQ(lines.back().text, c.line);
        // Every damaged template that was tried is named by the load itself.
        for (auto& key : c.broken) EXPECT_TRUE(log.Contains("Fail to load reference of " + key)) << key;
    }

    // Mended, the asked-for level is the one played: a failed level is tried first every time.
    for (auto& key : c.broken) WriteTemplate(key, key == "AA" ? "Alpha" : key == "BB" ? "Beta" : "Gamma");
    // Calling an empty `std::function` throws, so this also shows that neither null argument is
    // invoked when the asked-for level loads.
    manager->LoadLevelOrNext(c.asked, nullptr, [&](Object* o) { played = NameOf(o); }, nullptr);
    Step(2);
    const char* countries[] = {"Alpha", "Beta", "Gamma"};
    // Works because `asked` is a position in the first level order, which is the active list here:
    // 0 Alpha, 1 Beta, 2 Gamma.
    EXPECT_EQ(played, countries[c.asked]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelOrNextTest,
    ::testing::Values(
        OrNextCase{"loads", 1, {}, {}, "Beta", ""},
        OrNextCase{"loads though drawn", 1, {}, {"Beta"}, "Beta", ""},
        OrNextCase{"next", 0, {"AA"}, {}, "Beta", "Level 0 (AA) cannot be loaded; level 1 (BB) is played instead"},
        OrNextCase{"round the end", 2, {"CC"}, {}, "Alpha", "Level 2 (CC) cannot be loaded; level 0 (AA) is played instead"},
        OrNextCase{"drawn passed over", 0, {"AA"}, {"Beta"}, "Gamma",
                   "Level 0 (AA) cannot be loaded; level 2 (CC) is played instead"},
        OrNextCase{"drawn when nothing else loads", 0, {"AA", "CC"}, {"Beta"}, "Beta",
                   "Level 0 (AA) cannot be loaded; level 1 (BB) is played instead"},
        OrNextCase{"none loads", 1, {"AA", "BB", "CC"}, {}, "", "No level of the active list can be loaded (3 tried)"}),
    [](const ::testing::TestParamInfo<OrNextCase>& i) {
        // GoogleTest allows no spaces in parameter names and needs each to be unique, so two rows
        // must not differ only in a space against an underscore.
        std::string n = i.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// A negative remainder is lifted by the count: -205 % 204 is -1, which becomes 203, while -204
// leaves 0 and must stay 0, not 204. The extremes guard against overflow: INT_MIN leaves -128 and
// gives 76, but negating it first would overflow.
TEST(LevelIndex, ALevelWrapsIntoTheListWhateverItsSign) {
    struct Case {
        int level, count, index;
    } cases[] = {{0, 204, 0},    {203, 204, 203},   {204, 204, 0},         {-1, 204, 203},
                 {-3, 204, 201}, {-204, 204, 0},    {-205, 204, 203},      {INT_MAX, 204, INT_MAX % 204},
                 {INT_MIN, 204, 204 + INT_MIN % 204}, {5, 1, 0},          {-5, 1, 0}};
    for (auto [level, count, index] : cases)
        EXPECT_EQ(AddressableManager::LevelIndex(level, count), index) << level << " of " << count;
}
