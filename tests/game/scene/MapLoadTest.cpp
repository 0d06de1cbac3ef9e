// The world map is read in the background once the first gameplay frame is shown: its countries
// arrive the frame after it, and whatever needs them sooner (a flight, a map query, a drive-mode
// lookup) waits for them instead of finding an empty map.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/DriveHooks.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameSeams.h"
#include "game/core/Service.h"
#include "game/gameplay/CountryName.h"
#include "game/map/world/Country.h"
#include "game/map/world/MapCamera.h"
#include "game/map/world/MapManager.h"
#include "game/scene/MapLoader.h"
#include "game/scene/SceneMap.h"
#include "tests/game/scene/SceneFixture.h"

namespace {
// Every country world.json has, all of them well formed in the build's pack.
int PackCountries() {
    std::ifstream in(std::filesystem::path(FLAGTRAIL_PACK_DIR) / SceneMap::WORLD_FILE);
    return int(nlohmann::json::parse(in)["countries"].size());
}

int PlacedCountries() {
    Transform* parent = MapManager::Instance ? MapManager::Instance->mapParent : nullptr;  // MapRoot/Countries
    return parent ? parent->childCount() : -1;
}

std::string CountLine(int n) { return "Map: " + std::to_string(n) + " countries"; }
}  // namespace

class MapLoadTest : public SceneTest {
protected:
    // The scene built, no frame run yet.
    void Build(bool stepped = true) {
        world = std::make_unique<World>("game");
        GameSceneOptions o;
        o.packDir = FLAGTRAIL_PACK_DIR;
        o.headless = true;
        o.steppedClock = stepped;
        GameScene::Build(o);
        GameStateSnapshot::Register();
    }
    MapLoader* Loader() const { return MapManager::Instance ? MapManager::Instance->GetComponent<MapLoader>() : nullptr; }
    bool Playing() const { return Gm() && Gm()->gamePlayState() == GamePlayState::Playing; }
};

TEST_F(MapLoadTest, CountriesArriveTheFrameAfterTheFirstGameplayFrameAndTheFinishedOnesShowTheirFlags) {
    const std::string drawn = CuratedCountry(3);
    UserData u;
    u.level = 1;
    u.countryLib.emplace();
    u.countryLib->emplace(CountryName::ToUpper(drawn), LevelState::Finish);
    SaveRecord(u);
    Build();
    ASSERT_NE(Loader(), nullptr);
    EXPECT_EQ(PlacedCountries(), 0) << "the map is no work of the scene's build";
    EXPECT_FALSE(MapManager::Instance->countriesReady());

    int frames = 0;
    for (; frames < 10 && !Playing(); ++frames) {
        Step();
        if (!Playing()) EXPECT_EQ(PlacedCountries(), 0) << "frame " << Time::frameCount << ": before the first gameplay frame";
    }
    ASSERT_TRUE(Playing());
    EXPECT_EQ(PlacedCountries(), 0) << "the first gameplay frame itself carries no map work";
    Step();
    const int n = PackCountries();
    EXPECT_EQ(PlacedCountries(), n);
    EXPECT_TRUE(MapManager::Instance->countriesReady());
    EXPECT_EQ(MapManager::Instance->dicCountry.size(), size_t(n));
    EXPECT_EQ(log.Count(CountLine(n)), 1);

    // The country drawn in an earlier run fades to its flag, as when the map was built at the start.
    Country* country = MapManager::Instance->GetCountry(drawn);
    ASSERT_NE(country, nullptr);
    Step(int(Country::REVEAL_TIME * 60) + 2);
    EXPECT_EQ(country->_meshRenderer->sharedMaterial(), country->_groundCountryFlag);
    EXPECT_EQ(GameStateSnapshot::Map()["flagsShown"], 1);
    Step(200);
    EXPECT_EQ(PlacedCountries(), n) << "placed once";
    EXPECT_EQ(log.Count(CountLine(n)), 1);
}

// Each reader of the countries, at the very start (before the first frame) and in the first
// frames: it finds the whole map, registered, and the map is placed only once.
TEST_F(MapLoadTest, EarlyReadersWaitForTheWholeMap) {
    const std::string from = CuratedCountry(0), to = CuratedCountry(1);
    struct Reader {
        const char* what;
        std::function<void()> read;
    };
    const Reader readers[] = {
        {"the drive snapshot's map section", [] { EXPECT_EQ(GameStateSnapshot::Map()["countries"], PackCountries()); }},
        {"a country by name", [to] { EXPECT_NE(MapManager::Instance->GetCountry(to), nullptr); }},
        {"a drive-mode lookup", [] { DriveHooks::settle(); }},
        {"a flight started at once",
         [from, to] {
             Service<IFlight>::Get().StartFlying(from, to);
             const Country* destination = MapManager::Instance->mapCamera->_countryToData.Get();
             ASSERT_NE(destination, nullptr) << "no flight";
             EXPECT_EQ(destination->gameObject->name, to);
         }},
    };
    const int n = PackCountries();
    for (int atFrame : {0, 1}) {
        for (const Reader& r : readers) {
            SCOPED_TRACE(std::string(r.what) + " at frame " + std::to_string(atFrame));
            log.Clear();
            Build();
            Step(atFrame);
            ASSERT_EQ(PlacedCountries(), 0);
            r.read();
            EXPECT_EQ(PlacedCountries(), n);
            EXPECT_EQ(MapManager::Instance->dicCountry.size(), size_t(n));
            EXPECT_FALSE(log.ContainsSubstring("missing country")) << "a reader found no country";
            Step(10);
            EXPECT_TRUE(Playing()) << "the level starts all the same";
            EXPECT_EQ(PlacedCountries(), n) << "placed once";
            EXPECT_EQ(log.Count(CountLine(n)), 1);
            world.reset();
        }
    }
}

// In the window nothing waits for the worker: the map comes in the first frame it is done.
TEST_F(MapLoadTest, InTheWindowTheMapComesInTheFirstFrameTheWorkerIsDone) {
    Build(false);
    for (int i = 0; i < 10 && !Playing(); ++i) Step();
    ASSERT_TRUE(Playing());
    MapLoader* loader = Loader();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->workerDone()) << "nothing of the map is read before the first gameplay frame is shown";
    Step();  // starts the worker, waits for nothing
    // Waiting for the worker here stands in for the frames a slow machine would play meanwhile.
    for (int i = 0; i < 6000 && !loader->workerDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(loader->workerDone());
    Step();
    EXPECT_TRUE(loader->placed());
    EXPECT_EQ(PlacedCountries(), PackCountries());
    EXPECT_TRUE(MapManager::Instance->countriesReady());
}
