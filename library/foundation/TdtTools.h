#pragma once
// The date-time tool: one TDateTime turned into text and back by the
// library's named formats, and a few calendar questions answered the Polish
// way (weeks start on Monday, Polish day and month names).

#include <cstdint>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TdtTools {
public:
    // The library's named text forms of a date-time; the numbers are stored.
    // The fixed underlying type lets a stored number outside the list reach
    // ToString and FromString, which refuse it.
    enum TdtFormat : int {
        fmtDate,                // the locale's short date
        fmt4YDate,              // the locale's date order, two-digit day and month, four-digit year
        fmtTime,                // the locale's long time (write only)
        fmtTimeHM,              // hh:nn
        fmtTimeHMS,             // hh:nn:ss
        fmtTimeHMSms,           // hh:nn:ss.zzz
        fmtDateTime,            // the locale's date and time
        fmt4YDateTime,          // fmt4YDate, a space, the locale's long time
        fmtASE11,               // yyyy/mm/dd hh:nn:ss (write only)
        fmtSQLAnyDate,          // yyyy/mm/dd (write only)
        fmtSQLAnyDateTime,      // yyyy/mm/dd hh:nn:ss (write only)
        fmtCompileDate,         // Sep 9 2024
        fmtDateLN,              // 2024-09-09, the year not padded
        fmtDateTimeCompressed,  // 17 digits: yyyymmddhhnnsszzz
    };

    TdtTools();  // now
    explicit TdtTools(TDateTime value) : FValue(value) {}
    TdtTools(const TdtTools&) = default;
    TdtTools& operator=(const TdtTools&) = default;

    TDateTime Value() const { return FValue; }
    TDateTime Date() const;  // the time of day dropped
    TDateTime Time() const;  // the time of day alone

    // Raises Exception "[TdtTools] …" for a value outside TdtFormat.
    AnsiString ToString(TdtFormat format) const;
    // ToString as an SQL string literal in the process-wide dialect.
    AnsiString ToDBField(TdtFormat format) const;
    // Raises Exception "[TdtTools] …" for a text the format cannot read and
    // for the formats that are written only; EConvertError for a date or
    // time that does not exist where the platform's encoding refuses it.
    [[nodiscard]] static TdtTools FromString(const AnsiString& text, TdtFormat format);

    // 1, 0 or -1 as the value's day is later than, the same as or earlier
    // than that of `other`; the time of day is ignored.
    int DateCompare(TDateTime other) const;
    int DayOfWeekPl() const;  // 1 Monday … 7 Sunday
    static TDateTime FirstMondayOfYear(uint16_t year);
    // Week 1 starts on the year's first Monday; the days before it count in
    // the previous year's weeks and set `previousYear`.
    int WeekOfYearPl(bool& previousYear) const;

    // Empty for a number outside 1..7 (days) or 1..12 (months).
    static AnsiString DayOfWeekNamePl(int day, bool shortName);
    static AnsiString MonthNamePl(uint16_t month, bool shortName);
    AnsiString ToDayOfWeekNamePl(bool shortName) const;
    AnsiString ToMonthNamePl(bool shortName) const;

    // The order of day, month and year in the locale's short date format
    // (such as "DMY") and its separator; false, with "YMD" and "-", when the
    // format does not name all three.
    static bool GetDateOrderAndSeparator(AnsiString& order, char& separator);
    // The locale's date form with a four-digit year, such as "DD.MM.YYYY".
    static AnsiString Short4YFormat();
    static AnsiString DateToShort4YFormat(TDateTime value);

private:
    TDateTime FValue;
};
