/*
 * Registers the toolkit's component types under the names that JSON uses. Those with tunable
 * fields also get a reader, which passes the field's current value as the fallback, so a key
 * absent from the JSON leaves the initialiser in force.
 */
#include "game/toolkit/ToolkitComponents.h"

#include <nlohmann/json.hpp>

#include "engine/content/ComponentRegistry.h"
#include "game/toolkit/CameraFitWidth.h"
#include "game/toolkit/ChangeScene.h"
#include "game/toolkit/MainThreadManager.h"
#include "game/toolkit/MainThreadScriptRunner.h"
#include "game/toolkit/Rotate.h"
#include "game/toolkit/SimpleObjectPool.h"
#include "game/toolkit/SystemItemExtrator.h"
#include "game/toolkit/TargetFPS.h"

void RegisterToolkitComponents() {
    // One name stands for the whole set, so SimpleObjectPool has to stay among the types
    // registered below, or this test would never stop a repeat.
    if (ComponentRegistry::IsRegistered("SimpleObjectPool")) return;  // once per world
    // value() throws on a field of the wrong kind; the prefab reader then skips the component and says why.
    ComponentRegistry::Register<SimpleObjectPool>("SimpleObjectPool");
    ComponentRegistry::Register<MainThreadManager>("MainThreadManager");
    ComponentRegistry::Register<MainThreadScriptRunner>("MainThreadScriptRunner");
    ComponentRegistry::Register<ChangeScene>("ChangeScene");
    ComponentRegistry::Register<SystemItemExtrator>("SystemItemExtrator");
    // Only ratio is read from JSON: maxAspect has to be set from code, and cam is found in Awake.
    ComponentRegistry::Register<CameraFitWidth>("CameraFitWidth", [](CameraFitWidth& c, const nlohmann::json& j, LoadContext&) {
        c.ratio = j.value("ratio", c.ratio);
    });
    ComponentRegistry::Register<Rotate>("Rotate", [](Rotate& r, const nlohmann::json& j, LoadContext&) {
        r.spinSpeed = j.value("spinSpeed", r.spinSpeed);
    });
    ComponentRegistry::Register<TargetFPS>("TargetFPS", [](TargetFPS& t, const nlohmann::json& j, LoadContext&) {
        t.targetFPS = j.value("targetFPS", t.targetFPS);
    });
}
