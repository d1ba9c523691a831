// Encoding and decoding of date-times (the clock itself: Clock.cpp).
#include <cmath>
#include <cstdint>
#include <ctime>

#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

constexpr int kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// Days from 1 January 0001 (day 1) to 30 December 1899.
constexpr int64_t kDateDelta = 693594;
constexpr int64_t kMSecsPerDay = 86400000;

// Beyond year 9999 either way nothing decodes; the bound also keeps the
// millisecond count far from overflowing.
constexpr long double kMaxAbsDays = 3.0e6L;

struct TimeStamp {
    int64_t date = 0;  // day 1 is 1 January 0001; 0 or below decodes to nothing
    int64_t time = 0;  // milliseconds since midnight, 0 … 86399999
};

// The value is rounded to whole milliseconds first, so a time a hair before
// midnight becomes midnight of the next day, never 24:00. A negative value
// counts its whole days backwards from 30 December 1899 while its fraction
// is still the time of that day.
TimeStamp ToTimeStamp(TDateTime value) {
    if (!std::isfinite(value) || std::fabs(static_cast<long double>(value)) > kMaxAbsDays) return {};
    const long double scaled = std::nearbyint(std::fabs(static_cast<long double>(value)) * kMSecsPerDay);
    const auto ms = static_cast<int64_t>(scaled);
    const int64_t days = ms / kMSecsPerDay;
    TimeStamp stamp;
    stamp.date = kDateDelta + (value < 0 ? -days : days);
    stamp.time = ms % kMSecsPerDay;
    return stamp;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
    const int* table = kMonthDays[IsLeapYear(year) ? 1 : 0];
    int64_t days = day;
    for (int m = 0; m < month - 1; ++m) days += table[m];
    const int64_t y = year - 1;
    days += y * 365 + y / 4 - y / 100 + y / 400;
    result = static_cast<TDateTime>(days - kDateDelta);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
    if (second < 0 || second > 59 || millisecond < 0 || millisecond > 999) return false;
    const int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    result = static_cast<TDateTime>(ms) / kMSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result)) throw EConvertError(u"Invalid argument to date encode");
    return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, result))
        throw EConvertError(u"Invalid argument to time encode");
    return result;
}

namespace {

// The calendar date of a day count (day 1 is 1 January 0001); nothing (all
// zero) for a day 0 or before.
void DecodeDays(int64_t t, int& year, int& month, int& day) {
    constexpr int64_t d1 = 365;
    constexpr int64_t d4 = d1 * 4 + 1;
    constexpr int64_t d100 = d4 * 25 - 1;
    constexpr int64_t d400 = d100 * 4 + 1;
    year = month = day = 0;
    if (t <= 0) return;
    --t;
    int64_t y = 1 + t / d400 * 400;
    t %= d400;
    int64_t centuries = t / d100;
    int64_t rest = t % d100;
    if (centuries == 4) {  // the last day of a 400-year cycle
        --centuries;
        rest += d100;
    }
    y += centuries * 100;
    y += rest / d4 * 4;
    rest %= d4;
    int64_t years = rest / d1;
    rest %= d1;
    if (years == 4) {  // the leap day closing a four-year cycle
        --years;
        rest += d1;
    }
    y += years;
    const int* table = kMonthDays[IsLeapYear(static_cast<int>(y)) ? 1 : 0];
    int m = 0;
    while (rest >= table[m]) rest -= table[m++];
    year = static_cast<int>(y);
    month = m + 1;
    day = static_cast<int>(rest) + 1;
}

void DecodeMilliseconds(int64_t ms, int& hour, int& minute, int& second, int& millisecond) {
    millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    second = static_cast<int>(ms % 60);
    ms /= 60;
    minute = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

}  // namespace

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    DecodeDays(ToTimeStamp(value).date, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
    DecodeMilliseconds(ToTimeStamp(value).time, hour, minute, second, millisecond);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond) {
    const TimeStamp stamp = ToTimeStamp(value);
    DecodeDays(stamp.date, year, month, day);
    DecodeMilliseconds(stamp.time, hour, minute, second, millisecond);
}

int DayOfWeek(TDateTime value) {
    const int64_t date = ToTimeStamp(value).date;
    return static_cast<int>((date % 7 + 7) % 7) + 1;
}

TDateTime Date() { return std::floor(Now()); }

TDateTime Time() {
    const TDateTime now = Now();
    return now - std::floor(now);
}
