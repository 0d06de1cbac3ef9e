/*
 * Builds a small map scene by hand and lets a test move its clock one fixed step at a time.
 * BuildMap comes first because it creates mapParent, then AddCountry hangs countries under it, and
 * StartMap wakes the manager once they are there. MarkTime sets the zero point from which
 * AdvanceTo and Now measure. SetUp gives each test its own data directory and a new user record,
 * and TearDown puts back the process-wide state that the fixture or a test may have changed.
 */
#pragma once
// A map view on the null platform and the stepped clock: countries with meshes, the map camera,
// the plane with its shadow, trail, smoke and engine sound, the shake service, and a session
// controller that only holds the new-country popup's object.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/gameplay/GameManager.h"
#include "game/map/world/CameraSystem.h"
#include "game/map/world/Country.h"
#include "game/map/world/MapCamera.h"
#include "game/map/world/MapManager.h"
#include "game/map/world/PlaneMovement.h"

class WorldTest : public ::testing::Test {
protected:
    static constexpr double DT = Time::STEP;

    void SetUp() override {
        Debug::SetConsoleEnabled(false);
        Screen::SetSize(540, 960);
        auto b = std::make_unique<SilentAudioBackend>();
        AudioBackend::Use(std::move(b));
        AudioListener::SetVolume(1);
        static std::atomic<int> counter{0};
        // The process id keeps test processes that run at the same time apart, and the counter
        // does the same for the tests within one process, so no test reads another's save file.
        dataDir = std::filesystem::temp_directory_path() /
                  ("flagtrail-world-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can come round again, so a directory left by an earlier run is emptied
        // before use.
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Application::SetPersistentDataPath(dataDir.string());
        GameSystem::userdata = std::make_unique<UserData>();
        GameSystem::userdata->CheckValid();

        groundNormal = Material::Create(nullptr, Color(0.8f, 0.8f, 0.8f, 1));
        groundNormal->name = "GroundNormal";
        groundChoose = Material::Create(nullptr, Color(1, 0.8f, 0, 1));
        groundChoose->name = "GroundChoose";
    }

    void TearDown() override {
        // BuildMap points this static at a component in this fixture's world. The world is
        // destroyed after TearDown, so without the reset the next test would start with a dangling
        // pointer.
        GameManager::Instance = nullptr;
        GameSystem::userdata.reset();
        Time::timeScale = 1;
        // The overload with an error code reports a failed removal through ec instead of throwing
        // out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
        Debug::SetConsoleEnabled(true);
    }

    // A country whose mesh is a w × h rectangle centred on its object, so sizeCountry = √(w² + h²).
    GameObject* AddCountry(const std::string& name, Vector3 position, float w, float h) {
        // mapParent is null until BuildMap has run, so a country added earlier would not hang
        // under the map.
        GameObject* g = GameObject::Create(name, mapParent);
        g->transform->SetPosition(position);
        auto mesh = Mesh::Create();
        // The corners run anticlockwise from the lower left. With w = 3 and h = 4 they span -1.5
        // to 1.5 and -2 to 2, which makes sizeCountry 5.
        mesh->vertices = {{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
        // Both triangles share the diagonal from corner 0 to corner 2.
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        mesh->RecalculateBounds();
        g->AddComponent<MeshFilter>()->mesh = mesh;
        g->AddComponent<MeshRenderer>()->SetSharedMaterial(groundNormal);
        auto* c = g->AddComponent<Country>();
        // Each country gets a flag material of its own, named after it, so a test can tell by the
        // material's name whose flag a renderer shows. The two ground materials are shared by all
        // countries.
        c->_groundCountryFlag = Material::Create(nullptr, Color(0, 0, 1, 1));
        c->_groundCountryFlag->name = name;
        return g;
    }

    // The map manager, its camera and plane; countries go under mapParent before Start runs.
    void BuildMap() {
        GameObject* parent = GameObject::Create("Map");
        mapParent = parent->transform;

        GameObject* camObj = GameObject::Create("MapCamera");
        camObj->transform->SetPosition({0, 0, -10});
        camera = camObj->AddComponent<Camera>();
        mapCamera = camObj->AddComponent<MapCamera>();

        GameObject* planeObj = GameObject::Create("Plane");
        // The plane stays inactive while it is wired up, so its components wake with the clip,
        // camera, trail and smoke in place.
        planeObj->SetActive(false);
        planeObj->transform->SetPosition({0, 0, -1});
        source = planeObj->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->SetLoop(true);
        source->clip = Clip("engine", 20);
        plane = planeObj->AddComponent<PlaneMovement>();
        shadow = GameObject::Create("Shadow", planeObj->transform)->transform;
        shadow->SetLocalPosition({0.1f, -0.1f, 0});
        trail = GameObject::Create("Trail")->AddComponent<LineRenderer>();
        smoke = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
        smoke->main.playOnAwake = false;
        // One burst: emission ends after 0.3 s and a particle lives 0.2 s, so the smoke is gone
        // about 0.5 s after it starts.
        smoke->main.looping = false;
        smoke->main.duration = 0.3f;
        smoke->main.startLifetime = 0.2f;
        plane->_cameraMovement = mapCamera;
        plane->_lineRenderer = trail;
        plane->_smoke = smoke;
        // The plane and the map camera point at each other, so both must exist before either link
        // is set.
        mapCamera->_planeMovement = plane;
        planeObj->SetActive(true);

        GameObject* shakeObj = GameObject::Create("CameraSystem");
        shake = shakeObj->AddComponent<CameraSystem>();

        GameObject* mgrObj = GameObject::Create("MapManager");
        // Left inactive until StartMap, which gives a test time to add countries or change the
        // record that Start will read.
        mgrObj->SetActive(false);
        map = mgrObj->AddComponent<MapManager>();
        map->groundNormal = groundNormal;
        map->groundChoose = groundChoose;
        map->mapCamera = mapCamera;
        map->planeMovement = plane;
        map->mapParent = mapParent;
        managerObject = mgrObj;

        // The controller only carries the popup's object here; it never wakes.
        GameObject* gmObj = GameObject::Create("GameManager");
        gmObj->SetActive(false);
        GameManager* gm = gmObj->AddComponent<GameManager>();
        popup = GameObject::Create("PopupVisitNewCountry");
        popup->SetActive(false);
        gm->popupVisitNewCountry = popup;
        // Assigned by hand because the object stays inactive.
        GameManager::Instance = gm;
    }

    // Wakes the map manager: Start registers the countries and paints the finished ones.
    void StartMap() {
        managerObject->SetActive(true);
        world.Step(DT);
    }

    // The clip is mono at 1000 samples a second, so 20 seconds make 20,000 samples. The fixture
    // keeps ownership. Growing the vector moves the owning pointers but not the clips, so pointers
    // handed out earlier stay valid.
    AudioClip* Clip(const std::string& name, double seconds) {
        std::vector<float> pcm(static_cast<size_t>(std::lround(seconds * 1000)), 0.1f);
        clips.push_back(AudioClip::FromPcm(name, std::move(pcm), 1, 1000));
        return clips.back().get();
    }

    // Steps frames until `seconds` have passed since `t0` (the world clock's unscaled time).
    void AdvanceTo(double seconds) {
        while (Time::unscaledTimeAsDouble - t0 < seconds - 1e-9) world.Step(DT);
    }
    // Targets for AdvanceTo count from this mark and not from the previous call: AdvanceTo(1)
    // followed by AdvanceTo(3) adds two seconds. Its tolerance of 1e-9 keeps rounding from costing
    // one step too many.
    void MarkTime() { t0 = Time::unscaledTimeAsDouble; }
    double Now() const { return Time::unscaledTimeAsDouble - t0; }

    bool SaveFileExists() const { return std::filesystem::exists(dataDir / GameSystem::USER_DATA_FILE_NAME); }
    // Removing a file that does not exist is no error. After this call SaveFileExists tells
    // whether something has saved since.
    void RemoveSaveFile() const { std::filesystem::remove(dataDir / GameSystem::USER_DATA_FILE_NAME); }

    std::vector<std::unique_ptr<AudioClip>> clips;  // outlive the sources that play them
    // Members are destroyed in reverse order, so the world and its audio sources go before the
    // clips declared above. Keep this order.
    World world;
    std::filesystem::path dataDir;
    MaterialPtr groundNormal, groundChoose;
    Transform* mapParent = nullptr;
    Camera* camera = nullptr;
    MapCamera* mapCamera = nullptr;
    PlaneMovement* plane = nullptr;
    Transform* shadow = nullptr;
    AudioSource* source = nullptr;
    LineRenderer* trail = nullptr;
    ParticleSystem* smoke = nullptr;
    CameraSystem* shake = nullptr;
    MapManager* map = nullptr;
    GameObject* managerObject = nullptr;
    GameObject* popup = nullptr;
    double t0 = 0;
};
