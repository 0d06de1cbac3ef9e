#pragma once
// The game clock, read once per frame. The world advances it; tests and drive mode step it by
// exactly 1/60 s.
struct Time {
    static inline float time = 0;               // scaled seconds since the run started
    static inline double timeAsDouble = 0;
    static inline float deltaTime = 0;          // scaled seconds of this frame
    static inline float unscaledTime = 0;
    static inline double unscaledTimeAsDouble = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float timeScale = 1;          // >= 0; 0 pauses scaled time
    static inline float maximumDeltaTime = 1.0f / 3.0f;  // a long hitch never becomes a huge step
    static inline int frameCount = 0;
    static inline float realtimeSinceStartup = 0;

    static constexpr double STEP = 1.0 / 60.0;  // the stepped clock's frame

    static void Reset() {
        time = deltaTime = unscaledTime = unscaledDeltaTime = realtimeSinceStartup = 0;
        timeAsDouble = unscaledTimeAsDouble = 0;
        timeScale = 1;
        frameCount = 0;
    }
};
