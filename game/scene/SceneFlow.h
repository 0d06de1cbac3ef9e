#pragma once
// The scene flow around level play, on its own canvas above the gameplay one: the win, lose and
// congratulation popups, the reminder card, the level selection and the difficulty banner; the
// scene manager with the gameplay view and the (still empty) map view and its camera; and the
// level camera that zooms the gameplay camera.
class AudioClip;
class Camera;
class CameraManager;
class FlagDemo;
class Canvas;
class GameManager;
class GameObject;
class GameSceneManager;
class PackCatalog;
class PopupRemember;
class PopupSelectLevel;
class SceneArt;

namespace SceneFlow {
// Culling layer of everything the map view shows; the gameplay camera leaves it out.
constexpr int MAP_LAYER = 8;

struct Parts {
    Canvas* canvas = nullptr;  // the popups' canvas
    GameObject* popupWin = nullptr;
    GameObject* popupLose = nullptr;
    GameObject* popupCongratulation = nullptr;
    PopupRemember* popupRemember = nullptr;
    FlagDemo* flagDemo = nullptr;  // the hint's preview of the target flag
    PopupSelectLevel* popupSelectLevel = nullptr;
    GameObject* difficultyDisplay = nullptr;
    GameSceneManager* sceneManager = nullptr;
    CameraManager* cameraManager = nullptr;
    Camera* mapCamera = nullptr;
    GameObject* mapRoot = nullptr;
};

struct Gameplay {
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    const PackCatalog* catalog = nullptr;  // null without a pack: the level selection stays empty
};

Parts Build(SceneArt& art, AudioClip* click, const Gameplay& gameplay);
// The controller's references to the popups.
void Wire(GameManager& gm, const Parts& flow);
}  // namespace SceneFlow
