#pragma once
// The world side of the game scene, seen by the gameplay camera: the backdrop and the paper the
// flag lies on, the stroke holder with its stroke and guide-stripe templates, and the pen with its
// pencil and brush looks, its sounds and its finish effects (burst and praise texts).
class AudioClip;
class Camera;
class DrawManager;
class Pen;
class SceneArt;
class SceneTemplates;

namespace SceneWorld {
struct Clips {
    AudioClip* pencil = nullptr;  // the pen's drawing loops
    AudioClip* brush = nullptr;
    AudioClip* praise = nullptr;  // the praise texts' own sound
};

struct Parts {
    DrawManager* drawManager = nullptr;
    Pen* pen = nullptr;
};

Parts Build(SceneArt& art, SceneTemplates& templates, Camera& camera, const Clips& clips);
}  // namespace SceneWorld
