#include "game/scene/GameStateSnapshot.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Snapshot.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameSystem.h"
#include "game/core/UserDataJson.h"
#include "game/gameplay/FlagPaintColor.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/FlagDemo.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/Pen.h"
#include "game/gameplay/SplineComputer.h"
#include "game/scene/PaletteState.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/progression/flow/PopupRemember.h"

using nlohmann::json;

namespace {
double R4(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
json ColorJson(const Color& c) { return {R4(c.r), R4(c.g), R4(c.b), R4(c.a)}; }
json XY(const Vector3& p) { return {R4(p.x), R4(p.y)}; }

const char* PenStateName(PenState s) {
    switch (s) {
        case PenState::WaitForPickColor: return "WaitForPickColor";
        case PenState::Drawing: return "Drawing";
        case PenState::NotDrawing: return "NotDrawing";
    }
    return "?";
}
const char* DrawStatusName(DrawStatus s) {
    switch (s) {
        case DrawStatus::None: return "None";
        case DrawStatus::AutoDraw: return "AutoDraw";
        case DrawStatus::AutoComplete: return "AutoComplete";
    }
    return "?";
}
const char* TypeName(FlagElementType t) {
    switch (t) {
        case FlagElementType::Line: return "Line";
        case FlagElementType::Color: return "Color";
        case FlagElementType::ColorSolid: return "ColorSolid";
    }
    return "?";
}

json Element(const FlagPaintElement& e) {
    const SpriteRenderer* sr = e.spriteRenderer();
    bool drawn = sr && sr->enabled();
    json j = {{"name", e.gameObject->name},
              {"type", TypeName(e.type())},
              {"visible", e.gameObject->activeInHierarchy()},
              {"drawn", drawn},
              {"color", drawn ? ColorJson(sr->color) : json(nullptr)},
              {"stripe", e.stripe && e.stripe->gameObject->activeInHierarchy()},
              {"position", XY(e.transform()->position())},
              {"sprite", sr && sr->sprite ? sr->sprite->name : ""},
              {"sortingOrder", e.SortingOrder()},
              {"points", e.splineComputer ? e.splineComputer->pointCount() : 0}};
    if (const auto* paint = e.GetComponent<FlagPaintColor>()) j["correctColor"] = ColorJson(paint->correctColor);
    return j;
}

json Level(const LevelDrawFlag* level) {
    if (!level) return nullptr;
    json colors = json::array();
    for (const Color& c : level->colors) colors.push_back(ColorJson(c));
    json elements = json::array();
    for (const FlagPaintElement* e : level->elements)
        if (e) elements.push_back(Element(*e));
    return {{"country", level->countryData.countryName},
            {"flag", level->countryData.flag ? level->countryData.flag->name : ""},
            {"visible", level->gameObject->activeInHierarchy()},
            {"current", level->current()},
            {"count", level->elements.size()},
            {"colors", colors},
            {"elements", elements}};
}

json PenJson(const Pen* pen) {
    if (!pen) return nullptr;
    const FlagPaintElement* e = pen->element();
    return {{"state", PenStateName(pen->penState)},
            {"autoDraw", DrawStatusName(pen->autoDraw)},
            {"currentIndex", pen->currentIndex},
            {"pointCount", pen->positions.size()},
            {"position", XY(pen->transform()->position())},
            {"look", pen->visualType() == PenVisualType::Brush ? "Brush" : "Pen"},
            {"color", ColorJson(pen->selectedColor)},
            {"element", e ? json(e->gameObject->name) : json(nullptr)},
            {"visible", pen->gameObject->activeInHierarchy()}};
}
bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }

// Which view is on and which of the popups around level play are open.
json Flow(const GameManager& gm) {
    const GameSceneManager* scene = GameSceneManager::Instance;
    auto* remember = dynamic_cast<const PopupRemember*>(gm.popupRemember);
    return {{"view", !scene ? "none" : scene->IsGameplayScene() ? "Gameplay" : "Map"},
            {"win", Shown(gm.popupWin)},
            {"lose", Shown(gm.popupLose)},
            {"congratulation", Shown(gm.popupCongratulation)},
            {"remember", remember && Shown(remember->gameObject)},
            {"flagDemo", scene && scene->flagDemo && Shown(scene->flagDemo->gameObject)},
            {"selectLevel", Shown(gm.popupSelectLevel)}};
}
}  // namespace

const char* GameStateSnapshot::PlayStateName(int state) {
    switch (GamePlayState(state)) {
        case GamePlayState::Prepare: return "Prepare";
        case GamePlayState::Playing: return "Playing";
        case GamePlayState::Win: return "Win";
        case GamePlayState::Lose: return "Lose";
    }
    return "?";
}

json GameStateSnapshot::Game() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return {{"gameManager", false}};
    return {{"playState", PlayStateName(int(gm->gamePlayState()))},
            {"currentLevelIndex", gm->currentLevelIndex()},
            {"flagsDrawn", GameManager::FlagsDrawn()},
            {"level", Level(gm->currentLevel())},
            {"pen", PenJson(gm->pen)},
            {"palette", PaletteState::Describe()},
            {"flow", Flow(*gm)}};
}

json GameStateSnapshot::Record() {
    if (!GameSystem::userdata) return nullptr;
    nlohmann::ordered_json j = *GameSystem::userdata;
    return json::parse(j.dump());  // as the save file writes it
}

void GameStateSnapshot::Register() {
    SnapshotProviders::Register(GAME, [] { return Game(); });
    SnapshotProviders::Register(RECORD, [] { return Record(); });
}

void GameStateSnapshot::Unregister() {
    SnapshotProviders::Unregister(GAME);
    SnapshotProviders::Unregister(RECORD);
}
