/*
 * Counts `second` down by the frame time and writes it to the text. The restart methods refill it
 * from WAIT_TIME and clear hasInvoked, which lets timeUp fire again; FormatTime turns the seconds
 * into digits.
 */
#include "game/progression/rewards/TimeCounter.h"

#include <cmath>
#include <cstdio>

#include "engine/core/CloneMap.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

std::string TimeCounter::FormatTime(double seconds, TimeShowType type) {
    // Whole seconds of the span; each field is its component (hours of the day, 0 to 23).
    int64_t total = seconds > 0 ? int64_t(std::floor(seconds + 1e-9)) : 0;
    // 3725 s splits into 1, 2 and 5. Hours wrap at a day, so 90000 s (25 hours) shows hour 1.
    int h = int(total / 3600 % 24), m = int(total / 60 % 60), s = int(total % 60);
    char buf[16];
    switch (type) {
        case TimeShowType::Seconds: std::snprintf(buf, sizeof buf, "%02d", s); break;
        case TimeShowType::Minutes: std::snprintf(buf, sizeof buf, "%02d", m); break;
        case TimeShowType::Hours: std::snprintf(buf, sizeof buf, "%02d", h); break;
        case TimeShowType::Minutes_Seconds: std::snprintf(buf, sizeof buf, "%02d:%02d", m, s); break;
        // Hours come first here, despite the order in the name.
        case TimeShowType::Minutes_Hours: std::snprintf(buf, sizeof buf, "%02d:%02d", h, m); break;
        default: std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s); break;
    }
    return buf;
}

void TimeCounter::OnCloned(const CloneMap& map) { map.RemapInPlace(timer); }

void TimeCounter::OnEnable() { SetTime(); }

void TimeCounter::SetTime() {
    // A restart is a fresh countdown: it fires again when it reaches zero.
    hasInvoked = false;
    second = WAIT_TIME;
    Show();
}

void TimeCounter::SetTime(double seconds) {
    WAIT_TIME = seconds;
    SetTime();
}

void TimeCounter::ResetTimer() {
    hasInvoked = false;
    second = WAIT_TIME;
}

void TimeCounter::Update() {
    if (second > 0) {
        // This can go below zero; FormatTime shows that as zero, and the next frame clamps it and
        // fires the event.
        second -= Time::deltaTime;
    } else {
        second = 0;
        if (!hasInvoked) {
            // Set before the call, so a handler that restarts the countdown leaves it armed.
            hasInvoked = true;
            timeUp.Invoke();
        }
    }
    Show();
}

void TimeCounter::Show() {
    if (timer) timer->SetText(Display());
}
