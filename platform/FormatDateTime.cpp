// Date-times to text by the platform's format specifiers.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/SysUtils.h"

namespace {

// Turns a date-time into text by walking a format string. The public functions build a
// DateTimeFormatter, which decodes the value once; Append then reads one run of equal letters,
// separator or quoted text at a time and adds its piece to a shared output string that Result
// returns. A format that names another, such as ddddd or tt, goes back through Append one level
// deeper. How an hour is written depends on text further on, so AppendHour looks ahead for an
// am/pm marker and shares a 12-hour flag with AppendAmPm.
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view prefix) {
    // pos must not lie beyond the end of text: the subtraction is unsigned and would wrap to a
    // huge length.
    if (text.size() - pos < prefix.size()) return false;
    for (size_t k = 0; k < prefix.size(); ++k) {
        char c = text[pos + k];
        // Only text is raised to upper case, so prefix has to be given in capitals.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != prefix[k]) return false;
    }
    return true;
}

// One object serves one value and one format: the output only grows, so a second top-level Append
// would add to the first text.
class DateTimeFormatter {
public:
    DateTimeFormatter(TDateTime value, const TFormatSettings& settings) : FValue(value), FSettings(settings) {
        DecodeDate(value, FYear, FMonth, FDay);
        DecodeTime(value, FHour, FMinute, FSecond, FMSec);
    }

    // A format may name another (c, ddddd, tt …); that one is expanded, but
    // a format named from inside it is not, so settings that name each
    // other cannot recurse for ever.
    void Append(std::string_view format, int level) {
        // Level 0 is the caller's format and level 1 one that it names; anything named from there
        // arrives as level 2 and writes nothing.
        if (level >= 2) return;
        char lastToken = ' ';
        bool use12HourClock = false;
        size_t i = 0;
        while (i < format.size()) {
            const char starter = format[i++];
            char token = starter;
            if (token >= 'a' && token <= 'z') token = static_cast<char>(token - 32);
            if (token >= 'A' && token <= 'Z') {
                // Only letters change lastToken, so the colon in hh:mm does not hide the h. The
                // minutes are then remembered as N, so in hh:mm mm the second mm is the month
                // again.
                if (token == 'M' && lastToken == 'H') token = 'N';  // m after h means minutes
                lastToken = token;
            }
            switch (token) {
                case 'Y':
                    // Count compares with the letter as written, not its capital, so yyYY is two
                    // runs of two. For 2005, yy gives 05 and yyy or longer gives 2005.
                    if (Count(format, i, starter) <= 2) AppendNumber(FYear % 100, 2);
                    else AppendNumber(FYear, 4);
                    break;
                case 'M': AppendMonth(Count(format, i, starter)); break;
                case 'D': AppendDay(Count(format, i, starter), level); break;
                case 'H': {
                    // Count moves i past the run of h's, and the 12-hour test
                    // must look from there: one statement each, as the order
                    // in which a call's arguments are worked out is open.
                    const int count = Count(format, i, starter);
                    AppendHour(format, i, count, use12HourClock);
                    break;
                }
                case 'N': AppendNumber(FMinute, std::min(Count(format, i, starter), 2)); break;
                case 'S': AppendNumber(FSecond, std::min(Count(format, i, starter), 2)); break;
                case 'Z': AppendNumber(FMSec, std::min(Count(format, i, starter), 3)); break;
                case 'T':
                    // A single t is the short time, two or more the long one.
                    Append(Count(format, i, starter) == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat,
                           level + 1);
                    break;
                case 'A': AppendAmPm(format, i, starter, use12HourClock); break;
                case 'C':
                    // The length does not matter here; the call only moves i past the run, so that
                    // ccc writes the date and time once.
                    Count(format, i, starter);
                    AppendDateAndTime(level);
                    break;
                case '/':
                    if (FSettings.DateSeparator != '\0') FOut.push_back(FSettings.DateSeparator);
                    break;
                case ':':
                    if (FSettings.TimeSeparator != '\0') FOut.push_back(FSettings.TimeSeparator);
                    break;
                case '\'':
                case '"': AppendQuoted(format, i, starter); break;
                default: FOut.push_back(starter); break;
            }
        }
    }

    void AppendDateAndTime(int level) {
        Append(FSettings.ShortDateFormat, level + 1);
        // Midnight is written as the date alone. Milliseconds are not looked at, so 00:00:00.500
        // counts as midnight too.
        if (FHour == 0 && FMinute == 0 && FSecond == 0) return;
        FOut.push_back(' ');
        Append(FSettings.LongTimeFormat, level + 1);
    }

    AnsiString Result() const { return FOut; }

private:
    // The run of the same letter that starts one position before `i`; `i`
    // moves past it.
    static int Count(std::string_view format, size_t& i, char starter) {
        // Starts at 1 because the caller has already stepped over the first letter.
        int count = 1;
        while (i < format.size() && format[i] == starter) {
            ++i;
            ++count;
        }
        return count;
    }

    void AppendNumber(int value, int digits) {
        char buffer[32];
        // digits is a least width, filled with zeros, and never cuts: 7 in three digits is 007,
        // while 123 in one digit stays 123.
        std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
        FOut += buffer;
    }

    void AppendMonth(int count) {
        if (count <= 2) {
            AppendNumber(FMonth, count);
            return;
        }
        if (FMonth < 1 || FMonth > 12) return;
        FOut += count == 3 ? FSettings.ShortMonthNames[FMonth - 1] : FSettings.LongMonthNames[FMonth - 1];
    }

    void AppendDay(int count, int level) {
        // DayOfWeek counts from 1, the name tables from 0.
        const int dayIndex = DayOfWeek(FValue) - 1;
        switch (count) {
            case 1:
            case 2: AppendNumber(FDay, count); break;
            case 3: FOut += FSettings.ShortDayNames[dayIndex]; break;
            case 4: FOut += FSettings.LongDayNames[dayIndex]; break;
            // Five letters stand for the whole short date, which DateToStr relies on; six or more
            // for the long date.
            case 5: Append(FSettings.ShortDateFormat, level + 1); break;
            default: Append(FSettings.LongDateFormat, level + 1); break;
        }
    }

    // The hour is on a 12-hour clock when the first "a" that follows it
    // outside quotes opens am/pm, a/p or ampm.
    void AppendHour(std::string_view format, size_t i, int count, bool& use12HourClock) {
        bool betweenQuotes = false;
        for (size_t p = i; p < format.size(); ++p) {
            const char c = format[p];
            if (c == '\'' || c == '"') {
                betweenQuotes = !betweenQuotes;
                continue;
            }
            // The search ends at the next hour, which makes its own search; a marker found once
            // still holds for the rest of this format.
            if (c == 'h' || c == 'H') break;
            if ((c == 'a' || c == 'A') && !betweenQuotes) {
                if (StartsWithNoCase(format, p, "AM/PM") || StartsWithNoCase(format, p, "A/P") ||
                    StartsWithNoCase(format, p, "AMPM"))
                    use12HourClock = true;
                break;
            }
        }
        int hour = FHour;
        if (use12HourClock) {
            // With h:nn am/pm, 15:04 becomes 3:04 pm; hour 0 is written as 12, and noon stays 12.
            if (hour == 0) hour = 12;
            else if (hour > 12) hour -= 12;
        }
        AppendNumber(hour, std::min(count, 2));
    }

    void AppendAmPm(std::string_view format, size_t& i, char starter, bool& use12HourClock) {
        // i already stands after the a, so the marker starts one back, and each branch moves i by
        // the marker's length less one.
        const size_t p = i - 1;
        const bool pm = FHour >= 12;
        if (StartsWithNoCase(format, p, "AM/PM")) {
            FOut.append(format.substr(pm ? p + 3 : p, 2));  // the case the format wrote
            i += 4;
            use12HourClock = true;
        } else if (StartsWithNoCase(format, p, "A/P")) {
            FOut.append(format.substr(pm ? p + 2 : p, 1));
            i += 2;
            use12HourClock = true;
        } else if (StartsWithNoCase(format, p, "AMPM")) {
            FOut += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            i += 3;
            use12HourClock = true;
        } else if (StartsWithNoCase(format, p, "AAAA")) {
            // AAAA has to be tested before AAA, which would match its first three letters and
            // leave an a over.
            FOut += FSettings.LongDayNames[DayOfWeek(FValue) - 1];
            i += 3;
        } else if (StartsWithNoCase(format, p, "AAA")) {
            FOut += FSettings.ShortDayNames[DayOfWeek(FValue) - 1];
            i += 2;
        } else {
            FOut.push_back(starter);
        }
    }

    void AppendQuoted(std::string_view format, size_t& i, char quote) {
        const size_t start = i;
        while (i < format.size() && format[i] != quote) ++i;
        // The other kind of quote is copied as plain text, and a quote that is never closed takes
        // in the rest of the format.
        FOut.append(format.substr(start, i - start));
        if (i < format.size()) ++i;
    }

    TDateTime FValue;
    // A reference, so the settings must outlive the formatter.
    const TFormatSettings& FSettings;
    int FYear = 0, FMonth = 0, FDay = 0;
    int FHour = 0, FMinute = 0, FSecond = 0, FMSec = 0;
    AnsiString FOut;
};

}  // namespace

AnsiString FormatDateTime(const AnsiString& format, TDateTime value, const TFormatSettings& settings) {
    DateTimeFormatter formatter(value, settings);
    // An empty format gives the same text as a single c.
    if (format.empty()) formatter.AppendDateAndTime(0);
    else formatter.Append(format, 0);
    return formatter.Result();
}

AnsiString FormatDateTime(const AnsiString& format, TDateTime value) {
    return FormatDateTime(format, value, FormatSettings);
}

AnsiString DateToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime("ddddd", value, settings);
}

AnsiString TimeToStr(TDateTime value, const TFormatSettings& settings) { return FormatDateTime("tt", value, settings); }

AnsiString DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
    return FormatDateTime("", value, settings);
}

AnsiString DateToStr(TDateTime value) { return DateToStr(value, FormatSettings); }
AnsiString TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings); }
AnsiString DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings); }
