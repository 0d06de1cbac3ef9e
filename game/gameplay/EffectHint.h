#pragma once
// One line of a guide stripe's conveyor: slides along local x to POS_END, jumps back to POS_START,
// and slides again, forever, at one full run per `speed` seconds.
#include "engine/core/Component.h"

class EffectHint : public ComponentT<EffectHint> {
public:
    // Shared by every line (the last stripe to start sets them).
    static inline float POS_START = -2;
    static inline float POS_END = 2;
    static inline float speed = 3;  // seconds per full run

    // Seconds of the first run from local x to POS_END.
    static float FirstRunTime(float x, float posStart, float posEnd, float runTime);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Loop();
};
