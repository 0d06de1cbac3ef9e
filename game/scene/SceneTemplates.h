#pragma once
// Keeps the scene's templates (strokes, stripes, bursts, praise texts, the sound player) for as
// long as the scene lives. Templates are detached objects: they get no lifecycle calls, and the
// scene's components copy them with Instantiate or the object pool.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class SceneTemplates : public Component {
public:
    SceneTemplates() = default;
    // A copy of the holder starts empty: templates belong to the scene that made them.
    std::unique_ptr<Component> Clone() const override { return std::make_unique<SceneTemplates>(); }

    GameObject* Keep(std::unique_ptr<GameObject> tpl);
    const std::vector<std::unique_ptr<GameObject>>& all() const { return owned; }

private:
    std::vector<std::unique_ptr<GameObject>> owned;
};
