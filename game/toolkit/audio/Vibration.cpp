/*
 * Passes vibration requests to a device held in one process-wide slot. Both Vibrate forms check
 * the setting first, then share Send, which fetches the device through Device and logs a refusal.
 * An empty slot is filled on the next use, so replacing the vibrator needs no other step.
 */
#include "game/toolkit/audio/Vibration.h"

#include <string>

#include "engine/core/Debug.h"
#include "game/toolkit/audio/UserSetting.h"
#include "game/toolkit/audio/Vibrator.h"

namespace {
std::unique_ptr<Vibrator>& Slot() {
    static std::unique_ptr<Vibrator> v;
    return v;
}
}  // namespace

Vibrator& Vibration::Device() {
    auto& v = Slot();
    if (!v) v = Vibrator::CreateDefault();
    return *v;
}

const char* Vibration::VibratorName() { return Device().Name(); }

void Vibration::SetVibrator(std::unique_ptr<Vibrator> vibrator) { Slot() = std::move(vibrator); }

void Vibration::ResetCount() {
    vibrations = 0;
    lastLength = 0;
}

bool Vibration::Send(int64_t milliseconds, bool reportFailure) {
    // Counted before the device answers, so refused requests count too, while those stopped by the
    // setting change neither value.
    ++vibrations;
    lastLength = milliseconds;
    std::string error;
    if (Device().Vibrate(milliseconds, &error)) return true;
    if (reportFailure) Debug::LogError("can not vibrate: " + error);
    else Debug::LogWarning("Vibration: " + std::to_string(milliseconds) + " ms refused: " + error);
    return false;
}

void Vibration::Vibrate() {
    if (!UserSetting::IsOn(SettingKey::Vibration)) return;
    Send(DEFAULT_MILLISECONDS, true);
}

void Vibration::Vibrate(int64_t milliseconds) {
    if (!UserSetting::IsOn(SettingKey::Vibration)) return;
    Send(milliseconds, false);
}
