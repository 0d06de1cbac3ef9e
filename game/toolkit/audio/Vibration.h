#pragma once
// Haptic feedback, following the player's Vibration setting. The vibrator is found on first use
// and kept for the process.
#include <cstdint>
#include <memory>

class Vibrator;

class Vibration {
public:
    static constexpr int64_t DEFAULT_MILLISECONDS = 400;  // the argument-less form's length

    static void Vibrate();  // a failure logs "can not vibrate: <reason>"
    static void Vibrate(int64_t milliseconds);

    static int count() { return vibrations; }  // requests that reached the vibrator
    static int64_t lastMilliseconds() { return lastLength; }
    static const char* VibratorName();

    // Tests and headless runs bring their own (null: find the default again at next use).
    static void SetVibrator(std::unique_ptr<Vibrator> vibrator);
    static void ResetCount();

private:
    static Vibrator& Device();
    static bool Send(int64_t milliseconds, bool reportFailure);

    static inline int vibrations = 0;
    static inline int64_t lastLength = 0;
};
