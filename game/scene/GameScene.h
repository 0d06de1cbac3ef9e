#pragma once
// Builds the one game scene into the active scene of the current world: the boot object and its
// player record, the content catalogue over the pack, sound, the gameplay camera and backdrop, the
// stroke holder and its templates, the pen with its two looks and finish effects, the gameplay
// interface (title, the three small buttons, the drawing area, palette and boosters) and the
// session controller, which wakes last and starts the record's level on its first frame.
// Laid out for a portrait phone: 1080×1920 canvas reference, 5 world units across.
#include <string>

class Camera;
class CameraManager;
class ContentNotice;
class GameSceneManager;
class Canvas;
class DrawManager;
class GameManager;
class GameObject;
class Pen;
class PenDrawArea;
class Text;

struct GameSceneOptions {
    std::string packDir;    // --pack DIR; empty: found as PackLocation says
    bool headless = false;  // no device probing: the vibrator is the counting stand-in
    // Frames come at 1/60 s of game time (headless runs, drive mode, tests): work done in the
    // background is waited for at fixed frames, so every run sees the same frames. False in the
    // window, where nothing waits for it.
    bool steppedClock = true;
    bool loadingScreen = false;  // start through the loading screen (the app's default; --no-loading skips it)
};

// What the builder made, for the app, the drive commands and tests.
struct GameSceneObjects {
    GameObject* boot = nullptr;
    GameObject* catalogue = nullptr;
    Camera* camera = nullptr;
    DrawManager* drawManager = nullptr;
    Pen* pen = nullptr;
    Canvas* canvas = nullptr;
    PenDrawArea* drawArea = nullptr;
    Text* txtCountry = nullptr;
    GameManager* gameManager = nullptr;
    Canvas* popupCanvas = nullptr;  // the result popups, reminder, level selection and banner
    GameSceneManager* sceneManager = nullptr;
    CameraManager* cameraManager = nullptr;
    Camera* mapCamera = nullptr;
    bool packReady = false;  // the catalogue read the pack's catalog.json
    ContentNotice* contentNotice = nullptr;  // shown when no level can be played
};

namespace GameScene {
constexpr const char* NAME = "game";  // the app's scene registry key

GameSceneObjects Build(const GameSceneOptions& options);
}  // namespace GameScene
