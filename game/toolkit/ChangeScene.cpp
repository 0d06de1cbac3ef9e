/*
 * Hands the given name straight to SceneManager::LoadScene, without checking it.
 */
#include "game/toolkit/ChangeScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void ChangeScene::ChangeToScene(const std::string& name) { SceneManager::LoadScene(name); }
