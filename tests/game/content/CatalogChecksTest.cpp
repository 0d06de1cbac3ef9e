/*
 * Runs the country checks of `AddresableProperty` over small level lists and compares what they
 * log with the templates on disk, then fills a `NormalProperty` registry and looks at its keys. In
 * the list tests `ListOf` builds the list, a check starts the loads, and `Step` runs enough frames
 * for them to finish before any result is read. `countryNames` is static and is used up by
 * `CheckCountrys`, so a test that needs it sets it first.
 */
#include "game/content/NormalProperty.h"
#include "tests/game/content/CatalogFixture.h"

namespace {
// A level list over the fixture's templates, by key.
AddresableProperty* ListOf(GameObject* host, std::vector<std::string> keys) {
    // The key serves as both file name and reference name: "BB" becomes levels/BB.json, named BB.
    // Order is kept as given, which lets a test use one that no catalogue list has.
    auto* list = host->AddComponent<AddresableProperty>();
    for (auto& k : keys) list->assetReferents.push_back({"levels/" + k + ".json", k});
    return list;
}
}  // namespace

// The entries load as Alpha, Beta, Alpha. Each logs its index, and at index 2 the name is already
// known, so two errors follow: "2. Alpha" for the repeat and "0" for the entry that had it first.
TEST_F(CatalogTest, CheckCountryDoubleNamesARepeatedTemplateWithBothIndices) {
    // A second template that claims Alpha, outside the catalogue
    pack.Write("extra/A2.prefab.json", R"({"name": "Alpha"})");
    AddresableProperty* list = ListOf(GameObject::Create("Check"), {"AA", "BB"});
    list->assetReferents.push_back({"extra/A2.prefab.json", "A2"});
    list->CheckCountryDouble();
    Step(10);
    auto lines = log.Lines();
    std::vector<std::pair<LogLevel, std::string>> got;
    for (auto& l : lines) got.emplace_back(l.level, l.text);
    std::vector<std::pair<LogLevel, std::string>> want = {
        {LogLevel::Info, "0"}, {LogLevel::Info, "1"}, {LogLevel::Info, "2"},
        {LogLevel::Error, "2. Alpha"}, {LogLevel::Error, "0"}};
    EXPECT_EQ(got, want);
}

// Each level that loads strikes its country from `countryNames`: Beta and Alpha go, and Delta and
// Epsilon stay in their original order. `CheckCountryExcept` reports that remainder, so it must
// run after `CheckCountrys` has finished.
TEST_F(CatalogTest, CheckCountrysAndExceptListTheMapCountriesWithoutALevel) {
    AddresableProperty::countryNames = {"Alpha", "Delta", "Beta", "Epsilon"};
    pack.Remove("levels/CC.json");
    AddresableProperty* list = ListOf(GameObject::Create("Check"), {"BB", "CC", "AA"});
    list->CheckCountrys();
    Step(10);
    EXPECT_EQ(AddresableProperty::countryNames, (std::vector<std::string>{"Delta", "Epsilon"}));
    // Drops the lines of the first check, including the failed load of CC, so that exactly two
    // warnings can be expected.
    log.Clear();
    list->CheckCountryExcept();
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].text, "Delta");
    EXPECT_EQ(lines[1].text, "Epsilon");
}

// The failure line sits between Beta and Alpha, at the place of CC in the list.
TEST_F(CatalogTest, CheckCountrysLogsEachLoadedLevelOnceInListOrder) {
    AddresableProperty* list = ListOf(GameObject::Create("Check"), {"BB", "CC", "AA"});
    pack.Remove("levels/CC.json");
    list->CheckCountrys();
    Step(10);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Beta", "Fail to load reference of CC", "Alpha"}));
}

TEST(NormalPropertyInit, EntriesGoUnderTheirIndexAndASecondRunStopsAtTheFirstKey) {
    Debug::SetConsoleEnabled(false);
    World world;
    LogCapture log;
    GameObject* a = GameObject::Create("Cloud");
    GameObject* b = GameObject::Create("Hill");
    GameObject* host = GameObject::Create("Registry");
    host->SetActive(false);  // filled before it wakes, as the scene sets it
    auto* reg = host->AddComponent<NormalProperty>();
    reg->properties = {a, b};
    host->SetActive(true);
    EXPECT_EQ(NormalProperty::Instance, reg);
    ASSERT_EQ(reg->collection.size(), 2u);
    EXPECT_EQ(reg->collection.at(0), a);
    EXPECT_EQ(reg->collection.at(1), b);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);

    reg->Init();
    // A single line shows that the second run stopped at key 0. Had it gone on, Hill would have
    // been reported as well.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Duplicate key of object name Cloud"});

    // The host is active, so the copy wakes and runs its own fill. The error count staying at 1
    // shows that it didn't inherit the entries of the original, which would have clashed at key 0.
    GameObject* copy = Instantiate(*host);
    auto* second = copy->GetComponent<NormalProperty>();
    EXPECT_EQ(NormalProperty::Instance, second) << "the last one created";
    EXPECT_EQ(second->collection.size(), 2u) << "a copy starts empty and fills itself";
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    Debug::SetConsoleEnabled(true);
}
