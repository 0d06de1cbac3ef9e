#pragma once
// The game scene is built by an ordered list of modules over one context. Every module builds its
// objects first (in list order), then the session controller is made, then every module wires its
// objects to it and to what earlier modules built (in list order again), and the controller wakes.
// A new subsystem adds one module and one line to the list (GameSceneModules.cpp).
#include <memory>
#include <vector>

#include "game/scene/GameScene.h"

class AudioClip;
class Camera;
class Canvas;
class ContentStore;
class GameManager;
class GameSceneManager;
class PackCatalog;
class SceneArt;
class SceneTemplates;
class Transform;

struct SceneContext {
    const GameSceneOptions& options;
    ContentStore& store;
    SceneArt& art;
    GameSceneObjects& out;  // what the app, drive commands and tests get back

    // Filled by the modules, for the ones after them.
    SceneTemplates* templates = nullptr;
    const PackCatalog* catalog = nullptr;  // null without a pack
    AudioClip* click = nullptr;            // every button's click
    AudioClip* pencil = nullptr;           // the pen's drawing loops and the praise texts' sound
    AudioClip* brush = nullptr;
    AudioClip* praise = nullptr;
    Camera* camera = nullptr;         // the gameplay camera
    Canvas* canvas = nullptr;         // the gameplay interface
    Canvas* popupCanvas = nullptr;    // result popups, reminder, level selection
    Transform* mapRoot = nullptr;     // everything the map view shows
    Camera* mapCamera = nullptr;
    GameSceneManager* sceneManager = nullptr;
    GameManager* gameManager = nullptr;  // made after every Build, before the first Wire
};

class SceneModule {
public:
    virtual ~SceneModule() = default;
    virtual const char* Name() const = 0;
    virtual void Build(SceneContext& ctx) = 0;
    virtual void Wire(SceneContext&) {}
};

using SceneModuleList = std::vector<std::unique_ptr<SceneModule>>;

// The game's modules, bottom to top.
SceneModuleList GameSceneModules();
