#pragma once
// A calendar date and time of day in 100 ns ticks since 0001-01-01T00:00:00 (proleptic Gregorian),
// tagged with what the ticks mean: local wall time, UTC, or unspecified. The save file writes
// local times with the local UTC offset and unspecified ones (the default) with none, and reads
// them back to the same ticks and kind.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_DAY = 86'400 * TICKS_PER_SECOND;
    static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

    constexpr DateTime() = default;  // the minimum date-time, unspecified
    // Ticks outside [0, MAX_TICKS] are clamped.
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks(ticks < 0 ? 0 : (ticks > MAX_TICKS ? MAX_TICKS : ticks)), kind(kind) {}
    // Nothing for a date or time that does not exist (month 13, February 30, hour 24...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                             int64_t subSecondTicks = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime Now();     // local wall time from Application::Now()
    static DateTime UtcNow();

    int64_t Ticks() const { return ticks; }
    DateTimeKind Kind() const { return kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int64_t TimeOfDayTicks() const { return ticks % TICKS_PER_DAY; }

    // Unspecified counts as UTC here, local stays local.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    // Save-file form: 2024-05-01T10:00:00.1234567+07:00 (local), ...Z (UTC), no suffix (unspecified).
    std::string ToIsoString() const;
    // Reads that form (offsets also as +07 or +0700). A time with an offset becomes local time.
    static std::optional<DateTime> ParseIso(std::string_view text);

    auto operator<=>(const DateTime&) const = default;

    // Offset of local time from UTC, in whole minutes, at a UTC or a local moment (from TZ / tzset).
    static int LocalOffsetMinutesAtUtc(int64_t utcTicks);
    static int LocalOffsetMinutesAtLocal(int64_t localTicks);

private:
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
};
