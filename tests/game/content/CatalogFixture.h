/*
 * Gives each test its own world, a temporary pack and a filled `AddressableManager`. Data goes
 * from the files written to the pack, through `ContentStore`, into `PackCatalog`, and from there
 * into the manager's level lists. The order in `SetUp` matters: the root and files must exist
 * before `Read`, and the manager before `Fill`. Loads finish only as frames pass, so tests call
 * `Step` before looking at results.
 */
#pragma once
// A small pack on disk (three levels, two level orders, one level in no order) and a catalogue
// built over it the way the game scene builds it.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/content/AddressableManager.h"
#include "game/content/PackCatalog.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/game/services/FakeRemoteConfig.h"

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        // This list is static and would carry names from one test to the next, so it is cleared
        // both before and after.
        AddresableProperty::countryNames.clear();
        store = &world.Module<ContentStore>();
        store->SetRoot(pack.Root());
        pack.Write("catalog.json", R"({"version": 1,
            "levelOrders": [{"name": "first", "levels": ["AA", "BB", "CC"]},
                            {"name": "second", "levels": ["CC", "AA"]}],
            "levels": {"AA": {"countryName": "Alpha", "template": "levels/AA.json", "flag": "levels/AA/flag.png"},
                       "BB": {"countryName": "Beta", "template": "levels/BB.json", "flag": "levels/BB/flag.png"},
                       "CC": {"countryName": "Gamma", "template": "levels/CC.json", "flag": "levels/CC/flag.png"},
                       "ZZ": {"countryName": "Zulu", "template": "levels/ZZ.json", "flag": "levels/ZZ/flag.png"}}})");
        WriteTemplate("AA", "Alpha");
        WriteTemplate("BB", "Beta");
        WriteTemplate("CC", "Gamma");
        WriteTemplate("ZZ", "Zulu");
        // A fatal failure in `SetUp` makes GoogleTest skip the test body, so no test runs with
        // `manager` still null.
        ASSERT_TRUE(catalog.Read(*store));
        catalog.Install(*store);
        GameObject* g = GameObject::Create("AddressableManager");
        manager = g->AddComponent<AddressableManager>();
        catalog.Fill(*manager);
    }
    void TearDown() override {
        AddresableProperty::countryNames.clear();
        Debug::SetConsoleEnabled(true);
    }

    void WriteTemplate(const std::string& key, const std::string& country) {
        // The country goes into the JSON unescaped, so it must hold no quotes or backslashes.
        pack.Write("levels/" + key + ".json", R"({"name": ")" + country + R"(", "children": [{"name": "_line0"}]})");
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(1.0 / 60.0);
    }

    // Members are destroyed in reverse order, so the world goes last, after the log capture,
    // catalogue and pack. `store` and `manager` are borrowed from it and not deleted here.
    World world;
    TempPack pack;
    ContentStore* store = nullptr;
    PackCatalog catalog;
    AddressableManager* manager = nullptr;
    LogCapture log;
};
