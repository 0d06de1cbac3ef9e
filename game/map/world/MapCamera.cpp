/*
 * Moves and zooms the map camera through a flight between two countries. StartFlying records the
 * country just drawn, frames the origin and, after a zoom and a short wait, sends the plane off;
 * EndFlying frames the destination and brings up the popup's button. Both countries are kept
 * between these calls, because FlightFloor and EndFlying read them. During zooms the camera is
 * placed again from the plane's position after each size change, since its offset depends on the
 * visible height.
 */
#include "game/map/world/MapCamera.h"

#include <algorithm>
#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSystem.h"
#include "game/core/UserData.h"
#include "game/gameplay/CountryName.h"
#include "game/gameplay/GameManager.h"
#include "game/map/visit/PopupVisitNewCountry.h"
#include "game/map/world/Country.h"
#include "game/map/world/MapManager.h"
#include "game/map/world/PlaneMovement.h"
#include "game/toolkit/Utils.h"

namespace {
GameObject* PopupObject() {
    GameManager* gm = GameManager::Instance;
    return gm ? gm->popupVisitNewCountry : nullptr;
}
PopupVisitNewCountry* Popup() {
    GameObject* g = PopupObject();
    return g ? g->GetComponent<PopupVisitNewCountry>() : nullptr;
}
}  // namespace

void MapCamera::Awake() {
    _camera = GetComponent<Camera>();
    if (!_camera) Debug::LogError("MapCamera: no camera on " + gameObject->name);
}

// The copy starts with no flight of its own: the countries held by the source are dropped, while
// the plane is remapped through the clone map.
void MapCamera::OnCloned(const CloneMap& map) {
    map.RemapInPlace(_planeMovement);
    _camera = nullptr;  // the copy finds its own
    _countryToData.Reset();
    _countryFrom.Reset();
}

// Shifts the camera down by a share of the visible height, so the target appears above the centre
// when ratio is positive. With an orthographic size of 5 the view is 10 units high, and a ratio of
// 0.1 lowers the camera by 1. The result holds only for the current size, and z stays the camera's
// own.
Vector3 MapCamera::GetCameraPosition(Vector3 p) const {
    if (!_camera) return p;
    float top = _camera->ScreenToWorldPoint({float(Screen::width()), float(Screen::height()), 0}).y;
    float bottom = _camera->ScreenToWorldPoint({0, 0, 0}).y;
    return {p.x, p.y - ratio * (top - bottom), transform()->position().z};
}

void MapCamera::SetPosition(Transform* target) {
    if (!target) return;
    transform()->SetPosition(GetCameraPosition(target->position()));
}

// Keeps the plane at its place on screen while the size changes.
void MapCamera::FollowPlane() {
    if (_planeMovement) SetPosition(_planeMovement->transform());
}

// Smallest size allowed at the plane's present place. The plane is projected onto the line between
// the countries and their sizes are blended by that share: sizes 2 and 6 at the halfway point give
// 4, times FLIGHT_FRAME_SHARE. Countries at the same spot use the destination's size; a missing
// end gives 0, which sets no floor.
float MapCamera::FlightFloor() const {
    const Country* from = _countryFrom.Get();
    const Country* to = _countryToData.Get();
    if (!from || !to || !_planeMovement) return 0;
    Vector2 a(from->transform()->position()), b(to->transform()->position()), p(_planeMovement->transform()->position());
    float length = glm::length(b - a);
    float t = length > 0 ? Mathf::Clamp01(glm::dot(p - a, b - a) / (length * length)) : 1;
    return FLIGHT_FRAME_SHARE * (from->sizeCountry + (to->sizeCountry - from->sizeCountry) * t);
}

// The target is three times the given size or the flight floor, whichever is larger. It is worked
// out once, at the call, so the plane's later movement does not change it.
void MapCamera::ScaleToSize(float size) {
    Camera* cam = _camera;
    if (!cam) return;
    // Zooms overlap; all run to the same size and the newest writes last in each frame.
    Tween::To([cam] { return cam->orthographicSize; }, [cam](float s) { cam->orthographicSize = s; },
              std::max(size * 3, FlightFloor()),
              SCALE_TO_SIZE_TIME)
        .SetTarget(cam)
        .SetLink(this)
        .OnUpdate([this] { FollowPlane(); });
}

void MapCamera::StartFlying(const std::string& countryFrom, const std::string& countryTo) {
    Debug::Log(countryTo);
    MapManager* map = MapManager::Instance;
    if (!map) {
        Debug::LogError("StartFlying: no map manager");
        return;
    }
    Country* destination = map->GetCountry(countryTo);
    Country* origin = map->GetCountry(countryFrom);
    _countryToData = destination;
    _countryFrom = origin;

    // The one place where a drawn country enters the record.
    if (UserData* data = GameSystem::userdata.get()) {
        // This comes before the check for missing ends, so the country is recorded even when no
        // flight follows. The upper-case key makes spellings that differ only in case share one
        // entry, and a country already recorded is neither saved nor announced again.
        if (!data->countryLib) data->countryLib.emplace();
        std::string key = CountryName::ToUpper(countryFrom);
        if (!data->countryLib->contains(key)) {
            data->countryLib->emplace(key, LevelState::Finish);
            GameSystem::SaveUserDataToLocal();
            GameEvents::flagRecorded.Invoke(key);
        }
    }

    if (!origin || !destination || !_camera || !_planeMovement) {
        // Without both ends there is no flight; the player still gets the way to the next level.
        OfferNextLevelWithoutFlight();
        return;
    }

    Camera* cam = _camera;
    transform()->SetPosition(GetCameraPosition(origin->transform()->position()));
    _planeMovement->InitTransform(origin->transform()->position(), origin->sizeCountry);

    // Starts closer in and zooms out to the full size: a country of size 2 goes from 1.6 to 2.
    cam->orthographicSize = origin->sizeCountry * 0.8f;
    Handle<Country> from(origin), to(destination);
    Tween::To([cam] { return cam->orthographicSize; }, [cam](float s) { cam->orthographicSize = s; },
              origin->sizeCountry, CAMERA_ZOOM_TIME_START_FLY)
        .SetEase(Ease::InOutBack)
        .SetTarget(cam)
        .SetLink(this)
        .OnUpdate([this, cam] {
            // InOutBack swings past both ends, so the size can dip below its start. The clamp must
            // come before FollowPlane, which places the camera from the size.
            if (cam->orthographicSize < MIN_SIZE_START_FLY) cam->orthographicSize = MIN_SIZE_START_FLY;
            FollowPlane();
        })
        .OnComplete([this, from, to] {
            // Real time: the take-off does not wait on the game's time scale.
            Tween::DelayedCall(WAIT_BEFORE_MOVE,
                               [this, from, to] {
                                   // The handles are tested again because either country may have
                                   // been destroyed during the zoom or the wait.
                                   if (from && to && _planeMovement)
                                       _planeMovement->Move(from->transform(), to->transform(), to->sizeCountry);
                               },
                               true)
                .SetLink(this);
        });

    origin->ChangeMaterialFlag();
    destination->ChangeMaterialChoose();
}

void MapCamera::EndFlying(Vector3 landing) {
    DOMove(transform(), GetCameraPosition(landing), CAMERA_MOVE_TIME_END_FLY).SetEase(Ease::InOutSine).SetLink(this);
    if (PopupVisitNewCountry* popup = Popup()) popup->ShowDifficulty();
    if (_planeMovement) _planeMovement->StopFlyingSound();

    Camera* cam = _camera;
    if (!cam) return;
    Country* destination = _countryToData.Get();
    // Without a destination the zoom runs from the current size to itself, so its completion still
    // brings up the button.
    float size = destination ? destination->sizeCountry : cam->orthographicSize;
    // Applied after the move above in each frame: the zoom keeps the plane in its place on screen.
    Tween zoom = Tween::To([cam] { return cam->orthographicSize; }, [cam](float s) { cam->orthographicSize = s; },
                           size, CAMERA_ZOOM_TIME_END_FLY)
                     .SetTarget(cam)
                     .SetLink(this)
                     .OnUpdate([this, cam] {
                         if (cam->orthographicSize < MIN_SIZE_END_FLY) cam->orthographicSize = MIN_SIZE_END_FLY;
                         FollowPlane();
                     })
                     .OnComplete([] {
                         if (PopupVisitNewCountry* popup = Popup()) popup->DisplayButtonDrawCountry();
                     });
    // OutBack runs past its target before settling, so it is kept for larger countries; at 1.5 or
    // less the zoom keeps its default ease.
    if (size > 1.5f) zoom.SetEase(Ease::OutBack);
}

void MapCamera::ShowPopupVisitNewCountry() {
    if (GameObject* popup = PopupObject()) popup->SetActive(true);
}

// Takes the popup straight to the state a landing ends in. It is activated first, then given the
// difficulty and the button.
void MapCamera::OfferNextLevelWithoutFlight() {
    ShowPopupVisitNewCountry();
    if (PopupVisitNewCountry* popup = Popup()) {
        popup->ShowDifficulty();
        popup->DisplayButtonDrawCountry();
    }
}

// Shuffling one list and taking its first two names ensures that the ends differ. It runs the real
// StartFlying, so the first name also enters the player's record.
void MapCamera::Test() {
    std::vector<std::string> names{"Vietnam", "Spain", "Canada", "India"};
    Utils::Shuffle(names);
    StartFlying(names[0], names[1]);
}
