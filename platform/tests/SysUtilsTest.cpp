/*
 * Checks, mostly with tables of input and expected output, how dates, times and numbers are
 * encoded, turned into text and read back. A date is a count of days from 30 Dec 1899 with the
 * time as its fraction, so many results are compared exactly as numbers. Readers come in pairs:
 * the Try form reports failure by its result, the raising form throws EConvertError, and a helper
 * turns that exception into text so both can be checked on one input. Calls without settings use
 * the shared FormatSettings, which has to hold the Polish values; no test writes to it, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

// The settings a German-style installation would have: day first, dots.
TFormatSettings DottedSettings() {
    // Both fields change together. A dot in a format is copied as it stands, while a text being
    // read is split at DateSeparator, so changing just one would break the round trip. Names, time
    // formats and the decimal comma stay Polish.
    TFormatSettings s = TFormatSettings::Polish();
    s.DateSeparator = '.';
    s.ShortDateFormat = "dd.mm.yyyy";
    return s;
}

// Swaps both separators, so 1234.5 comes out as 1,234.50 and a comma is no longer accepted as the
// decimal sign.
TFormatSettings PointSettings() {
    TFormatSettings s = TFormatSettings::Polish();
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    return s;
}

// Runs the call and hands back the message of the EConvertError it throws. Any other exception
// passes through and fails the test. If nothing is thrown, the marker text comes back, which
// equals no expected message, so the comparison fails with a readable reason.
template <typename F>
std::string ConvertErrorText(F&& call) {
    try {
        call();
    } catch (const EConvertError& e) {
        return e.GetAnsiMessage();
    }
    return "(no EConvertError)";
}

// The order of the members matters: the tables and the calendar walk fill this struct by position,
// as in {1899, 12, 30}.
struct Ymd {
    int year, month, day;
};

Ymd DecodedDate(TDateTime value) {
    // Zeroed first, so that no comparison ever reads an uninitialised field.
    Ymd d{};
    DecodeDate(value, d.year, d.month, d.day);
    return d;
}

}  // namespace

// ---- encoding and decoding -------------------------------------------------

TEST(DateTime, EncodeDateKnownDays) {
    // Day 0 is 30 Dec 1899 and earlier dates are negative. 1 Mar 1900 pins the century rule: 1
    // January is 2, plus 31 days, plus 28 days gives 61; a leap day in 1900 would make it 62. 1600
    // is divisible by 400 and so does have a 29 February.
    struct Case {
        int y, m, d;
        double expected;
    } cases[] = {
        {1899, 12, 30, 0},       {1899, 12, 31, 1},      {1900, 1, 1, 2},     {1899, 12, 29, -1},
        {2000, 1, 1, 36526},     {2024, 2, 29, 45351},   {2024, 3, 1, 45352}, {1, 1, 1, -693593},
        {9999, 12, 31, 2958465}, {1600, 2, 29, -109512}, {1900, 3, 1, 61},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
}

// Every day near the ends of the range, around day 0 and 1900 (no leap
// day), around 2000 (a leap day), the turn of every year and the end of
// every February from year 1 to 9999, and every 97th day in between (a
// stride that meets every day of the month and of the week): each decodes
// to a date that encodes back to it, falls on the weekday its distance from
// the first day gives, and the next day decodes to the calendar's next date.
TEST(DateTime, DaysRoundTripAndWeekdaysFollowEachOther) {
    const TDateTime first = EncodeDate(1, 1, 1);
    const TDateTime last = EncodeDate(9999, 12, 31);
    const int firstWeekday = DayOfWeek(first);
    int checked = 0;
    int failures = 0;
    // Prints only the first ten failures, since one wrong rule could fail for thousands of days,
    // but goes on counting for the final check.
    auto fail = [&](TDateTime day, const std::string& what) {
        if (++failures <= 10) ADD_FAILURE() << "day " << day << ": " << what;
    };
    auto check = [&](TDateTime day) {
        ++checked;
        const Ymd d = DecodedDate(day);
        TDateTime again = 0;
        if (!TryEncodeDate(d.year, d.month, d.day, again) || again != day)
            fail(day, "does not encode back from " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                          std::to_string(d.day));
        // DayOfWeek runs from 1 to 7, so it is shifted to 0 to 6 before the modulo and back
        // afterwards. With a first weekday of 2, the day six later gives (1 + 6) % 7 + 1 = 1. The
        // distance is never negative, because no day before `first` gets here.
        const int expectedWeekday = (firstWeekday - 1 + static_cast<int>(day - first)) % 7 + 1;
        if (DayOfWeek(day) != expectedWeekday) fail(day, "weekday " + std::to_string(DayOfWeek(day)));
        // The last day has no successor within the range, so the comparison with day + 1 has to be
        // skipped.
        if (day >= last) return;
        // Steps the date by calendar rules alone, without using the day number. The order counts:
        // 31 December becomes day 32, then month 13 day 1, and only then 1 January of the next
        // year.
        Ymd next{d.year, d.month, d.day + 1};
        if (next.day > DaysInMonth(d.year, d.month)) next = {d.year, d.month + 1, 1};
        if (next.month > 12) next = {d.year + 1, 1, 1};
        const Ymd following = DecodedDate(day + 1);
        if (following.year != next.year || following.month != next.month || following.day != next.day)
            fail(day, "is not followed by the next date");
    };
    auto every = [&](TDateTime from, TDateTime to) {
        // Clamps to the valid range, so a caller may ask for days beyond either end. Whole days of
        // this size are exact in a double, so adding 1 gathers no error.
        for (TDateTime day = std::max(from, first); day <= std::min(to, last); day += 1) check(day);
    };
    every(first, EncodeDate(2, 12, 31));
    every(EncodeDate(1899, 12, 1), EncodeDate(1900, 3, 31));
    every(EncodeDate(1999, 12, 1), EncodeDate(2001, 1, 31));
    every(EncodeDate(9998, 1, 1), last);
    for (int year = 1; year <= 9999; ++year) {
        every(EncodeDate(year, 2, 27), EncodeDate(year, 3, 2));
        // The end is reached by adding 2 to the day number instead of encoding 2 January of the
        // next year: for 9999 that would mean encoding year 10000, which throws. The clamp in
        // `every` then drops the two extra days.
        every(EncodeDate(year, 12, 30), EncodeDate(year, 12, 31) + 2);
    }
    for (TDateTime day = first; day <= last; day += 97) check(day);
    EXPECT_EQ(failures, 0) << "of " << checked << " days";
    // Shows that the loops really ran. The yearly windows give about 82,000 checks and the stride
    // about 37,600; a day met by several loops counts each time.
    EXPECT_GT(checked, 100000);
}

TEST(DateTime, LeapYearsAndInvalidDates) {
    // Both century cases are needed: 2000 is a leap year because 400 divides it, 1900 is not
    // although 4 does.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);

    // Each row breaks one limit: a leap day in a common year, day 31 of a short month, and month,
    // day or year just outside its range or below zero. Nothing may be carried over, so 31 April
    // must not turn into 1 May.
    struct Case {
        int y, m, d;
    } invalid[] = {{1900, 2, 29}, {2023, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1},
                   {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {-5, 1, 1}};
    for (const Case& c : invalid) {
        TDateTime unused = 0;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, unused)) << c.y << "-" << c.m << "-" << c.d;
        // The lambda delays the call until it is inside the helper's try block. The message is
        // fixed text without the offending numbers, unlike the errors of the text readers.
        EXPECT_EQ(ConvertErrorText([&] { EncodeDate(c.y, c.m, c.d); }), "Invalid argument to date encode");
    }
}

TEST(DateTime, EncodeTimeRangeAndMessage) {
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // The last millisecond of a day of 86,400,000. This fraction has no exact binary form, so it
    // is compared with a small tolerance, while 0, 1/2 and 1/4 above are exact.
    EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
    // One step past each field's end, and one below zero. Seconds stop at 59, so even a leap
    // second is refused.
    const int invalid[][4] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}};
    for (const auto& t : invalid) {
        TDateTime unused = 0;
        EXPECT_FALSE(TryEncodeTime(t[0], t[1], t[2], t[3], unused));
        EXPECT_EQ(ConvertErrorText([&] { EncodeTime(t[0], t[1], t[2], t[3]); }), "Invalid argument to time encode");
    }
}

TEST(DateTime, DecodeTimeRoundsToMillisecondsWithoutReaching24) {
    // The two values near midnight differ by what rounding does. 0.999999999 is 86399999.91 ms,
    // which rounds up to a full day and must move the date on. 45351.99999999 falls 0.86 ms short
    // of midnight and rounds to 23:59:59.999 of the same day. For negative values the whole part
    // gives the date and the size of the fraction the time: -1.25 is day -1 at 06:00, and -0.5 is
    // the same moment as 0.5.
    struct Case {
        TDateTime value;
        int h, n, s, ms;
        Ymd date;
    } cases[] = {
        {0.5, 12, 0, 0, 0, {1899, 12, 30}},
        {EncodeTime(13, 45, 30, 250), 13, 45, 30, 250, {1899, 12, 30}},
        {0.999999999, 0, 0, 0, 0, {1899, 12, 31}},  // rounds to the next midnight
        {45351.99999999, 23, 59, 59, 999, {2024, 2, 29}},
        {-1.25, 6, 0, 0, 0, {1899, 12, 29}},  // days backwards, time forwards
        {-0.5, 12, 0, 0, 0, {1899, 12, 30}},
        {-2.75, 18, 0, 0, 0, {1899, 12, 28}},
        {EncodeDate(1800, 7, 14) - EncodeTime(9, 30, 0, 0), 9, 30, 0, 0, {1800, 7, 14}},
    };
    for (const Case& c : cases) {
        // No expected part is -1, so a part that DecodeTime leaves unwritten shows up as a
        // mismatch.
        int h = -1, n = -1, s = -1, ms = -1;
        DecodeTime(c.value, h, n, s, ms);
        EXPECT_EQ(h, c.h) << c.value;
        EXPECT_EQ(n, c.n) << c.value;
        EXPECT_EQ(s, c.s) << c.value;
        EXPECT_EQ(ms, c.ms) << c.value;
        // The date decoder has to round just as the time decoder does. If it merely cut off the
        // fraction, 0.999999999 would read as 30 December at 00:00, a whole day early.
        const Ymd d = DecodedDate(c.value);
        EXPECT_EQ(d.year, c.date.year) << c.value;
        EXPECT_EQ(d.month, c.date.month) << c.value;
        EXPECT_EQ(d.day, c.date.day) << c.value;
        // The combined decoder must agree with the two separate ones in all seven parts, in the
        // order year to millisecond.
        int all[7] = {-1, -1, -1, -1, -1, -1, -1};
        DecodeDateTime(c.value, all[0], all[1], all[2], all[3], all[4], all[5], all[6]);
        EXPECT_EQ(std::vector<int>(all, all + 7),
                  (std::vector<int>{c.date.year, c.date.month, c.date.day, c.h, c.n, c.s, c.ms}))
            << c.value;
    }
}

TEST(DateTime, OutOfRangeValuesDecodeToNothing) {
    // One day before 1 Jan of year 1, a number far too large for a 32-bit int, and NaN, for which
    // every ordered comparison is false, so a range test must be written to reject it. None of
    // them throws; the result 0, 0, 0 is no valid date and so cannot be taken for one.
    for (TDateTime v : {-693594.0, 1e12, std::numeric_limits<double>::quiet_NaN()}) {
        const Ymd d = DecodedDate(v);
        EXPECT_EQ(d.year, 0);
        EXPECT_EQ(d.month, 0);
        EXPECT_EQ(d.day, 0);
    }
}

TEST(DateTime, DayOfWeekStartsOnSunday) {
    EXPECT_EQ(DayOfWeek(0), 7);                       // 30 Dec 1899, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);  // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);  // Monday
    // The time of day must not affect the weekday.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5) + 0.9), 3);
    // The fraction is cut off towards zero, giving day -1. Rounding down would give day -2, a
    // Thursday.
    EXPECT_EQ(DayOfWeek(-1.25), 6);  // 29 Dec 1899, a Friday
}

TEST(DateTime, NowIsLocalTime) {
    // The local time of a second of the system's clock.
    const auto local = [](time_t second) {
        // tm counts years from 1900 and months from 0, hence the two additions. Its seconds may be
        // 60 in a leap second, which EncodeTime refuses, so they are capped at 59.
        tm parts{};
        localtime_r(&second, &parts);
        return EncodeDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday) +
               EncodeTime(parts.tm_hour, parts.tm_min, std::min(parts.tm_sec, 59), 0);
    };
    // Between the seconds of two readings of the clock around it, however
    // long the machine took in between.
    constexpr double Rounding = 1e-9;
    const time_t before = time(nullptr);
    const TDateTime now = Now();
    const time_t after = time(nullptr);
    EXPECT_GE(now, local(before) - Rounding);
    // time() gives whole seconds while Now() may lie anywhere within one, so the upper bound is a
    // second later. The tolerance of 1e-9 day, about 0.09 ms, absorbs the error of adding date and
    // time.
    EXPECT_LT(now, local(after) + 1.0 / 86400 + Rounding);
    EXPECT_EQ(Date(), std::floor(Date()));
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
    // The date and the time are read apart, so a day's end between them is
    // allowed for.
    const TDateTime first = Now();
    const TDateTime read = Date() + Time();
    const TDateTime last = Now();
    // If midnight fell between the two reads, Date() would give the old day and Time() a value
    // near 0, so their sum would be almost a day too early. Equal days on both sides rule that
    // out.
    if (std::floor(first) == std::floor(last)) {
        EXPECT_LE(first, read + Rounding);
        EXPECT_LE(read, last + Rounding);
    }
}

// ---- format settings -------------------------------------------------------

TEST(FormatSettings, PolishDefaults) {
    const TFormatSettings s = TFormatSettings::Polish();
    EXPECT_EQ(s.DecimalSeparator, ',');
    EXPECT_EQ(s.ThousandSeparator, '\xA0');
    EXPECT_EQ(s.DateSeparator, '-');
    EXPECT_EQ(s.ShortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(s.LongDateFormat, "d mmmm yyyy");
    EXPECT_EQ(s.LongMonthNames[0], "stycze\xF1");  // Windows-1250 bytes
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, the d of "dz" would become part of \x9F. The same goes for \xB3 before an e below.
    EXPECT_EQ(s.LongMonthNames[9],
              "pa\x9F"
              "dziernik");
    EXPECT_EQ(s.ShortMonthNames[9], "pa\x9F");
    EXPECT_EQ(s.LongDayNames[0], "niedziela");
    EXPECT_EQ(s.LongDayNames[1],
              "poniedzia\xB3"
              "ek");
    EXPECT_EQ(s.ShortDayNames[3], "\x8Cr");
    // Day names are indexed from 0 for Sunday, so the index is DayOfWeek minus 1: Friday is 6
    // there and 5 here.
    EXPECT_EQ(FormatSettings.LongDayNames[5], Ansi("piątek"));
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
}

// ---- FormatDateTime ---------------------------------------------------------

TEST(FormatDateTime, Specifiers) {
    // The day, month, hour in 12-hour form, minute and second all have one digit and the
    // milliseconds two, so missing or unwanted zero padding shows. `morning` covers the hour that
    // reads 00 on a 24-hour clock and 12 with am.
    const TDateTime tuesday = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    const TDateTime morning = EncodeDate(2024, 3, 5) + EncodeTime(0, 5, 0, 0);
    const TDateTime midnight = EncodeDate(2024, 3, 5);
    // The length of a run picks the form: y and yy give 24, yyy and yyyy give 2024; z and zz give
    // 45, zzz gives 045. An am/pm mark changes an hour that stands before it, so the format must
    // be searched ahead. An m means minutes only straight after an hour: in "hh:mm dd.mm" the
    // second one is the month again. A bare slash becomes the DateSeparator, a quoted one stays.
    // An empty format acts as c, which leaves out the time at midnight.
    struct Case {
        const char* format;
        TDateTime value;
        AnsiString expected;
    } cases[] = {
        {"yyyy-mm-dd", tuesday, "2024-03-05"},
        {"d.m.yy", tuesday, "5.3.24"},
        {"y yyy", tuesday, "24 2024"},
        {"ddd dddd", tuesday, Ansi("Wt wtorek")},
        {"mmm mmmm", tuesday, "mar marzec"},
        {"ddddd", tuesday, "2024-03-05"},
        {"dddddd", tuesday, "5 marzec 2024"},
        {"c", tuesday, "2024-03-05 14:07:09"},
        {"c", midnight, "2024-03-05"},
        {"", tuesday, "2024-03-05 14:07:09"},
        {"h:n:s", tuesday, "14:7:9"},
        {"hh:nn:ss.zzz", tuesday, "14:07:09.045"},
        {"z zz", tuesday, "45 45"},
        {"hh:mm", tuesday, "14:07"},  // m after h is minutes
        {"hh:mm dd.mm", tuesday, "14:07 05.03"},
        {"t", tuesday, "14:07"},
        {"tt", tuesday, "14:07:09"},
        {"h:nn am/pm", tuesday, "2:07 pm"},
        {"hh AM/PM", tuesday, "02 PM"},
        {"h a/p", tuesday, "2 p"},
        {"h ampm", tuesday, "2 PM"},
        {"h:nn am/pm", morning, "12:05 am"},
        {"hh:nn", morning, "00:05"},
        {"yyyy/mm/dd hh:nn", tuesday, "2024-03-05 14:07"},
        {"yyyy'/'mm'/'dd hh':'nn':'ss", tuesday, "2024/03/05 14:07:09"},
        {"\"rok\" yyyy", tuesday, "rok 2024"},
        {"'h' hh", tuesday, "h 14"},
        {"hh 'am' x", tuesday, "14 am x"},  // quoted am does not make a 12-hour clock
        {"aaa aaaa", tuesday, Ansi("Wt wtorek")},
        {"[x]", tuesday, "[x]"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.value), c.expected) << c.format;
}

TEST(FormatDateTime, SettingsNamingEachOtherDoNotRecurse) {
    // Expanded without a limit, c would call for the short date format, which is c again, and so
    // on for ever. The half day matters, since c adds the blank and the time only when there is a
    // time; the bar makes that blank visible.
    TFormatSettings s = TFormatSettings::Polish();
    s.ShortDateFormat = AnsiString("c");
    s.LongTimeFormat = "tt";
    // ddddd expands to c, whose date and time formats are not expanded again:
    // only the blank between them is left.
    EXPECT_EQ(FormatDateTime("ddddd|", EncodeDate(2024, 3, 5) + 0.5, s), " |");
}

TEST(FormatDateTime, DateAndTimeToStr) {
    const TDateTime value = EncodeDate(2024, 3, 5) + EncodeTime(8, 30, 0, 0);
    EXPECT_EQ(DateToStr(value), "2024-03-05");
    EXPECT_EQ(TimeToStr(value), "08:30:00");
    EXPECT_EQ(DateTimeToStr(value), "2024-03-05 08:30:00");
    // At midnight the time is dropped, so a pure date does not show 00:00:00.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(DateToStr(value, DottedSettings()), "05.03.2024");
    EXPECT_EQ(DateTimeToStr(-1.25), "1899-12-29 06:00:00");
}

// ---- reading dates and times ------------------------------------------------

TEST(StrToDate, RoundTripsWithBothSettings) {
    const TFormatSettings dotted = DottedSettings();
    const TFormatSettings polish = TFormatSettings::Polish();
    for (TDateTime day : {EncodeDate(2024, 2, 29), EncodeDate(1899, 12, 30), EncodeDate(1, 1, 1),
                          EncodeDate(9999, 12, 31), EncodeDate(1850, 6, 15)}) {
        EXPECT_EQ(StrToDate(DateToStr(day, polish), polish), day);
        EXPECT_EQ(StrToDate(DateToStr(day, dotted), dotted), day);
    }
    // Whole seconds only, because the text carries no milliseconds. The second moment lies before
    // day 0, where the time has to be subtracted from the date, both when it is built here and
    // when it is read back.
    for (TDateTime moment :
         {EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0), EncodeDate(1850, 6, 15) - EncodeTime(6, 0, 0, 0)}) {
        EXPECT_EQ(StrToDateTime(DateTimeToStr(moment, polish), polish), moment);
        EXPECT_EQ(StrToDateTime(DateTimeToStr(moment, dotted), dotted), moment);
    }
}

TEST(StrToDate, ReadsByTheOrderOfTheShortFormat) {
    int year = 0, month = 0, day = 0;
    // The present year is needed because a text without a year is completed with it.
    DecodeDate(Date(), year, month, day);
    TFormatSettings us = TFormatSettings::Polish();
    us.DateSeparator = '/';
    us.ShortDateFormat = "m/d/yyyy";
    // The short format decides which number is the day, month or year: 05.03 is 5 March in the
    // dotted settings, while 3/5 has the month first. Blanks around the numbers are allowed. The
    // years 24 and 99 go through the sliding window that the next test measures.
    struct Case {
        const char* text;
        const TFormatSettings settings;
        TDateTime expected;
    } cases[] = {
        {"2024-03-05", TFormatSettings::Polish(), EncodeDate(2024, 3, 5)},
        {" 2024 - 3 - 5 ", TFormatSettings::Polish(), EncodeDate(2024, 3, 5)},
        {"24-03-05", TFormatSettings::Polish(), EncodeDate(2024, 3, 5)},
        {"5.3.2024", DottedSettings(), EncodeDate(2024, 3, 5)},
        {"05.03.24", DottedSettings(), EncodeDate(2024, 3, 5)},
        {"05.03.99", DottedSettings(), EncodeDate(1999, 3, 5)},
        {"05.03.0024", DottedSettings(), EncodeDate(24, 3, 5)},  // four digits are taken as written
        {"05.03", DottedSettings(), EncodeDate(year, 3, 5)},
        {"3/5/2024", us, EncodeDate(2024, 3, 5)},
        {"3/5", us, EncodeDate(year, 3, 5)},
    };
    for (const Case& c : cases) {
        TDateTime result = 0;
        EXPECT_TRUE(TryStrToDate(c.text, result, c.settings)) << c.text;
        EXPECT_EQ(result, c.expected) << c.text;
    }
}

TEST(StrToDate, TwoDigitYearWindow) {
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    TFormatSettings s = TFormatSettings::Polish();
    // With 2030 as the present year, 49 ahead is written 79 and must read as 2079, while 51 ahead
    // is written 81 and must read as 1981. Working from today's year keeps the test valid in any
    // year.
    const int yy = (year + 49) % 100;   // 49 years ahead: still this window
    const int old = (year + 51) % 100;  // 51 years ahead wraps to 49 years back
    char text[16];
    // The padding keeps two digits even for a year such as 05.
    std::snprintf(text, sizeof text, "%02d-01-01", yy);
    EXPECT_EQ(StrToDate(text, s), EncodeDate(year + 49, 1, 1));
    std::snprintf(text, sizeof text, "%02d-01-01", old);
    EXPECT_EQ(StrToDate(text, s), EncodeDate(year - 49, 1, 1));
    s.TwoDigitYearCenturyWindow = 0;  // the current century, always
    std::snprintf(text, sizeof text, "%02d-01-01", year % 100);
    EXPECT_EQ(StrToDate(text, s), EncodeDate(year, 1, 1));
}

TEST(StrToDate, InvalidTextsRaiseWithTheText) {
    // Covers impossible dates, missing or doubled parts, a separator other than the one set,
    // trailing characters and a year past 9999. Two parts are refused here, although the dotted
    // settings accept a day and month alone.
    for (const char* text : {"2024-02-30", "2024-13-01", "abc", "", "2024-03", "2024-03-05x", "2024/03/05",
                             "2024--03-05", "0-01-01x", "10000-01-01"}) {
        TDateTime unused = 0;
        EXPECT_FALSE(TryStrToDate(text, unused)) << text;
        // The error quotes the text as it was given. Starting with an AnsiString makes each + a
        // concatenation; two plain literals could not be added.
        EXPECT_EQ(ConvertErrorText([&] { StrToDate(text); }), AnsiString("'") + text + "' is not a valid date");
    }
}

TEST(StrToTime, Table) {
    // Missing minutes and seconds count as zero, and the am/pm mark may stand before or after the
    // time. 12 am is hour 0 and 12 PM stays 12. Milliseconds follow the decimal separator, here a
    // comma.
    struct Case {
        const char* text;
        TDateTime expected;
    } cases[] = {
        {"14:07:09", EncodeTime(14, 7, 9, 0)},       {"14:07", EncodeTime(14, 7, 0, 0)},
        {" 8:5 ", EncodeTime(8, 5, 0, 0)},           {"14", EncodeTime(14, 0, 0, 0)},
        {"2:07 PM", EncodeTime(14, 7, 0, 0)},        {"12:00 am", 0},
        {"12:30 PM", EncodeTime(12, 30, 0, 0)},      {"AM 9:15", EncodeTime(9, 15, 0, 0)},
        {"14:07:09,250", EncodeTime(14, 7, 9, 250)},
    };
    for (const Case& c : cases) EXPECT_EQ(StrToTime(c.text), c.expected) << c.text;
    // With an am/pm mark the hour must be 1 to 12, so both 13:00 PM and 0:30 AM fail. A colon must
    // be followed by a number.
    for (const char* text : {"25:00", "14:60", "14:00:60", "13:00 PM", "0:30 AM", "", "12:", "12:00 x", "1a"}) {
        TDateTime unused = 0;
        EXPECT_FALSE(TryStrToTime(text, unused)) << text;
        EXPECT_EQ(ConvertErrorText([&] { StrToTime(text); }), AnsiString("'") + text + "' is not a valid time");
    }
}

TEST(StrToDateTime, DateTimeOrEither) {
    EXPECT_EQ(StrToDateTime("2024-03-05 14:07:09"), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
    EXPECT_EQ(StrToDateTime("2024-03-05"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
    // Before day 0 the time is subtracted: -1 and 06:00 give -1.25. Adding it would give -0.75,
    // which means 18:00 on 30 December.
    EXPECT_EQ(StrToDateTime("1899-12-29 06:00"), -1.25);
    EXPECT_EQ(StrToDateTime("05.03.2024 8:00", DottedSettings()), EncodeDate(2024, 3, 5) + EncodeTime(8, 0, 0, 0));
    // A text with one good half is refused as a whole, and the message speaks of a date and time
    // whichever half failed.
    for (const char* text : {"2024-03-05 25:00", "2024-03-05 14:07 x", "x", "2024-02-30 10:00"}) {
        TDateTime unused = 0;
        EXPECT_FALSE(TryStrToDateTime(text, unused)) << text;
        EXPECT_EQ(ConvertErrorText([&] { StrToDateTime(text); }),
                  AnsiString("'") + text + "' is not a valid date and time");
    }
}

// ---- numbers from text ------------------------------------------------------

TEST(StrToFloat, PolishSeparatorTable) {
    // The expected values carry the L suffix so that they are not first rounded to double; 0.1 and
    // 0.1L differ. The 18-digit number needs 57 bits, more than a double holds. A value too small
    // to represent becomes 0 and is accepted, whereas one too large is refused in the table below.
    struct Case {
        const char* text;
        long double expected;
    } valid[] = {
        {"1,5", 1.5L},      {" 1,5 ", 1.5L},
        {"-1,5", -1.5L},    {"+2", 2.0L},
        {"1,5e3", 1500.0L}, {"1E-2", 0.01L},
        {",5", 0.5L},       {"5,", 5.0L},
        {"0", 0.0L},        {"-0,25E+1", -2.5L},
        {"0,1", 0.1L},      {"1,005", 1.005L},
        {"1e-5000", 0},     {"123456789012345678", 123456789012345678.0L},
    };
    for (const Case& c : valid) {
        long double result = -99;
        EXPECT_TRUE(TryStrToFloat(c.text, result)) << c.text;
        EXPECT_EQ(result, c.expected) << c.text;  // exactly, in extended precision
    }
    // Only blanks are skipped at the ends, not tabs or line breaks. Grouped digits, hex and a
    // sign, separator or exponent without digits are all refused.
    for (const char* text : {"1.5", "", " ", "abc", "1,5x", "1 000", "1e", "1,2,3", "-", ",", "e5", "1e+", "1e99999",
                             "0x10", "\t1", "1,5\n"}) {
        long double unused = 0;
        EXPECT_FALSE(TryStrToFloat(text, unused)) << text;
        EXPECT_EQ(ConvertErrorText([&] { StrToFloat(text); }),
                  AnsiString("'") + text + "' is not a valid floating point value");
    }
}

TEST(StrToFloat, PointSettingsRefuseTheComma) {
    // Just the separator from the settings counts; there is no falling back to the other one.
    const TFormatSettings point = PointSettings();
    EXPECT_EQ(StrToFloat("1.5", point), 1.5L);
    long double unused = 0;
    EXPECT_FALSE(TryStrToFloat("1,5", unused, point));
}

TEST(StrToInt, DecimalHexAndOverflow) {
    // Decimal text must fit a signed int, but hex may use all 32 bits and is taken as a bit
    // pattern: $FFFFFFFF is -1 and $80000000 the lowest int. That lowest value is written as a
    // subtraction because 2147483648 itself does not fit an int. A leading zero does not mean
    // octal.
    struct Case {
        const char* text;
        int expected;
    } valid[] = {
        {"123", 123},
        {" -42", -42},
        {"+7", 7},
        {"$FF", 255},
        {"0x1f", 31},
        {"0XFF", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$80000000", -2147483647 - 1},
        {"007", 7},
    };
    for (const Case& c : valid) {
        int result = 0;
        EXPECT_TRUE(TryStrToInt(c.text, result)) << c.text;
        EXPECT_EQ(result, c.expected) << c.text;
    }
    // The first three lie one past each limit. A blank is accepted in front of a number but not
    // behind it. The same texts must fail in all three forms: by result, by default value and by
    // exception.
    for (const char* text :
         {"2147483648", "-2147483649", "$100000000", "12 ", "", "-", "$", "0x", "1.0", "abc", "1e3", "--1", "$G"}) {
        int unused = 0;
        EXPECT_FALSE(TryStrToInt(text, unused)) << text;
        EXPECT_EQ(StrToIntDef(text, -7), -7) << text;
        EXPECT_EQ(ConvertErrorText([&] { StrToInt(text); }), AnsiString("'") + text + "' is not a valid integer value");
    }
    EXPECT_EQ(StrToIntDef("12", -7), 12);
}

TEST(StrToInt, SixtyFourBits) {
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    // 2 to the power of 32, which would come out as 0 if the value passed through 32 bits on its
    // way.
    EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
    int64_t unused = 0;
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", unused));
    // Hex may fill 64 bits; this number needs a 65th.
    EXPECT_FALSE(TryStrToInt64("$10000000000000000", unused));
    EXPECT_EQ(StrToInt64Def("x", 5), 5);
    EXPECT_THROW(StrToInt64("x"), EConvertError);
}

TEST(IntToText, DecimalAndHex) {
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    // The second argument is a minimum width: shorter numbers are padded with zeros, longer ones
    // are never cut.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x1234ab, 2), "1234AB");
    EXPECT_EQ(IntToHex(0, 0), "0");
    // The argument is widened to 64 bits before conversion, so a negative int shows 16 digits, not
    // 8.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

// ---- numbers to text ----------------------------------------------------------

TEST(FloatToStr, GeneralFormOfFifteenDigits) {
    const long double inf = std::numeric_limits<long double>::infinity();
    // Values are rounded to 15 significant digits, which hides the tail of 0.1 + 0.2. The choice
    // between plain and exponent form comes after that rounding: 999999999999999.9 becomes 1
    // followed by 15 zeros and so prints as 1E15. Small values stay plain down to 0,0001. Negative
    // zero loses its sign.
    struct Case {
        long double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0L, "0"},
        {0.1, "0,1"},
        {1.5, "1,5"},
        {-2.25, "-2,25"},
        {100, "100"},
        {1234567.5, "1234567,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {1e20L, "1E20"},
        {1.5e-10L, "1,5E-10"},
        {0.0001L, "0,0001"},
        {0.00001L, "1E-5"},
        {-1.25e100L, "-1,25E100"},
        {1.23456789012345678e300L, "1,23456789012346E300"},
        {999999999999999.9L, "1E15"},
        {inf, "INF"},
        {-inf, "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << static_cast<double>(c.value);
    EXPECT_EQ(FloatToStr(1.5L, PointSettings()), "1.5");
}

// The value is rounded before its sign and section are settled: 0.001 under two decimals is zero
// and takes the third section, and -0.001 prints without a minus. A negative section replaces the
// minus with its own text, such as brackets; if it is empty, the first section is used and the
// minus returns. An empty or absent zero section also falls back to the first.
TEST(FormatFloat, PictureFormats) {
    // A # between two zeros, or between a zero and the decimal point, counts as a zero: "0.#0"
    // shows 1.5 as 1,50. Surplus integer digits are always shown. A carry in scientific form
    // shifts the exponent, so 9.99 with one decimal is 1,0E+001. E+ always writes the exponent's
    // sign, E- only a minus.
    struct Case {
        const char* format;
        long double value;
        AnsiString expected;
    } cases[] = {
        // rounding of the 18-digit decimal form, half away from zero
        {"0.00", 1.005, "1,00"},   // the double is 1.00499999999999989…
        {"0.00", 1.005L, "1,01"},  // the extended value is 1.00500000000000000…
        {"0.00", 2.675, "2,67"},
        {"0.00", 0.125, "0,13"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"0.00", 2.5, "2,50"},
        {"0.0", 0.05, "0,1"},
        // thousands
        {"#,##0.00", 1234567.891,
         "1\xA0"
         "234\xA0"
         "567,89"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 999.999,
         "1\xA0"
         "000,00"},
        {"#,##0.00", -1234.5,
         "-1\xA0"
         "234,50"},
        {"#,##0", 123, "123"},
        {"#,##0", 123456,
         "123\xA0"
         "456"},
        {"0,000", 1234567,
         "1\xA0"
         "234\xA0"
         "567"},
        // optional digits
        {"0.###", 1.5, "1,5"},
        {"0.###", 1, "1"},
        {"0.###", 1.23456, "1,235"},
        {"#.##", 0.5, ",5"},
        {"#.##", 0, ""},
        {"#", 0, ""},
        {"000", 7, "007"},
        {"#0#", 5, "05"},
        {"0", 12345, "12345"},
        {"00.0", 123.45, "123,5"},
        {"0.#0", 1.5, "1,50"},
        {"0.00", 0.05, "0,05"},
        // scientific
        {"0.00E+00", 12345, "1,23E+04"},
        {"0.00E+00", 0.00012345, "1,23E-04"},
        {"0.00E-00", 12345, "1,23E04"},
        {"0.00E-00", 0.00012345, "1,23E-04"},
        {"0.00e+0", 12345, "1,23e+4"},
        {"0.00E+00", 0, "0,00E+00"},
        {"0.00E+00", -12345, "-1,23E+04"},
        {"0.0E+000", 9.99, "1,0E+001"},
        {"0.##E+00", 1, "1E+00"},
        // sections: positive;negative;zero
        {"0.00;(0.00);'zero'", 5, "5,00"},
        {"0.00;(0.00);'zero'", -5, "(5,00)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0.00;;'zero'", -5, "-5,00"},
        {"0.00;(0.00)", 0, "0,00"},
        {"0.00;(0.00);", 0, "0,00"},
        // negative zero and values rounding to zero
        {"0.00", -0.0L, "0,00"},
        {"0.00", -0.001, "0,00"},
        {"0", -0.4, "0"},
        // literals
        {"\"PLN \"0.00", 5, "PLN 5,00"},
        {"0.00 x", 5, "5,00 x"},
        {"'a;b'0", 1, "a;b1"},
        {"0 'E+0'", 1, "1 E+0"},
        {"E", 1, "E"},
        // beyond 18 integer digits the general form takes over
        {"0.00", 1e20L, "1E20"},
        {"0", 123456789012345678.0L, "123456789012345678"},
        {"", 1.5, "1,5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.format << " " << static_cast<double>(c.value);
}

TEST(FormatFloat, PointSettings) {
    // A picture is always written with a comma for grouping and a point for decimals; the settings
    // decide which characters appear in the result.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5L, PointSettings()), "1,234.50");
    // NaN has no digits to lay out, so the picture is ignored.
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<long double>::quiet_NaN()), "NAN");
}

// ---- trimming ----------------------------------------------------------------

TEST(Trim, BlanksAndControlCharacters) {
    // Everything up to and including the blank, code 32, is trimmed, at the ends only. Where char
    // is signed, bytes such as \xA0 and \xB9 are negative, so they must be compared as unsigned or
    // they would be trimmed as well.
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim("\x01x\x1F"), "x");
    EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // a no-break space is a character
    EXPECT_EQ(Trim("\xB9"), "\xB9");            // high bytes are letters, never blanks
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
}

TEST(SysUtils, OneLineMakesEachLineBreakOneBlank) {
    // A carriage return followed by a line feed is one break and gives one blank; either of them
    // alone is a break too. Breaks in a row are not merged, so two pairs leave two blanks.
    EXPECT_EQ(OneLine("[KLV/1] Tytu\xB3\r\nOpis\nDalej\rKoniec"), "[KLV/1] Tytu\xB3 Opis Dalej Koniec");
    EXPECT_EQ(OneLine("a\r\n\r\nb"), "a  b") << "an empty line stays a blank of its own";
    EXPECT_EQ(OneLine("bez zmian"), "bez zmian");
    EXPECT_EQ(OneLine(""), "");
}
