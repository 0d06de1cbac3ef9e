#pragma once
// The map view's travelling pieces: the plane (sprite, shadow, smoke puff, trail and engine sound)
// and the new-country popup on its own canvas, with the skip button inside it. Only the objects
// and their wiring: the flight and the popup's steps are their components' own.

class AudioClip;
class AudioSource;
class Canvas;
class ContentStore;
class GameObject;
class LineRenderer;
class ParticleSystem;
class PopupVisitNewCountry;
class SceneArt;
class Transform;

namespace SceneVisit {
// Drawn above the countries (sortingOrder 0): trail, then shadow, smoke, plane.
constexpr int ORDER_TRAIL = 20;
constexpr int ORDER_SHADOW = 21;
constexpr int ORDER_SMOKE = 22;
constexpr int ORDER_PLANE = 23;
// The plane art is one unit across at scale 1, so the plane is sizeCountry × 0.2 units on a country.
constexpr float PLANE_PPU = 192;
// The flight caps the width multiplier at 0.2 while the camera shows the plane about a tenth of
// the screen high, so the trail shows 0.24 units wide: a few pixels behind a 3 to 6 unit plane.
constexpr float TRAIL_WIDTH = 1.2f;
constexpr int CANVAS_ORDER = 5;  // above the gameplay canvas, below the popups and the difficulty banner
constexpr const char* ENGINE_SOUND = "sounds/plane_engine.wav";

struct Plane {
    GameObject* plane = nullptr;     // the sprite, on the map layer; PlaneMovement goes on it
    Transform* shadow = nullptr;     // the plane's first child
    ParticleSystem* smoke = nullptr; // a short puff, played on demand
    LineRenderer* trail = nullptr;   // world-space line, no points until a flight starts
    AudioSource* audio = nullptr;    // on the plane object: the engine loop, silent and stopped
};

struct Popup {
    Canvas* canvas = nullptr;               // the map view's canvas (active; the popup in it is not)
    GameObject* popup = nullptr;            // inactive until the plane's move starts
    PopupVisitNewCountry* visit = nullptr;  // every field set
    GameObject* skip = nullptr;             // the skip button, inside the popup
};

// The engine loop from the pack; null (logged by the loader) when the pack lacks it.
AudioClip* EngineSound(ContentStore& store);

Plane BuildPlane(SceneArt& art, AudioClip* engine, Transform* parent = nullptr);
// `click` sounds every button of the canvas.
Popup BuildVisitPopup(SceneArt& art, AudioClip* click);
}  // namespace SceneVisit
