/*
 * Runs one list of scene modules twice over a shared context: first each module builds its
 * objects, then, once the controller exists but is still inactive, each module connects its parts
 * to it. Modules pass results to later ones through the context, so list order matters. Without a
 * current world the result comes back empty.
 */
#include "game/scene/GameScene.h"

#include <string>

#include "engine/content/ContentStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "game/gameplay/GameManager.h"
#include "game/scene/SceneArt.h"
#include "game/scene/SceneModule.h"
#include "game/toolkit/audio/Vibration.h"
#include "game/toolkit/audio/Vibrator.h"

GameSceneObjects GameScene::Build(const GameSceneOptions& o) {
    GameSceneObjects out;
    World* world = World::Current();
    if (!world) {
        Debug::LogError("GameScene::Build: no world");
        return out;
    }
    ContentStore& store = world->Module<ContentStore>();
    if (o.headless) Vibration::SetVibrator(Vibrator::CreateCounting());

    SceneArt art(store);
    SceneContext ctx{o, store, art, out};
    SceneModuleList modules = GameSceneModules();
    for (auto& m : modules) m->Build(ctx);

    // Wired first, woken last: its first frame starts the record's level.
    GameObject* g = GameObject::Create("GameManager");
    g->SetActive(false);
    ctx.gameManager = out.gameManager = g->AddComponent<GameManager>();
    for (auto& m : modules) m->Wire(ctx);
    g->SetActive(true);
    Debug::Log("Game scene built for a " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
               " screen");
    return out;
}
