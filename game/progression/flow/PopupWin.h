#pragma once
// The win popup: the tick pops in and out, then the congratulation opens, 2 s after this one.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Transform;

class PopupWin : public ComponentT<PopupWin> {
public:
    static constexpr float SCALE_TIME = 0.5f;  // seconds
    Transform* greenTick = nullptr;

    void OnCloned(const CloneMap& map) override;

protected:
    void OnEnable() override;

private:
    static Routine Sequence(Handle<PopupWin> self);
};
