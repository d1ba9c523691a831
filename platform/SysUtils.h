#pragma once
// Date-times, the process-wide format settings and the value conversions of
// the run-time library. Texts are Windows-1250 (AnsiString).

#include <cstdint>
#include <string>

#include "platform/Text.h"

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// The conventions texts are written and read with. The defaults are those of
// a Polish installation; tests may set any of them.
struct TFormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '\xA0';  // no-break space in Windows-1250
    char DateSeparator = '-';
    char TimeSeparator = ':';
    AnsiString ShortDateFormat = "yyyy-mm-dd";
    AnsiString LongDateFormat;  // "d mmmm yyyy", set by the defaults
    AnsiString ShortTimeFormat = "hh:nn";
    AnsiString LongTimeFormat = "hh:nn:ss";
    AnsiString TimeAMString = "AM";
    AnsiString TimePMString = "PM";
    AnsiString ShortMonthNames[12];
    AnsiString LongMonthNames[12];
    AnsiString ShortDayNames[7];  // Sunday first
    AnsiString LongDayNames[7];
    // A two-digit year read from text lands within this many years before
    // the current year up to (100 - this) years after it; 0 keeps it in the
    // current century.
    int TwoDigitYearCenturyWindow = 50;

    static TFormatSettings Polish();
};

// The process-wide settings; starts as TFormatSettings::Polish().
extern TFormatSettings FormatSettings;

// Date-times. Invalid parts raise EConvertError; the Try forms report false.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);
// Both at once, rounding the value to its millisecond once: what DecodeDate
// and DecodeTime give, for a caller that needs every part (a value bound
// to a statement, in every row of a bulk update).
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& millisecond);
int DayOfWeek(TDateTime value);  // 1 Sunday … 7 Saturday
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
TDateTime Now();   // local time, through the platform clock (platform/Clock.h)
TDateTime Date();  // today, midnight
TDateTime Time();  // time of day only

// Formatting with the platform's format specifiers (d dd ddd dddd m mm mmm
// mmmm yy yyyy h hh n nn s ss z zzz am/pm ampm c t tt / : "quoted" 'quoted').
AnsiString FormatDateTime(const AnsiString& format, TDateTime value);
AnsiString FormatDateTime(const AnsiString& format, TDateTime value, const TFormatSettings& settings);
AnsiString DateToStr(TDateTime value);      // ShortDateFormat
AnsiString TimeToStr(TDateTime value);      // LongTimeFormat
AnsiString DateTimeToStr(TDateTime value);  // date, and the time when not midnight
AnsiString DateToStr(TDateTime value, const TFormatSettings& settings);
AnsiString TimeToStr(TDateTime value, const TFormatSettings& settings);
AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& settings);
// Reading by the order of ShortDateFormat and the separators of the settings;
// failures raise EConvertError.
TDateTime StrToDate(const AnsiString& text);
TDateTime StrToTime(const AnsiString& text);
TDateTime StrToDateTime(const AnsiString& text);
bool TryStrToDate(const AnsiString& text, TDateTime& result);
bool TryStrToTime(const AnsiString& text, TDateTime& result);
bool TryStrToDateTime(const AnsiString& text, TDateTime& result);
TDateTime StrToDate(const AnsiString& text, const TFormatSettings& settings);
TDateTime StrToTime(const AnsiString& text, const TFormatSettings& settings);
TDateTime StrToDateTime(const AnsiString& text, const TFormatSettings& settings);
bool TryStrToDate(const AnsiString& text, TDateTime& result, const TFormatSettings& settings);
bool TryStrToTime(const AnsiString& text, TDateTime& result, const TFormatSettings& settings);
bool TryStrToDateTime(const AnsiString& text, TDateTime& result, const TFormatSettings& settings);

// Numbers. StrToFloat reads the settings' decimal separator, leading and
// trailing blanks allowed, an exponent allowed; failures raise EConvertError.
long double StrToFloat(const AnsiString& text);
long double StrToFloat(const AnsiString& text, const TFormatSettings& settings);
bool TryStrToFloat(const AnsiString& text, long double& result);
bool TryStrToFloat(const AnsiString& text, long double& result, const TFormatSettings& settings);
int StrToInt(const AnsiString& text);  // decimal or $hex / 0x hex; EConvertError
int StrToIntDef(const AnsiString& text, int defaultValue);
bool TryStrToInt(const AnsiString& text, int& result);
int64_t StrToInt64(const AnsiString& text);
int64_t StrToInt64Def(const AnsiString& text, int64_t defaultValue);
bool TryStrToInt64(const AnsiString& text, int64_t& result);
AnsiString IntToStr(int64_t value);
AnsiString IntToHex(int64_t value, int digits);  // upper case, at least `digits`
AnsiString FloatToStr(long double value);        // shortest of 15 significant digits
AnsiString FloatToStr(long double value, const TFormatSettings& settings);
// The platform's picture formats: 0 # . , E+ E- "literal" and ; sections.
AnsiString FormatFloat(const AnsiString& format, long double value);
AnsiString FormatFloat(const AnsiString& format, long double value, const TFormatSettings& settings);

AnsiString Trim(const AnsiString& text);  // blanks and control characters, both ends
// The text as one line, for a terminal or a journal that takes a message a
// line: each line break (LF, CR or CR LF) becomes one blank.
std::string OneLine(std::string_view text);
AnsiString TrimLeft(const AnsiString& text);
AnsiString TrimRight(const AnsiString& text);
