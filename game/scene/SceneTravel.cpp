#include "game/scene/SceneTravel.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/content/ContentStore.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/content/TextureAsset.h"
#include "game/gameplay/GameManager.h"
#include "game/map/visit/PopupVisitNewCountry.h"
#include "game/map/world/CameraSystem.h"
#include "game/map/world/Country.h"
#include "game/map/world/MapBorders.h"
#include "game/map/world/MapFlagDetail.h"
#include "game/map/world/MapCamera.h"
#include "game/map/world/MapFlight.h"
#include "game/map/world/MapManager.h"
#include "game/map/world/PlaneMovement.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/scene/SceneFlow.h"
#include "game/scene/MapLoader.h"
#include "game/scene/SceneMap.h"
#include "game/scene/SceneLayout.h"
#include "game/scene/SceneModule.h"
#include "game/scene/SceneVisit.h"

namespace {
// The countries read by the worker, into the scene under `parent`: each with its Country, their
// outlines to the borders, their atlas flags to the sharp-flag detail, and the map camera framing
// the whole world until the first flight. The map manager registers them next.
void PlaceCountries(SceneMap::MapData data, Transform* parent, ContentStore& store, MapBorders* lines,
                    MapFlagDetail* sharp, Camera* mapCamera, MapManager* manager) {
    MapBorders::Outlines outlines = std::move(data.outlines);
    SceneMap::Countries countries = SceneMap::BuildCountries(std::move(data), parent, store, SceneFlow::MAP_LAYER);
    for (const SceneMap::MapCountry& c : countries.countries) {
        auto* country = c.object->AddComponent<Country>();
        country->_groundCountryFlag = c.flag;
        country->_meshRenderer = c.renderer;
        // Framed by its main landmass: the zooms and the plane's scale leave far-off islands out.
        if (c.mainlandSize > 0) country->sizeCountry = c.mainlandSize;
    }
    if (lines) lines->SetOutlines(std::move(outlines));
    if (sharp)
        for (const SceneMap::MapCountry& c : countries.countries)
            if (countries.flagAtlas && c.flag && c.flag->mainTexture == countries.flagAtlas) sharp->Add(c.renderer, c.flag, c.picture);
    if (mapCamera && countries.bounds.size().y > 0) {
        // Until the first flight the map camera frames the whole world.
        mapCamera->orthographicSize = countries.bounds.size().y * 0.5f;
        Vector3 c = countries.bounds.center;
        mapCamera->transform()->SetPosition({c.x, c.y, mapCamera->transform()->position().z});
    }
    if (manager) {
        manager->groundNormal = countries.groundNormal;
        manager->groundChoose = countries.groundChoose;
    }
}
}  // namespace

SceneTravel::Parts SceneTravel::Build(SceneArt& art, ContentStore& store, AudioClip* click, SceneContext& ctx) {
    Parts p;
    if (!ctx.mapRoot || !ctx.mapCamera) {
        Debug::LogError("SceneTravel: the map view has no root or camera");
        return p;
    }
    Transform* root = ctx.mapRoot;

    // The countries come from the map loader below, after the first gameplay frame.
    GameObject* parent = GameObject::Create("Countries", root);
    parent->layer = SceneFlow::MAP_LAYER;

    // The lines between the countries, over them and under the plane.
    GameObject* borders = GameObject::Create("Borders", root);
    borders->layer = SceneFlow::MAP_LAYER;
    borders->AddComponent<MeshFilter>();
    borders->AddComponent<MeshRenderer>()->sortingOrder = SceneMap::COUNTRY_SORTING_ORDER + 1;
    auto* lines = borders->AddComponent<MapBorders>();
    lines->mapCamera = ctx.mapCamera;

    // Sharp flags for the countries large on screen, from the pictures the levels hold already.
    GameObject* detail = GameObject::Create("FlagDetail", root);
    detail->layer = SceneFlow::MAP_LAYER;
    auto* sharp = detail->AddComponent<MapFlagDetail>();
    sharp->mapCamera = ctx.mapCamera;
    sharp->findPicture = [s = &store](const std::string& key) -> TexturePtr {
        auto* asset = dynamic_cast<TextureAsset*>(s->Find(key));
        return asset ? asset->texture : nullptr;
    };

    SceneVisit::Plane plane = SceneVisit::BuildPlane(art, SceneVisit::EngineSound(store), root);
    auto* movement = plane.plane->AddComponent<PlaneMovement>();
    movement->_lineRenderer = plane.trail;
    movement->_smoke = plane.smoke;
    movement->audioSource = plane.audio;
    p.plane = movement;

    auto* mapCamera = ctx.mapCamera->gameObject->AddComponent<MapCamera>();
    mapCamera->ratio = SceneLayout::MAP_PLANE_RATIO;  // above the popup's stack over the MREC
    mapCamera->_planeMovement = movement;
    movement->_cameraMovement = mapCamera;
    p.mapCamera = mapCamera;

    // Awake from the start: the countries are registered and the finished ones painted before the
    // congratulation's first flight, which comes in the same call that shows the map (and waits
    // for the map loader when the map is not in place yet).
    GameObject* manager = GameObject::Create("MapManager");
    manager->SetActive(false);
    p.mapManager = manager->AddComponent<MapManager>();
    p.mapManager->mapCamera = mapCamera;
    p.mapManager->planeMovement = movement;
    p.mapManager->mapParent = parent->transform;
    p.cameraSystem = manager->AddComponent<CameraSystem>();
    p.cameraSystem->shakeCurve = [](float) { return SHAKE_AMPLITUDE; };
    manager->AddComponent<MapFlight>()->mapCamera = mapCamera;
    auto* loader = manager->AddComponent<MapLoader>();
    loader->steppedClock = ctx.options.steppedClock;
    loader->mapManager = p.mapManager;
    loader->place = [parent = Handle<GameObject>(parent), store = &store, lines = Handle<MapBorders>(lines),
                     sharp = Handle<MapFlagDetail>(sharp), camera = Handle<Camera>(ctx.mapCamera),
                     map = Handle<MapManager>(p.mapManager)](SceneMap::MapData data) {
        if (!parent) return;
        PlaceCountries(std::move(data), parent->transform, *store, lines.Get(), sharp.Get(), camera.Get(), map.Get());
    };
    p.mapManager->loadCountries = [loader = Handle<MapLoader>(loader)] {
        if (loader) loader->Finish();
    };
    p.loader = loader;
    loader->Begin(store.root());
    manager->SetActive(true);

    SceneVisit::Popup popup = SceneVisit::BuildVisitPopup(art, click);
    popup.canvas->gameObject->SetActive(false);
    p.popup = popup.visit;
    p.skip = popup.skip;
    p.canvas = popup.canvas;

    if (GameSceneManager* scene = ctx.sceneManager) {
        scene->mapObjs.push_back(popup.canvas->gameObject);
        scene->popupVisitNewCountry = popup.popup;
    }
    return p;
}

void SceneTravel::Wire(GameManager& gm, const Parts& travel) {
    gm.popupVisitNewCountry = travel.popup ? travel.popup->gameObject : nullptr;
    // The banner belongs to the map view: it has no hide of its own, so it goes with the map canvas.
    if (gm.difficultyDisplay && travel.canvas) gm.difficultyDisplay->transform->SetParent(travel.canvas->transform(), false);
}
