#pragma once
// Switches the one scene between the gameplay view and the map view: object groups, the two
// cameras and the gameplay canvas, and which adverts may show in each.
#include <vector>

#include "engine/core/Component.h"
#include "game/core/GameSeams.h"
#include "game/progression/flow/GameSceneName.h"

class FlagDemo;
class GameObject;

class GameSceneManager : public ComponentT<GameSceneManager>, public ISceneFlow {
public:
    static inline GameSceneManager* Instance = nullptr;

    std::vector<GameObject*> mapObjs;       // shown only in the map view
    std::vector<GameObject*> gameplayObjs;  // shown only in the gameplay view
    FlagDemo* flagDemo = nullptr;
    GameObject* effectComplete = nullptr;
    GameObject* popupVisitNewCountry = nullptr;
    GameObject* canvasGameplay = nullptr;
    GameObject* canvasPopup = nullptr;  // never switched here
    GameObject* cameraGameplay = nullptr;
    GameObject* cameraMap = nullptr;
    GameSceneName currentScene = GameSceneName::Gameplay;
    Provide<ISceneFlow> provideSceneFlow{this};

    void ShowGameplay() override;
    void ShowMap();
    void ShowNormalCanvas() override;
    void HideNormalCanvas();
    bool IsGameplayScene() const override { return currentScene == GameSceneName::Gameplay; }
    GameObject* CanvasGameplay() const { return canvasGameplay; }
    void SetCanvasGameplay(GameObject* canvas) { canvasGameplay = canvas; }

    // The session controller runs the win, congratulation and reminder sequences, so they go on
    // after their popup hides itself; `fallback` when there is no active controller.
    static Component* SequenceHost(Component* fallback);

    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
