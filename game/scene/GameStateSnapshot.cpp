/*
 * Describes the live game as JSON, in three answers: the level being played, the saved record and
 * the map. Register hands the snapshot registry one callback for each, and every query reads the
 * current objects afresh, with nothing cached. The helpers each turn one object into JSON and
 * mostly answer null or a neutral value when it is absent, so a query can be made while parts of
 * the scene do not exist. Queries leave the game alone except that the map answer, like the
 * drive-mode settle hook, first makes sure the countries are loaded.
 */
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
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/camera/DifficultyDisplay.h"
#include "game/map/visit/ButtonSkipFlyMap.h"
#include "game/map/visit/PopupVisitNewCountry.h"
#include "game/map/world/Country.h"
#include "game/map/world/MapCamera.h"
#include "engine/platform/DriveHooks.h"
#include "game/map/world/MapManager.h"
#include "game/map/world/PlaneMovement.h"
#include "game/scene/PaletteState.h"
#include "game/progression/flow/GameSceneManager.h"
#include "game/progression/flow/PopupRemember.h"

using nlohmann::json;

namespace {
// Rounds to four decimals in double, which keeps float noise out of the text: 0.45f widens to
// about 0.449999988, scales to 4499.99988, rounds to 4500 and comes out as 0.45.
double R4(float v) { return std::round(double(v) * 10000.0) / 10000.0; }
json ColorJson(const Color& c) { return {R4(c.r), R4(c.g), R4(c.b), R4(c.a)}; }
// Gives a two-number array and drops z. The braces make an array, not an object, because the first
// entry is not a string.
json XY(const Vector3& p) { return {R4(p.x), R4(p.y)}; }

const char* PenStateName(PenState s) {
    switch (s) {
        case PenState::WaitForPickColor: return "WaitForPickColor";
        case PenState::Drawing: return "Drawing";
        case PenState::NotDrawing: return "NotDrawing";
    }
    // Reached only by a value that matches no case, so an enumerator added later reads as "?"
    // until it gets its own line above. The other name functions work the same way.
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
    // "drawn" and "visible" are separate facts: this one asks whether the renderer exists and is
    // enabled, the other whether the object is active in the hierarchy. An element can be visible
    // yet not drawn, and its colour is then null.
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
    // The key exists only for elements that carry a FlagPaintColor, so a reader must test for it
    // and not expect null.
    if (const auto* paint = e.GetComponent<FlagPaintColor>()) j["correctColor"] = ColorJson(paint->correctColor);
    return j;
}

json Level(const LevelDrawFlag* level) {
    if (!level) return nullptr;
    json colors = json::array();
    for (const Color& c : level->colors) colors.push_back(ColorJson(c));
    json elements = json::array();
    // Empty slots are skipped here but still counted in "count": five slots with one null give a
    // count of 5 and four entries. A place in this array is therefore not always the slot number
    // in the level.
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
    // The pen may have no element, which is reported as null while the rest of its state is still
    // given.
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
// A missing object counts as not shown, and so does one that is active itself but sits under an
// inactive parent.
bool Shown(const GameObject* g) { return g && g->activeInHierarchy(); }

// Which view is on and which of the popups around level play are open.
json Flow(const GameManager& gm) {
    const GameSceneManager* scene = GameSceneManager::Instance;
    // The cast gives null both for an unset field and for an object of another type, and
    // "remember" is then false. For the view, "none" means there is no scene manager; with one,
    // whatever is not gameplay is called Map.
    auto* remember = dynamic_cast<const PopupRemember*>(gm.popupRemember);
    return {{"view", !scene ? "none" : scene->IsGameplayScene() ? "Gameplay" : "Map"},
            {"win", Shown(gm.popupWin)},
            {"lose", Shown(gm.popupLose)},
            {"congratulation", Shown(gm.popupCongratulation)},
            {"remember", remember && Shown(remember->gameObject)},
            {"flagDemo", scene && scene->flagDemo && Shown(scene->flagDemo->gameObject)},
            {"selectLevel", Shown(gm.popupSelectLevel)}};
}
float Alpha(const GameObject* g) {
    const CanvasGroup* group = g ? g->GetComponent<CanvasGroup>() : nullptr;
    // A missing object or one without a group reads as fully opaque, so 1 does not prove that
    // anything is there. With no skip button, for instance, skipAlpha is 1 while skipCanClick is
    // false.
    return group ? group->alpha : 1.0f;
}
std::string TextOf(const Text* t) { return t ? t->text() : std::string(); }

json PlaneJson(const PlaneMovement* plane) {
    if (!plane) return nullptr;
    const Transform* t = plane->transform();
    json trail = json::array();
    // Without a line renderer the trail stays an empty array and its width is reported as 0, so
    // the keys are there either way.
    if (const LineRenderer* line = plane->_lineRenderer) {
        for (int i = 0; i < line->positionCount(); ++i) trail.push_back(XY(line->GetPosition(i)));
    }
    // Scale is the x component alone and rotation the z angle alone; a change on another axis does
    // not show in the answer.
    return {{"position", XY(t->position())},
            {"scale", R4(t->localScale().x)},
            {"rotation", R4(t->localEulerAngles().z)},
            {"trail", trail},
            {"trailWidth", plane->_lineRenderer ? R4(plane->_lineRenderer->widthMultiplier) : 0.0},
            {"sound", plane->audioSource && plane->audioSource->IsPlaying()},
            {"volume", plane->audioSource ? R4(plane->audioSource->volume()) : 0.0}};
}

json VisitJson(const GameManager& gm) {
    // Two things can be absent, the popup object and the component on it, and both make the whole
    // answer null. A popup that exists but is closed still gives an object, with "shown" false.
    const PopupVisitNewCountry* visit =
        gm.popupVisitNewCountry ? gm.popupVisitNewCountry->GetComponent<PopupVisitNewCountry>() : nullptr;
    if (!visit) return nullptr;
    const GameObject* draw = visit->btnDrawCountry;
    const ButtonSkipFlyMap* skip = visit->btnSkip ? visit->btnSkip->GetComponent<ButtonSkipFlyMap>() : nullptr;
    return {{"shown", Shown(visit->gameObject)},
            {"title", TextOf(visit->txtCountryName)},
            {"travel", TextOf(visit->txtTravelPercent)},
            {"fill", visit->imgSlider ? R4(visit->imgSlider->fillAmount) : 0.0},
            {"progressAlpha", visit->progressBarGroup ? R4(visit->progressBarGroup->alpha) : 0.0},
            {"drawButton", Shown(draw)},
            {"drawButtonScale", draw ? R4(draw->transform->localScale().x) : 0.0},
            {"drawButtonAlpha", R4(Alpha(draw))},
            {"skipAlpha", R4(Alpha(visit->btnSkip))},
            {"skipCanClick", skip && skip->canClick}};
}

json DifficultyJson(const GameManager& gm) {
    const DifficultyDisplay* d = gm.difficultyDisplay ? gm.difficultyDisplay->GetComponent<DifficultyDisplay>() : nullptr;
    if (!d) return nullptr;
    int stars = 0;
    for (const Image* star : d->stars)
        if (star && star->gameObject->activeSelf()) ++stars;
    // The banner has no hide: it stays active with the map canvas and shows through its alpha.
    return {{"shown", Shown(d->gameObject)},
            {"alpha", d->canvasGroup ? R4(d->canvasGroup->alpha) : 0.0},
            {"country", TextOf(d->txtCountry)},
            {"stars", stars}};
}
}  // namespace

json GameStateSnapshot::Map() {
    GameManager* gm = GameManager::Instance;
    MapManager* map = MapManager::Instance;
    // Both managers are required, as the visit and difficulty parts are reached through the game
    // manager and the rest through the map.
    if (!gm || !map) return nullptr;
    map->EnsureCountries();  // a query soon after the start waits for the map instead of seeing none
    int flags = 0;
    for (const auto& [key, country] : map->dicCountry) {
        const MeshRenderer* r = country ? country->_meshRenderer : nullptr;
        // A country counts once its renderer uses its own flag material. The middle test matters:
        // without it, a country with neither a flag material nor a renderer material would compare
        // null with null and be counted.
        if (r && country->_groundCountryFlag && r->sharedMaterial() == country->_groundCountryFlag) ++flags;
    }
    // Stays null unless the map camera and its inner camera both exist; an inactive camera is
    // still described, with "active" false.
    json camera = nullptr;
    if (map->mapCamera && map->mapCamera->_camera) {
        const Camera* cam = map->mapCamera->_camera;
        camera = {{"active", Shown(cam->gameObject)},
                  {"position", XY(cam->transform()->position())},
                  {"size", R4(cam->orthographicSize)}};
    }
    // Where the current flight lands: its timeline and landing scale hang on these.
    json destination = nullptr;
    if (map->mapCamera)
        if (const Country* to = map->mapCamera->_countryToData.Get())
            destination = {{"name", to->gameObject->name},
                           {"position", XY(to->transform()->position())},
                           {"sizeCountry", R4(to->sizeCountry)}};
    // "countries" is the size of the whole dictionary, including any null entries that the flag
    // count above passed over, so flagsShown can never exceed it.
    return {{"countries", map->dicCountry.size()},
            {"flagsShown", flags},
            {"camera", camera},
            {"destination", destination},
            {"plane", PlaneJson(map->planeMovement)},
            {"visit", VisitJson(*gm)},
            {"difficulty", DifficultyJson(*gm)}};
}

const char* GameStateSnapshot::PlayStateName(int state) {
    // The state arrives as a plain int and is cast back; a number outside the enumeration falls
    // through to "?".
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
    // With no manager this answers an object holding gameManager false, where the map and record
    // answers give null, so callers have to tell the two forms apart.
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
    // The record is copied into JSON, so nothing done to the answer reaches the live data. Going
    // through text and back turns the ordered form into the plain json type, which sorts its keys.
    // The dump throws if a string in the record is not valid UTF-8.
    nlohmann::ordered_json j = *GameSystem::userdata;
    return json::parse(j.dump());  // as the save file writes it
}

void GameStateSnapshot::Register() {
    // The callbacks capture nothing and look up the instances when called, so registering does not
    // need a scene to exist and goes on working when one is replaced.
    SnapshotProviders::Register(GAME, [] { return Game(); });
    SnapshotProviders::Register(RECORD, [] { return Record(); });
    SnapshotProviders::Register(MAP, [] { return Map(); });
    // Drive mode waits for the map read in the background before it answers about the scene.
    DriveHooks::settle = [] {
        // The hook may run when no map exists, so the instance is tested first and the call then
        // does nothing.
        if (MapManager::Instance) MapManager::Instance->EnsureCountries();
    };
}

// Removes providers by the same three names that Register uses; a provider added there needs its
// line here too.
void GameStateSnapshot::Unregister() {
    SnapshotProviders::Unregister(GAME);
    SnapshotProviders::Unregister(RECORD);
    SnapshotProviders::Unregister(MAP);
}
