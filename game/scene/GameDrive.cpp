/*
 * Finishes one flag element on command by holding a press and stepping frames itself. Draw checks
 * that the pen can draw, picks the point, presses, steps until the element changes or time runs
 * out, releases and reports in JSON. Refusals return before input is queued, so they leave no
 * finger down.
 */
#include "game/scene/GameDrive.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/DriveHooks.h"
#include "engine/platform/Input.h"
#include "game/gameplay/FlagPaintElement.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelDrawFlag.h"
#include "game/gameplay/Pen.h"
#include "game/gameplay/PenDrawArea.h"
#include "game/scene/GameStateSnapshot.h"

using nlohmann::json;

namespace {
json Fail(const std::string& error) { return {{"ok", false}, {"error", "draw: " + error}}; }

PenDrawArea* FindDrawArea() {
    World* w = World::Current();
    if (!w) return nullptr;
    // The first active area found is used; inactive ones are passed over.
    for (Component* c : w->AllComponents())
        if (auto* area = dynamic_cast<PenDrawArea*>(c); area && area->gameObject->activeInHierarchy()) return area;
    return nullptr;
}
}  // namespace

std::optional<Vector2> GameDrive::DrawAreaPoint() {
    PenDrawArea* area = FindDrawArea();
    if (!area || !DriveHooks::screenPointOf) return std::nullopt;
    return DriveHooks::screenPointOf(area->gameObject);
}

json GameDrive::Draw(const json& c, const StepFrames& step) {
    GameManager* gm = GameManager::Instance;
    if (!gm || !gm->pen) return Fail("no game in this scene");
    if (gm->gamePlayState() != GamePlayState::Playing)
        return Fail(std::string("no level is being played (playState ") +
                    GameStateSnapshot::PlayStateName(int(gm->gamePlayState())) + ")");
    Pen* pen = gm->pen;
    if (pen->autoDraw != DrawStatus::None) return Fail("a booster drives the pen; wait until it is done");
    if (pen->penState == PenState::WaitForPickColor) return Fail("the pen waits for a colour: tap a palette button first");
    LevelDrawFlag* level = gm->currentLevel();
    FlagPaintElement* element = level ? level->CurrentElement() : nullptr;
    if (!element) return Fail("the level has no current element");

    double seconds = c.value("seconds", 60.0);
    // Written as a negated test so that NaN is refused too.
    if (!(seconds > 0) || seconds > 3600) return Fail("seconds must be 0..3600");
    Vector2 at;
    // Both coordinates are needed to override the point; with just one, the drawing area's own
    // point is used.
    if (c.contains("x") && c.contains("y")) at = {c["x"].get<float>(), c["y"].get<float>()};
    else if (auto p = DrawAreaPoint()) at = *p;
    else return Fail("no drawing area on screen");

    int index = level->current();
    std::string name = element->gameObject->name;
    // Time becomes a whole number of frames: with a STEP of 0.02, 60 seconds would allow 3000.
    int limit = int(std::llround(seconds / Time::STEP)), frames = 0;
    // The order protects the pointers: stepping may replace the manager or level, so each is
    // compared before it is used, and the first difference ends the test.
    auto moved = [&] {
        return GameManager::Instance != gm || gm->currentLevel() != level || level->current() != index ||
               gm->gamePlayState() != GamePlayState::Playing;
    };
    Input::InjectPress(at);
    while (!moved() && frames < limit) {
        step(1);
        ++frames;
    }
    // Read before the release, whose extra frame could change the state and blur whether the hold
    // itself finished the element.
    bool finished = moved();
    Input::InjectRelease(at);
    // Lets the game process the release before the answer is built; this frame is counted as well.
    step(1);
    ++frames;

    json answer = {{"ok", finished}, {"element", name}, {"index", index}, {"frames", frames}};
    if (!finished) answer["error"] = "draw: " + name + " was not finished within " + std::to_string(seconds) + " s";
    // If the manager was replaced, the old pointer is not touched and the answer omits the play
    // state and current element.
    if (GameManager::Instance == gm) {
        answer["playState"] = GameStateSnapshot::PlayStateName(int(gm->gamePlayState()));
        if (LevelDrawFlag* now = gm->currentLevel()) answer["current"] = now->current();
    }
    return answer;
}
