#pragma once
// The lose popup: the body pops in and out, then an interstitial (or, every third loss in a row,
// the watch-ads suggestion) and a restart of the same level.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Transform;

class PopupLose : public ComponentT<PopupLose> {
public:
    static constexpr float SCALE_TIME = 0.5f;  // seconds
    Transform* body = nullptr;

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;

private:
    Routine Sequence();
};
