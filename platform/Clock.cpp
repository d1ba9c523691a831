// The tick, the sleep and the date of the one clock.
#include "platform/Clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/SyncObjs.h"

namespace {

// A null pointer selects the system's own part. Readers load a pointer once and then test and call
// that copy, so a swap in between cannot leave them calling null.
std::atomic<TTickSource> TickSource{nullptr};
std::atomic<TSleepSink> SleepSink{nullptr};
std::atomic<TDateSource> DateSource{nullptr};

// `count` decimal digits at text[pos]; false when any is missing.
bool ReadDigits(const char* text, std::size_t length, std::size_t pos, std::size_t count, int& value) {
    // On failure value may already hold a partial number, so callers use it only after true.
    if (pos + count > length) return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// yyyymmdd[hhnn[ss[zzz]]]; anything after those digits spoils the text.
bool ParseCompressed(const char* text, TDateTime& moment) {
    const std::size_t length = std::strlen(text);
    // The length alone decides which parts are present: 8 is a date at midnight, 12 adds hour and
    // minute, 14 seconds, 17 milliseconds. An hour without minutes (10) is refused.
    if (length != 8 && length != 12 && length != 14 && length != 17) return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    if (!ReadDigits(text, length, 0, 4, year) || !ReadDigits(text, length, 4, 2, month) ||
        !ReadDigits(text, length, 6, 2, day))
        return false;
    if (length >= 12 && (!ReadDigits(text, length, 8, 2, hour) || !ReadDigits(text, length, 10, 2, minute)))
        return false;
    if (length >= 14 && !ReadDigits(text, length, 12, 2, second)) return false;
    if (length == 17 && !ReadDigits(text, length, 14, 3, millisecond)) return false;
    TDateTime date = 0, time = 0;
    // Digits alone are not enough: 20230229 passes ReadDigits but fails here. The moment is
    // written only once everything has passed.
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, millisecond, time)) return false;
    moment = date + time;
    return true;
}

}  // namespace

TClockSource SetClockSource(const TClockSource& source) {
    TClockSource replaced;
    replaced.Tick = TickSource.exchange(source.Tick);
    replaced.Sleep = SleepSink.exchange(source.Sleep);
    replaced.Now = DateSource.exchange(source.Now);
    return replaced;
}

// Swaps the tick alone; the sleep and date sources stay as they are.
TTickSource SetSchedulerTickSource(TTickSource source) { return TickSource.exchange(source); }

uint32_t SystemTick() { return GetTickCount(); }

bool ClockTickReplaced() { return TickSource.load() != nullptr; }

uint32_t ClockTick() {
    const TTickSource source = TickSource.load();
    return source ? source() : SystemTick();
}

void SystemSleep(uint32_t milliseconds) {
    // The deadline is absolute, so a sleep resumed after a signal does not grow longer.
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(milliseconds / 1000);
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // Nanoseconds must stay below one second: 1500 ms added at 0.7 s past a second gives 1.2 s in
    // this field, so one second is carried over.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // The error number is the return value here, not errno; any result but EINTR ends the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void Sleep(uint32_t milliseconds) {
    const TSleepSink sink = SleepSink.load();
    if (sink) {
        sink(milliseconds);
        return;
    }
    SystemSleep(milliseconds);
}

TDateTime SystemNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // tm_sec can be 60, which EncodeTime would reject with an exception.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second stays in its minute
    // tm counts years from 1900 and months from 0.
    const TDateTime date = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const TDateTime time = EncodeTime(local.tm_hour, local.tm_min, second, static_cast<int>(now.tv_nsec / 1000000));
    return date + time;
}

// False when the variable is unset or does not parse; moment is then left untouched.
bool FixedClockMoment(TDateTime& moment) {
    const char* text = std::getenv(KLV_CLOCK_VARIABLE);
    return text && ParseCompressed(text, moment);
}

TDateTime Now() {
    // Order of precedence: a source set in the process, then the environment variable, then the
    // system clock.
    const TDateSource source = DateSource.load();
    if (source) return source();
    TDateTime fixed = 0;
    if (FixedClockMoment(fixed)) return fixed;
    return SystemNow();
}
