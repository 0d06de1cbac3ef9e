#pragma once
// The scene's binding of reward actions (id 0 the hint, id 1 the auto-draw), provided to the
// advert service and the free boosters while this component lives.
#include <functional>
#include <map>

#include "engine/core/Component.h"
#include "game/services/IRewardActions.h"

class SceneRewardActions : public ComponentT<SceneRewardActions>, public IRewardActions {
public:
    std::map<int, std::function<void()>> actions;

    void Run(int id) override {
        auto it = actions.find(id);
        if (it == actions.end() || !it->second) {
            IRewardActions::Null().Run(id);  // says none is bound
            return;
        }
        std::function<void()> action = it->second;  // a copy: the action may rebind the list
        action();
    }

private:
    Provide<IRewardActions> provide{this};
};
