// Reading dates and times from text by the order of the short date format.
#include <algorithm>

#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

// Turns text into date and time values by moving one position through it, piece by piece. Small
// scanners each skip leading blanks, take a number, a separator or an AM/PM mark, and advance the
// shared position past what they took. ScanDate and ScanTime build on them and encode the numbers,
// the date in the field order that the short date format gives. The TryStrTo functions then insist
// that nothing is left over, and the StrTo functions turn a refusal into an exception.
enum class DateOrder { MDY, DMY, YMD };

// The first of y, m or d in the format decides; a format with none reads
// month first.
DateOrder GetDateOrder(const AnsiString& format) {
    for (char c : format) {
        // Clearing bit 0x20 folds lower case to upper, so 'y' (0x79) matches 'Y' (0x59).
        switch (c & 0xDF) {
            case 'Y': return DateOrder::YMD;
            case 'M': return DateOrder::MDY;
            case 'D': return DateOrder::DMY;
            default: break;
        }
    }
    return DateOrder::MDY;
}

void ScanBlanks(const AnsiString& s, size_t& pos) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
}

// At most four digits make one number, as the day, month and year fields
// need no more.
bool ScanNumber(const AnsiString& s, size_t& pos, int& number, int& digits) {
    // Blanks stay skipped even when no number follows; the digits are counted because ScanDate
    // tells a short year by its written length.
    ScanBlanks(s, pos);
    size_t i = pos;
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 1000) n = n * 10 + (s[i++] - '0');
    if (i == pos) return false;
    digits = static_cast<int>(i - pos);
    pos = i;
    number = n;
    return true;
}

// On a mismatch only blanks have been passed, so a caller can try an optional separator and carry
// on from the same character.
bool ScanChar(const AnsiString& s, size_t& pos, char c) {
    ScanBlanks(s, pos);
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

bool ScanString(const AnsiString& s, size_t& pos, const AnsiString& symbol) {
    // An empty symbol would match the empty piece of text it is compared with, and an unset AM
    // string would then turn every time into a morning one.
    if (symbol.empty()) return false;
    ScanBlanks(s, pos);
    if (!AnsiSameText(symbol, std::string_view(s).substr(std::min(pos, s.size()), symbol.size()))) return false;
    pos += symbol.size();
    return true;
}

int CurrentYear() {
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    return year;
}

// Places a short year in the hundred years that begin `window` years before the current one. In
// 2024 with a window of 50 the base is 1974: 74 becomes 1974, while 73 first becomes 1973, lies
// before the base and moves to 2073. With a window of 0 the year simply stays in the current
// century.
int ExpandTwoDigitYear(int year, int window) {
    const int centuryBase = CurrentYear() - window;
    year += centuryBase / 100 * 100;
    if (window > 0 && year < centuryBase) year += 100;
    return year;
}

// Returns the hours to add, 0 or 12, or -1 when there is no mark. The plain English marks work
// beside the configured ones.
int ScanAmPm(const AnsiString& s, size_t& pos, const TFormatSettings& settings) {
    if (ScanString(s, pos, settings.TimeAMString) || ScanString(s, pos, "AM")) return 0;
    if (ScanString(s, pos, settings.TimePMString) || ScanString(s, pos, "PM")) return 12;
    return -1;
}

[[noreturn]] void Fail(const AnsiString& text, const char* what) {
    throw EConvertError("'" + text + "' is not a valid " + what);
}

// The date (or time) of the text, read by the settings, from `pos` on; `pos`
// moves past what was read and the blanks after it.
bool ScanDate(const AnsiString& s, size_t& pos, TDateTime& result, const TFormatSettings& settings) {
    const DateOrder order = GetDateOrder(settings.ShortDateFormat);
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!ScanNumber(s, pos, n1, l1) || !ScanChar(s, pos, settings.DateSeparator) || !ScanNumber(s, pos, n2, l2))
        return false;
    int y = 0, m = 0, d = 0;
    if (ScanChar(s, pos, settings.DateSeparator)) {
        if (!ScanNumber(s, pos, n3, l3)) return false;
        int yearDigits = l3;
        switch (order) {
            case DateOrder::MDY:
                y = n3;
                m = n1;
                d = n2;
                break;
            case DateOrder::DMY:
                y = n3;
                m = n2;
                d = n1;
                break;
            case DateOrder::YMD:
                y = n1;
                m = n2;
                d = n3;
                yearDigits = l1;
                break;
        }
        // The written length decides, not the value: "24" is expanded, "0024" stays the year 24.
        if (yearDigits <= 2) y = ExpandTwoDigitYear(y, settings.TwoDigitYearCenturyWindow);
    } else {
        // Day and month alone: this year.
        y = CurrentYear();
        if (order == DateOrder::DMY) {
            d = n1;
            m = n2;
        } else {
            // A year-first format also lands here, since month before day is what remains of it
            // without the year.
            m = n1;
            d = n2;
        }
    }
    // Accepts a closing separator after a full date, as in "2024.05.06." when the separator is a
    // dot.
    ScanChar(s, pos, settings.DateSeparator);
    ScanBlanks(s, pos);
    return TryEncodeDate(y, m, d, result);
}

bool ScanTime(const AnsiString& s, size_t& pos, TDateTime& result, const TFormatSettings& settings) {
    // The mark may stand before or after the time; the later scan runs only if none was found
    // here.
    int baseHour = ScanAmPm(s, pos, settings);
    if (baseHour >= 0) ScanBlanks(s, pos);
    int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
    if (!ScanNumber(s, pos, hour, digits)) return false;
    if (ScanChar(s, pos, settings.TimeSeparator)) {
        if (!ScanNumber(s, pos, minute, digits)) return false;
        if (ScanChar(s, pos, settings.TimeSeparator)) {
            if (!ScanNumber(s, pos, second, digits)) return false;
            // The digits after the decimal separator are a count of milliseconds, and at least one
            // must follow it.
            if (ScanChar(s, pos, settings.DecimalSeparator) && !ScanNumber(s, pos, msec, digits)) return false;
        }
    }
    if (baseHour < 0) baseHour = ScanAmPm(s, pos, settings);
    if (baseHour >= 0) {
        // With a mark the hour must be 1 to 12. Twelve counts as 0 before the offset is added, so
        // 12 AM gives 0, 12 PM gives 12 and 3 PM gives 15.
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += baseHour;
    }
    ScanBlanks(s, pos);
    return TryEncodeTime(hour, minute, second, msec, result);
}

}  // namespace

bool TryStrToDate(const AnsiString& text, TDateTime& result, const TFormatSettings& settings) {
    size_t pos = 0;
    TDateTime value = 0;
    // Leftover text is a failure, and `result` keeps its old value then because the scan writes to
    // a local.
    if (!ScanDate(text, pos, value, settings) || pos < text.size()) return false;
    result = value;
    return true;
}

bool TryStrToTime(const AnsiString& text, TDateTime& result, const TFormatSettings& settings) {
    size_t pos = 0;
    TDateTime value = 0;
    if (!ScanTime(text, pos, value, settings) || pos < text.size()) return false;
    result = value;
    return true;
}

// A date, a date followed by a time, or a time alone. Before 30 December
// 1899 the time is subtracted: the whole days count backwards, the fraction
// still runs forwards from midnight.
bool TryStrToDateTime(const AnsiString& text, TDateTime& result, const TFormatSettings& settings) {
    size_t pos = 0;
    TDateTime date = 0, time = 0;
    if (ScanDate(text, pos, date, settings) &&
        (pos >= text.size() || (ScanTime(text, pos, time, settings) && pos >= text.size()))) {
        // For example, 06:00 on day -2 is -2.25, not -1.75.
        result = date >= 0 ? date + time : date - time;
        return true;
    }
    // Starts again from the beginning of the text, whatever the date attempt had consumed.
    return TryStrToTime(text, result, settings);
}

TDateTime StrToDate(const AnsiString& text, const TFormatSettings& settings) {
    TDateTime result = 0;
    if (!TryStrToDate(text, result, settings)) Fail(text, "date");
    return result;
}

TDateTime StrToTime(const AnsiString& text, const TFormatSettings& settings) {
    TDateTime result = 0;
    if (!TryStrToTime(text, result, settings)) Fail(text, "time");
    return result;
}

TDateTime StrToDateTime(const AnsiString& text, const TFormatSettings& settings) {
    TDateTime result = 0;
    if (!TryStrToDateTime(text, result, settings)) Fail(text, "date and time");
    return result;
}

// The overloads without settings use the global FormatSettings as it stands at the time of the
// call.
bool TryStrToDate(const AnsiString& text, TDateTime& result) { return TryStrToDate(text, result, FormatSettings); }
bool TryStrToTime(const AnsiString& text, TDateTime& result) { return TryStrToTime(text, result, FormatSettings); }
bool TryStrToDateTime(const AnsiString& text, TDateTime& result) {
    return TryStrToDateTime(text, result, FormatSettings);
}
TDateTime StrToDate(const AnsiString& text) { return StrToDate(text, FormatSettings); }
TDateTime StrToTime(const AnsiString& text) { return StrToTime(text, FormatSettings); }
TDateTime StrToDateTime(const AnsiString& text) { return StrToDateTime(text, FormatSettings); }
