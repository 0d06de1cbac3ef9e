#pragma once
// The map view between two flags: the countries from the pack under the map root (read on a worker
// after the first gameplay frame and put in place, see MapLoader), the map manager
// and shake service (awake from the start, so the map is registered and painted before the first
// flight), the map camera, the plane and the new-country popup on the map's own canvas; and the
// link through which the congratulation starts the flight and hands over the next level.

class AudioClip;
class CameraSystem;
class Canvas;
class ContentStore;
class GameManager;
class GameObject;
class MapCamera;
class MapLoader;
class MapManager;
class PlaneMovement;
class PopupVisitNewCountry;
class SceneArt;

struct SceneContext;

namespace SceneTravel {
// The shake's amplitude: the curve is read at one point for the whole shake and the last offset
// stays on after it, so it is kept small.
constexpr float SHAKE_AMPLITUDE = 0.3f;

struct Parts {
    MapManager* mapManager = nullptr;
    CameraSystem* cameraSystem = nullptr;
    MapCamera* mapCamera = nullptr;
    PlaneMovement* plane = nullptr;
    PopupVisitNewCountry* popup = nullptr;
    GameObject* skip = nullptr;
    Canvas* canvas = nullptr;  // the map view's canvas
    MapLoader* loader = nullptr;  // reads the map in the background and puts the countries in place
};

// Needs the map root and camera and the scene manager; adds the map canvas to the map view's objects.
Parts Build(SceneArt& art, ContentStore& store, AudioClip* click, SceneContext& ctx);
// Also moves the controller's difficulty banner onto the map canvas.
void Wire(GameManager& gm, const Parts& travel);
}  // namespace SceneTravel
