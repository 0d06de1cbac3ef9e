/*
 * Converts between tick counts, calendar fields, time zones and ISO text. ToCivil and FromParts
 * are the two directions of the calendar arithmetic, and the field getters and ToIsoString build
 * on the first, ParseIso on the second. Zone shifts use the system's rules through localtime_r and
 * mktime, in whole minutes. Results are clamped to the supported range, since a shift near either
 * end could leave it.
 */
#include "game/core/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/core/Application.h"

namespace {
using namespace std::chrono;

constexpr int64_t kTicksPerMinute = 60 * DateTime::TICKS_PER_SECOND;

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = -sys_days(year_month_day{year{1}, month{1}, day{1}}).time_since_epoch().count();
constexpr int64_t kUnixEpochTicks = kEpochDays * DateTime::TICKS_PER_DAY;

struct Civil {
    int year, month, day, hour, minute, second;
    int64_t subTicks;
};

// Expects ticks of 0 or more, as / and % round towards zero. A rest of 37,230 seconds splits into
// 10:20:30.
Civil ToCivil(int64_t ticks) {
    int64_t days = ticks / DateTime::TICKS_PER_DAY;
    int64_t rest = ticks % DateTime::TICKS_PER_DAY;
    year_month_day ymd{sys_days{std::chrono::days{days - kEpochDays}}};
    int64_t secs = rest / DateTime::TICKS_PER_SECOND;
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())), int(secs / 3600),
            int(secs / 60 % 60), int(secs % 60), rest % DateTime::TICKS_PER_SECOND};
}

int64_t Clamp(int64_t t) { return t < 0 ? 0 : (t > DateTime::MAX_TICKS ? DateTime::MAX_TICKS : t); }

// Rounds down for negative values too: FloorDiv(-1, 10) is -1 where plain division gives 0.
// Moments before 1970 need this to land in the right second.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Zones can have offsets with odd seconds, and the ISO form has room only for minutes: 25,590 s is
// 426.5 minutes and becomes 427.
int RoundToMinutes(long gmtoffSeconds) { return static_cast<int>(std::lround(gmtoffSeconds / 60.0)); }

void Append2(std::string& out, int v) {
    out += char('0' + v / 10 % 10);
    out += char('0' + v % 10);
}

// Reads exactly n digits and refuses signs, blanks and a text that ends too early. On failure out
// may hold a partial value.
bool Digits(std::string_view s, size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}
}  // namespace

std::optional<DateTime> DateTime::FromParts(int y, int mo, int d, int h, int mi, int s, int64_t subSecondTicks,
                                            DateTimeKind kind) {
    if (y < 1 || y > 9999 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59 || subSecondTicks < 0 ||
        subSecondTicks >= TICKS_PER_SECOND)
        return std::nullopt;
    year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
    // The int ranges are tested besides ok(), because month and day need not preserve values above
    // 255, so a month of 257 could pass as 1. ok() then settles month lengths and leap years.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || !ymd.ok()) return std::nullopt;
    int64_t days = sys_days(ymd).time_since_epoch().count() + kEpochDays;
    int64_t t = days * TICKS_PER_DAY + ((h * 60 + mi) * 60 + s) * TICKS_PER_SECOND + subSecondTicks;
    return DateTime(t, kind);
}

DateTime DateTime::UtcNow() {
    // Truncates the clock to 100 ns ticks; the sum below relies on Application::Now() counting
    // from the Unix epoch.
    auto since = duration_cast<duration<int64_t, std::ratio<1, TICKS_PER_SECOND>>>(Application::Now().time_since_epoch());
    return DateTime(kUnixEpochTicks + since.count(), DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

int DateTime::Year() const { return ToCivil(ticks).year; }
int DateTime::Month() const { return ToCivil(ticks).month; }
int DateTime::Day() const { return ToCivil(ticks).day; }
int DateTime::Hour() const { return ToCivil(ticks).hour; }
int DateTime::Minute() const { return ToCivil(ticks).minute; }
int DateTime::Second() const { return ToCivil(ticks).second; }

int DateTime::LocalOffsetMinutesAtUtc(int64_t utcTicks) {
    time_t t = static_cast<time_t>(FloorDiv(utcTicks - kUnixEpochTicks, TICKS_PER_SECOND));
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return 0;
    return RoundToMinutes(tm.tm_gmtoff);
}

int DateTime::LocalOffsetMinutesAtLocal(int64_t localTicks) {
    // The clamp keeps ToCivil's input in range, since callers may pass any tick count.
    Civil c = ToCivil(Clamp(localTicks));
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    tm.tm_isdst = -1;  // let the zone rules decide, like any wall-clock reading
    time_t t = mktime(&tm);
    std::tm back{};
    // The offset is read back from the moment mktime chose, so it includes daylight saving where
    // that applies.
    if (!localtime_r(&t, &back)) return 0;
    return RoundToMinutes(back.tm_gmtoff);
}

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local) return *this;
    // The offset is looked up at the UTC moment here, but at the local wall time in
    // ToUniversalTime, matching what the ticks mean in each case.
    return DateTime(Clamp(ticks + LocalOffsetMinutesAtUtc(ticks) * kTicksPerMinute), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc) return *this;
    if (kind == DateTimeKind::Unspecified) return DateTime(ticks, DateTimeKind::Utc);
    return DateTime(Clamp(ticks - LocalOffsetMinutesAtLocal(ticks) * kTicksPerMinute), DateTimeKind::Utc);
}

std::string DateTime::ToIsoString() const {
    Civil c = ToCivil(ticks);
    std::string out;
    out.reserve(34);
    Append2(out, c.year / 100);
    Append2(out, c.year % 100);
    out += '-';
    Append2(out, c.month);
    out += '-';
    Append2(out, c.day);
    out += 'T';
    Append2(out, c.hour);
    out += ':';
    Append2(out, c.minute);
    out += ':';
    Append2(out, c.second);
    if (c.subTicks != 0) {
        // Seven digits filled from the right, then stripped of trailing zeros: 5,000,000 ticks
        // become ".5". The nonzero check above guarantees a digit remains.
        std::string frac(7, '0');
        int64_t v = c.subTicks;
        for (int i = 6; i >= 0; --i, v /= 10) frac[i] = char('0' + v % 10);
        while (frac.back() == '0') frac.pop_back();
        out += '.';
        out += frac;
    }
    if (kind == DateTimeKind::Utc) {
        out += 'Z';
    } else if (kind == DateTimeKind::Local) {
        int off = LocalOffsetMinutesAtLocal(ticks);
        out += off < 0 ? '-' : '+';
        off = std::abs(off);
        Append2(out, off / 60);
        out += ':';
        Append2(out, off % 60);
    }
    return out;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view s) {
    int y, mo, d, h, mi, sec;
    // The length test comes before the direct indexing, so s[4] to s[16] exist when they are read.
    if (!Digits(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d) || s[10] != 'T' || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi) ||
        s[16] != ':' || !Digits(s, 17, 2, sec))
        return std::nullopt;
    size_t pos = 19;
    int64_t sub = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        int n = 0;
        // Stops after seven digits, the resolution of a tick; an eighth is then neither Z nor a
        // sign and fails the parse.
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && n < 7) {
            sub = sub * 10 + (s[pos] - '0');
            ++pos;
            ++n;
        }
        if (n == 0) return std::nullopt;
        // Scales a short fraction to ticks: ".5" reads as 5 and six multiplications make it
        // 5,000,000.
        for (int i = n; i < 7; ++i) sub *= 10;
    }
    auto local = FromParts(y, mo, d, h, mi, sec, sub);
    if (!local) return std::nullopt;
    if (pos == s.size()) return local;
    if (s[pos] == 'Z' && pos + 1 == s.size()) return DateTime(local->ticks, DateTimeKind::Utc);
    if (s[pos] != '+' && s[pos] != '-') return std::nullopt;
    int sign = s[pos] == '-' ? -1 : 1;
    int oh = 0, om = 0;
    size_t rest = s.size() - pos - 1;
    if (rest == 2) {
        if (!Digits(s, pos + 1, 2, oh)) return std::nullopt;
    } else if (rest == 4) {
        if (!Digits(s, pos + 1, 2, oh) || !Digits(s, pos + 3, 2, om)) return std::nullopt;
    } else if (rest == 5) {
        if (!Digits(s, pos + 1, 2, oh) || s[pos + 3] != ':' || !Digits(s, pos + 4, 2, om)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (oh > 14 || om > 59) return std::nullopt;
    // 10:00 at +07:00 is 03:00 UTC. The result is then expressed in this machine's zone, so its
    // clock time can differ from the text.
    int64_t utc = local->ticks - sign * (oh * 60 + om) * kTicksPerMinute;
    // Midnight of 0001-01-01 at +07:00 lies seven hours before tick 0 and takes the path below; a
    // local offset of 420 minutes there brings it back to tick 0.
    if (utc >= 0 && utc <= MAX_TICKS) return DateTime(utc, DateTimeKind::Utc).ToLocalTime();
    // Past an end of the range in UTC: shift by the local offset instead, and stay in range
    // rather than failing the read.
    return DateTime(Clamp(utc + LocalOffsetMinutesAtLocal(local->ticks) * kTicksPerMinute), DateTimeKind::Local);
}
