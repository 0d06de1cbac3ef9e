/*
 * Checks the world map from the keying of its countries to a whole flight between two of them.
 * StartMap registers the children of the map parent under upper-case names and paints those the
 * saved library marks as finished, so countries and their states must exist before it is called.
 * StartFlying then records the origin in that library, zooms in, moves the plane, and ends with a
 * landing zoom on the destination. The flight tests step the world through these stages and read
 * the camera, plane, materials and popup, which all belong to one shared fixture.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/gameplay/CountryName.h"
#include "game/content/AddressableManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/map/visit/PopupVisitNewCountry.h"
#include "game/map/world/CheckCountry.h"
#include "game/map/world/MapFlight.h"
#include "tests/game/map/world/WorldFixture.h"

namespace {
class MapTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        BuildMap();
    }
    MeshRenderer* Renderer(GameObject* g) const { return g->GetComponent<MeshRenderer>(); }
    // The tests read and write the player's own library through this reference. Its keys are
    // upper-case names, so an entry under "France" would not match the map's key.
    OrderedDictionary<std::string, LevelState>& Lib() { return *GameSystem::userdata->countryLib; }
};

// Country objects that only carry a mesh renderer.
GameObject* Bare(const std::string& name, Transform* parent) {
    // Leaves out the Country component on purpose: StartMap adds one to such a child, while
    // CheckCountry reports it.
    GameObject* g = GameObject::Create(name, parent);
    g->AddComponent<MeshFilter>();
    g->AddComponent<MeshRenderer>();
    return g;
}
}  // namespace

TEST_F(MapTest, CountriesAreKeyedInUpperCaseAndTheFirstOfTwoNamesStays) {
    GameObject* first = AddCountry("France", {0, 0, 0}, 3, 4);
    AddCountry("FRANCE", {10, 0, 0}, 3, 4);
    GameObject* bare = Bare("Spain", mapParent);
    // The capture has to exist before StartMap, because the duplicate name is logged while the
    // children are being keyed.
    LogCapture log;
    StartMap();
    EXPECT_EQ(MapManager::Instance, map);
    EXPECT_EQ(log.Count("dupplicate country name FRANCE"), 1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // Three children give two entries: "France" and "FRANCE" fall on one key, and the later one is
    // dropped with an error instead of replacing the first.
    ASSERT_EQ(map->dicCountry.size(), 2u);
    for (const auto& [key, country] : map->dicCountry) EXPECT_EQ(key, CountryName::ToUpper(key));
    EXPECT_EQ(map->GetCountry("France"), first->GetComponent<Country>()) << "any case finds the first child";
    EXPECT_EQ(map->GetCountry("fRaNcE"), first->GetComponent<Country>());
    ASSERT_NE(bare->GetComponent<Country>(), nullptr) << "a child without a Country gets one";
    EXPECT_EQ(map->GetCountry("spain"), bare->GetComponent<Country>());

    log.Clear();
    EXPECT_EQ(map->GetCountry("Atlantis"), nullptr);
    EXPECT_TRUE(log.Contains("missing country with key = ATLANTIS"));
}

TEST_F(MapTest, SetPositionTakesOnlyTheExactKey) {
    AddCountry("France", {12, 7, 0}, 3, 4);
    StartMap();
    Vector3 camBefore = mapCamera->transform()->position(), planeBefore = plane->transform()->position();
    LogCapture log;
    // Unlike GetCountry, SetPosition does not change the case of the name, so a caller has to pass
    // the upper-case key. A miss is logged and leaves camera and plane where they were.
    map->SetPosition("France");
    EXPECT_TRUE(log.Contains("not found country France"));
    EXPECT_EQ(mapCamera->transform()->position(), camBefore) << "nothing moves";
    EXPECT_EQ(plane->transform()->position(), planeBefore);

    map->SetPosition("FRANCE");
    EXPECT_EQ(plane->transform()->position(), Vector3(12, 7, -1)) << "the plane keeps its depth";
    EXPECT_EQ(mapCamera->transform()->position(), mapCamera->GetCameraPosition({12, 7, 0}));
}

TEST_F(MapTest, LoadMapPaintsOnlyFinishedCountries) {
    struct Case {
        const char* name;
        LevelState state;
        bool painted;
    } cases[] = {
        {"France", LevelState::Finish, true},
        {"Spain", LevelState::Playing, false},
        {"Italy", LevelState::Locked, false},
        {"Peru", LevelState::Finish, true},
    };
    std::vector<GameObject*> objs;
    for (const Case& c : cases) {
        objs.push_back(AddCountry(c.name, {0, 0, 0}, 1, 1));
        // The states are written before StartMap, since the painting it begins depends on them.
        Lib()[CountryName::ToUpper(c.name)] = c.state;
    }
    // A finished country that has no object on the map: it must be logged and skipped without
    // stopping the painting of the others.
    Lib()["ATLANTIS"] = LevelState::Finish;
    LogCapture log;
    StartMap();
    EXPECT_TRUE(log.Contains("missing country with key = ATLANTIS")) << "passed over";
    // Looks at the fade part of the way through, when the blue has left its starting 0.8 but not
    // yet reached 0. By the second look, at 1.55 s, the flag material has replaced the fading one.
    world.Advance(0.75);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        MeshRenderer* r = Renderer(objs[i]);
        if (cases[i].painted) {
            ASSERT_NE(r->sharedMaterial(), groundNormal) << "the renderer fades on its own instance";
            EXPECT_GT(r->sharedMaterial()->color.b, 0.0f);
            EXPECT_LT(r->sharedMaterial()->color.b, 0.8f) << "half-way to the highlight colour";
        } else {
            EXPECT_EQ(r->sharedMaterial(), groundNormal);
        }
    }
    world.Advance(0.8);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        MaterialPtr flag = objs[i]->GetComponent<Country>()->_groundCountryFlag;
        EXPECT_EQ(Renderer(objs[i])->sharedMaterial() == flag, cases[i].painted);
    }
    // Unpainted countries draw with this same material, so fading it directly would recolour them
    // all.
    EXPECT_FLOAT_EQ(groundNormal->color.b, 0.8f) << "the shared ground material is never changed";
}

TEST_F(MapTest, CountrySizeIsTheDiagonalOfItsWorldBounds) {
    GameObject* scaled = GameObject::Create("Scaled");
    // The doubled parent tells world from local size: 3 by 4 becomes 6 by 8 with a diagonal of 10,
    // where the local mesh would give 5.
    scaled->transform->SetLocalScale({2, 2, 1});
    mapParent = scaled->transform;
    GameObject* c = AddCountry("Chile", {0, 0, 0}, 3, 4);
    EXPECT_NEAR(c->GetComponent<Country>()->sizeCountry, 10, 1e-5f);

    LogCapture log;
    GameObject* empty = GameObject::Create("Nowhere");
    // Without a mesh renderer the size stays 0, and the problem is logged once when the component
    // is added and once more when the flag is asked for.
    Country* country = empty->AddComponent<Country>();
    EXPECT_TRUE(log.Contains("null mesh renderer at Nowhere"));
    EXPECT_EQ(country->sizeCountry, 0);
    country->ChangeMaterialFlag();  // logs, does not crash
    EXPECT_EQ(log.Count("null mesh renderer at Nowhere"), 2);
}

TEST_F(MapTest, BlinkRunsAHundredRoundsOnItsOwnMaterialAndARevealTakesOver) {
    GameObject* g = AddCountry("Japan", {0, 0, 0}, 1, 1);
    StartMap();
    Country* c = g->GetComponent<Country>();
    c->ChangeMaterialChoose();
    MaterialPtr blink = Renderer(g)->sharedMaterial();
    ASSERT_NE(blink, groundNormal);
    // Copies of the colours, so the expected values would hold even if the blink wrongly changed
    // the shared materials.
    const Color start = groundNormal->color, high = groundChoose->color;
    // One round takes 1.4 s: 0.5 s to the highlight, 0.2 s held, 0.5 s back and 0.2 s held. The
    // stop at 1.9 s is 0.5 s into the second round, so it shows that the blink repeats.
    struct Stop {
        double at;
        Color want;
    } stops[] = {{0.5, high}, {0.7, high}, {1.2, start}, {1.4, start}, {1.9, high}};
    double t = 0;
    for (const Stop& s : stops) {
        // The stops are times from the start of the blink, so the world advances by the difference
        // from the last one, such as 0.2 s from 0.5 to 0.7.
        world.Advance(s.at - t);
        t = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_NEAR(blink->color.g, s.want.g, 1e-3f);
        EXPECT_NEAR(blink->color.b, s.want.b, 1e-3f);
    }

    c->ChangeMaterialFlag();  // the blink goes on, unseen, on the material it holds
    world.Advance(1.6);
    EXPECT_EQ(Renderer(g)->sharedMaterial(), c->_groundCountryFlag);
    // A hundred rounds of 1.4 s last 140 s, and 1.9 + 1.6 + 140 = 143.5 s have now passed. The
    // renderer must still show the flag, so the end of the blink does not put its own material
    // back.
    world.Advance(140);
    EXPECT_EQ(Renderer(g)->sharedMaterial(), c->_groundCountryFlag);
    EXPECT_NEAR(blink->color.b, start.b, 1e-5f) << "ends on the starting colour";
    EXPECT_EQ(Tween::TotalPlayingTweens(), 0) << "all hundred rounds are over";
}

TEST_F(MapTest, CheckMaterialComparesTheFlagMaterialNameWithTheObject) {
    GameObject* good = AddCountry("Mali", {0, 0, 0}, 1, 1);
    GameObject* bad = AddCountry("Chad", {0, 0, 0}, 1, 1);
    bad->GetComponent<Country>()->_groundCountryFlag->name = "Niger";
    GameObject* none = AddCountry("Togo", {0, 0, 0}, 1, 1);
    // A country with no flag material at all has to count as a mismatch, not crash the comparison
    // of names.
    none->GetComponent<Country>()->_groundCountryFlag = nullptr;
    EXPECT_TRUE(good->GetComponent<Country>()->CheckMaterial());
    EXPECT_FALSE(bad->GetComponent<Country>()->CheckMaterial());
    EXPECT_FALSE(none->GetComponent<Country>()->CheckMaterial());

    // StartMap is not called in this test, as it would give these two a Country and leave nothing
    // to count.
    Bare("Benin", mapParent);
    Bare("Ghana", mapParent);
    auto* check = mapParent->gameObject->AddComponent<CheckCountry>();
    // The list is static and outlives the test, so it is emptied before use, between the two
    // checks and at the end.
    AddressableManager::countryNames.clear();
    LogCapture log;
    check->CheckMaterial();
    EXPECT_EQ(check->count, 2);
    EXPECT_TRUE(log.Contains("1. Benin"));
    EXPECT_TRUE(log.Contains("2. Ghana"));
    EXPECT_TRUE(log.Contains("Chad"));
    EXPECT_TRUE(log.Contains("Togo"));
    EXPECT_FALSE(log.Contains("Mali"));
    EXPECT_EQ(AddressableManager::countryNames, (std::vector<std::string>{"Benin", "Ghana"}));

    AddressableManager::countryNames.clear();
    check->CheckCountrys();
    // CheckCountrys lists every child in the order of creation, with or without a Country, where
    // CheckMaterial collected only those without one.
    EXPECT_EQ(AddressableManager::countryNames,
              (std::vector<std::string>{"Mali", "Chad", "Togo", "Benin", "Ghana"}));
    AddressableManager::countryNames.clear();
}

TEST_F(MapTest, SecondMapManagerLogsAndTakesOver) {
    StartMap();
    LogCapture log;
    GameObject* other = GameObject::Create("MapManager2");
    MapManager* second = other->AddComponent<MapManager>();
    EXPECT_TRUE(log.Contains("Only one InputManager allow to exist"));
    EXPECT_EQ(MapManager::Instance, second);
    // Destroys at once, so the older manager has already gone when the next line looks. It may
    // clear Instance only if that still points to itself.
    DestroyImmediate(map->gameObject);
    EXPECT_EQ(MapManager::Instance, second) << "the older one leaving does not clear the newer";
}

TEST_F(MapTest, CameraSitsBelowThePlaneByTheRatioOfTheVisibleHeight) {
    // The camera sits 0.18 of the visible height below the plane, and that height is twice the
    // size: 0.18 x 10 = 1.8 and 0.18 x 4 = 0.72. The square screen gives the same 1.8, so the
    // width plays no part.
    struct Case {
        int width, height;
        float size, below;
    } cases[] = {{540, 960, 5, 1.8f}, {1080, 1080, 5, 1.8f}, {540, 960, 2, 0.72f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetSize(c.width, c.height);
        camera->orthographicSize = c.size;
        Vector3 at = mapCamera->GetCameraPosition({3, 4, 0});
        EXPECT_NEAR(at.x, 3, 1e-5f);
        EXPECT_NEAR(at.y, 4 - c.below, 1e-4f);
        EXPECT_EQ(at.z, -10) << "keeps the camera's depth";
    }
    // The screen size is global state, so it is put back for whatever runs next.
    Screen::SetSize(540, 960);
}

// Adds three countries with round numbers: France at the origin, Spain 10 units away and Peru 50.
// The sizes are the diagonals of their boxes, for instance 3 by 4 gives 5.
class StartFlyingTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        france = AddCountry("France", {0, 0, 0}, 3, 4);  // size 5
        spain = AddCountry("Spain", {-6, -8, 0}, 0.36f, 0.48f);  // size 0.6
        peru = AddCountry("Peru", {40, -30, 0}, 1.2f, 1.6f);  // size 2
        StartMap();
    }
    // From the call to StartFlying to the end of the landing zoom.
    static double FlightLength(float distance) {
        // Adds up the stages in order: zoom in, wait, 2.6 s of take-off, the flight and the
        // landing zoom. The last 0.2 s is slack for stages that end a frame late.
        return MapCamera::CAMERA_ZOOM_TIME_START_FLY + MapCamera::WAIT_BEFORE_MOVE + 2.6 +
               PlaneMovement::FlyTime(distance) + MapCamera::CAMERA_ZOOM_TIME_END_FLY + 0.2;
    }
    GameObject *france = nullptr, *spain = nullptr, *peru = nullptr;
};

TEST_F(StartFlyingTest, LeavingACountryRecordsItOnceAndOnlyWhenNew) {
    struct Case {
        const char* what;
        bool present;
        LevelState before;
    } cases[] = {
        {"new", false, LevelState::Locked},
        {"locked", true, LevelState::Locked},
        {"playing", true, LevelState::Playing},
        {"finished", true, LevelState::Finish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lib().clear();
        // An existing entry stays as it is, even when it is locked or playing. Only a missing one
        // is added as finished, and only then is the file saved.
        if (c.present) Lib()["FRANCE"] = c.before;
        RemoveSaveFile();
        mapCamera->StartFlying("France", "Spain");
        ASSERT_EQ(Lib().size(), 1u);
        EXPECT_EQ(Lib().at("FRANCE"), c.present ? c.before : LevelState::Finish);
        EXPECT_EQ(SaveFileExists(), !c.present);
        // The file is removed after the first check so that any save later in the flight would
        // show up as a new one.
        RemoveSaveFile();
        world.Advance(FlightLength(10));
        EXPECT_FALSE(SaveFileExists()) << "nothing else in the flight saves";
    }
}

TEST_F(StartFlyingTest, StartPutsCameraAndPlaneOnTheOriginAndZoomsIn) {
    LogCapture log;
    mapCamera->StartFlying("france", "Spain");
    EXPECT_TRUE(log.Contains("Spain")) << "logs the destination";
    EXPECT_EQ(mapCamera->_countryToData.Get(), spain->GetComponent<Country>());
    EXPECT_FLOAT_EQ(camera->orthographicSize, 4.0f) << "starts at sizeCountry x 0.8";
    EXPECT_EQ(plane->transform()->localScale(), Vector3(1.0f)) << "plane at sizeCountry x 0.2";
    // The camera is at -0.18 x 2 x 5 = -1.8, worked out from the size of 5 it had before the call.
    // Had the size been set to 4 first, it would be at -1.44.
    EXPECT_NEAR(mapCamera->transform()->position().y, -0.18f * 2 * 5, 1e-4f) << "placed before the size changes";
    world.Advance(MapCamera::CAMERA_ZOOM_TIME_START_FLY + 0.1);
    EXPECT_NEAR(camera->orthographicSize, 5.0f, 1e-4f) << "zoomed to the origin's size";
    EXPECT_EQ(plane->transform()->localScale(), Vector3(1.0f)) << "waits before the plane moves";
    EXPECT_NE(Renderer(spain)->sharedMaterial(), groundNormal) << "the destination blinks";
    // Long enough for the wait before the move and for the further second the plane stands still
    // before it starts to grow.
    world.Advance(1.2);
    EXPECT_EQ(Renderer(france)->sharedMaterial(), france->GetComponent<Country>()->_groundCountryFlag)
        << "the origin shows its flag";
    EXPECT_GT(plane->transform()->localScale().x, 1.0f) << "the take-off has begun";
}

TEST_F(StartFlyingTest, LandingZoomEndsOnTheDestinationSizeButNotBelowOne) {
    struct Case {
        const char* to;
        Vector3 at;
        float size;
        float finalSize;
        bool overshoots;
    } cases[] = {{"Spain", {-6, -8, 0}, 0.6f, 1.0f, false}, {"Peru", {40, -30, 0}, 2.0f, 2.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        mapCamera->StartFlying("France", c.to);
        float lowest = 1e9f;
        bool landed = false;
        double end = FlightLength(glm::length(c.at)) + 0.3;
        for (double t = 0; t < end; t += DT) {
            world.Step(DT);
            // Once set, the flag stays set. The lowest size is gathered only from here on, so the
            // zooms of the take-off and the flight do not count.
            if (!landed && glm::length(Vector2(plane->transform()->position()) - Vector2(c.at)) < 1e-5f) landed = true;
            if (landed) {
                lowest = std::min(lowest, camera->orthographicSize);
            }
        }
        ASSERT_TRUE(landed);
        EXPECT_NEAR(camera->orthographicSize, c.finalSize, 1e-4f);
        EXPECT_GE(lowest, 1.0f - 1e-6f) << "never below 1 while landing";
        // Coming down from the follow zoom, a back-out ease dips below its end before settling.
        EXPECT_EQ(lowest < c.finalSize - 0.01f, c.overshoots) << "lowest " << lowest;
        Vector3 want = mapCamera->GetCameraPosition(plane->transform()->position());
        EXPECT_NEAR(glm::length(mapCamera->transform()->position() - want), 0, 1e-4f)
            << "settled with the plane at its place on screen";
        // The plane uses the country's real size, without the limit of 1 that holds for the
        // camera: Spain gives 0.6 x 0.2 = 0.12.
        EXPECT_NEAR(plane->transform()->localScale().x, c.size * 0.2f, 1e-5f);
        mapCamera->StartFlying(c.to, "France");  // back home for the next case
        world.Advance(FlightLength(glm::length(c.at)) + 1);
    }
}

TEST_F(StartFlyingTest, MissingCountryMakesNoFlightButOffersTheNextLevel) {
    LogCapture log;
    mapCamera->StartFlying("France", "Atlantis");
    EXPECT_TRUE(log.Contains("missing country with key = ATLANTIS"));
    EXPECT_TRUE(popup->activeSelf()) << "the player can still go on";
    EXPECT_EQ(Lib().at("FRANCE"), LevelState::Finish) << "the country drawn is still recorded";
    world.Advance(6);
    EXPECT_EQ(plane->transform()->position(), Vector3(0, 0, -1)) << "no flight";
}

TEST_F(StartFlyingTest, TestFlightGoesBetweenTwoOfItsFourCountries) {
    for (const char* name : {"Vietnam", "Canada", "India"}) AddCountry(name, {5, 5, 0}, 1, 1);
    // These three were added after StartMap, so the map has to key its children again before a
    // flight can find them.
    map->InitCountries();
    Random::InitState(7);
    // After this the only entry is the one the flight adds, which tells the test where the flight
    // began.
    Lib().clear();
    mapCamera->Test();
    ASSERT_EQ(Lib().size(), 1u);
    // France and Peru are on the map too but not among the four, so a choice from all countries
    // could fail here. Spain comes from SetUp.
    std::vector<std::string> four{"VIETNAM", "SPAIN", "CANADA", "INDIA"};
    const std::string& from = Lib().begin()->first;
    EXPECT_NE(std::find(four.begin(), four.end(), from), four.end()) << from;
    ASSERT_NE(mapCamera->_countryToData.Get(), nullptr);
    std::string to = CountryName::ToUpper(mapCamera->_countryToData->gameObject->name);
    EXPECT_NE(std::find(four.begin(), four.end(), to), four.end()) << to;
    EXPECT_NE(from, to);
}

TEST_F(StartFlyingTest, PopupShowsItsDrawButtonWhenTheLandingZoomEnds) {
    auto* visit = popup->AddComponent<PopupVisitNewCountry>();
    GameObject* button = GameObject::Create("BtnDrawCountry", popup->transform);
    visit->btnDrawCountry = button;
    mapCamera->StartFlying("France", "Peru");
    // Takes the 0.2 s of slack off again to get the moment the zoom ends. The two looks lie 0.1 s
    // before and 0.1 s after it.
    const double landingZoomEnds = FlightLength(50) - 0.2;
    world.Advance(landingZoomEnds - 0.1);
    EXPECT_TRUE(popup->activeSelf()) << "activated when the move started";
    EXPECT_FALSE(button->activeSelf()) << "no draw button before the landing zoom ends";
    world.Advance(0.2);
    EXPECT_TRUE(button->activeSelf());
}

TEST_F(StartFlyingTest, FlowStartsTheFlightAndHandsTheNextLevelThroughTheMapFlight) {
    auto* visit = popup->AddComponent<PopupVisitNewCountry>();
    GameObject* levelObj = GameObject::Create("Level");
    levelObj->SetActive(false);
    auto* level = levelObj->AddComponent<LevelDrawFlag>();
    auto* flight = GameObject::Create("MapFlight")->AddComponent<MapFlight>();
    flight->mapCamera = mapCamera;
    EXPECT_EQ(&Service<IFlight>::Get(), flight) << "provided while it lives";
    // The calls go through the interface, as they would for code that knows only the service and
    // not the map.
    IFlight& link = *flight;
    link.SetNextLevel(level);
    EXPECT_EQ(visit->nextLevel, level);
    link.StartFlying("France", "Peru");
    EXPECT_EQ(Lib().at("FRANCE"), LevelState::Finish);
    EXPECT_EQ(mapCamera->_countryToData.Get(), peru->GetComponent<Country>());

    LogCapture log;
    // The flight still refers to the destroyed camera. It has to notice that and log the lost
    // flight, not call into an object that is gone.
    DestroyImmediate(mapCamera->gameObject);
    link.StartFlying("France", "Peru");
    EXPECT_TRUE(log.Contains("MapFlight: no map camera for the flight to Peru"));
}

// Between two large countries the follow zooms of the take-off and the flight stop at a share of
// their sizes: the camera never dives so deep that one flag's field fills the screen.
TEST_F(MapTest, FlightBetweenLargeCountriesKeepsThemFramed) {
    AddCountry("Brazil", {0, 0, 0}, 30, 40);       // size 50
    AddCountry("Argentina", {-20, -90, 0}, 24, 32);  // size 40
    StartMap();
    mapCamera->StartFlying("Brazil", "Argentina");
    // The smaller of the two countries, at size 40, sets the lowest size the camera may reach on
    // the way.
    const float floor = MapCamera::FLIGHT_FRAME_SHARE * 40;
    float lowest = 1e9f;
    Vector3 at{-20, -90, 0};
    for (double t = 0; t < 12; t += DT) {
        world.Step(DT);
        // The loop ends on arrival, because the landing zoom follows its own rule and is not bound
        // by this floor.
        if (glm::length(Vector2(plane->transform()->position()) - Vector2(at)) < 1e-3f) break;  // landing zooms on
        lowest = std::min(lowest, camera->orthographicSize);
    }
    EXPECT_GE(lowest, floor - 1e-3f);
    EXPECT_LT(lowest, 50) << "the camera still follows the plane in";
}
