/*
 * Converts a date-time to and from the library's numbered text formats and works out Polish
 * weekdays and week numbers. ToString decodes the value once and picks a layout, while FromString
 * hands the text to one reader per family of formats, and those readers raise an Exception for
 * text they cannot use. Locale forms depend on the global FormatSettings at the moment of the
 * call, both for reading and for writing. Values before 30 December 1899 are negative with a time
 * of day that still runs forward, a rule that Combine, Date and Time must keep together.
 */
#include "library/foundation/TdtTools.h"

#include <cmath>
#include <string_view>

#include "library/foundation/EMCatalogue.h"
#include "library/foundation/TxTools.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace {

// ---- texts ---------------------------------------------------------------

AnsiString Lang(std::string_view english, std::string_view polish) { return EMLanguageText(english, polish); }

// Marked noreturn so that functions ending in one of the Raise helpers need no return value after
// it.
[[noreturn]] void Raise(const AnsiString& message) { throw Exception(message); }

[[noreturn]] void RaiseDateError(const AnsiString& expectedFormat) {
    Raise(
        Lang("[TdtTools] Invalid date text. Correct format: ", "[TdtTools] Błąd wprowadzania daty. Poprawny format: ") +
        expectedFormat);
}

[[noreturn]] void RaiseTimeError() {
    Raise(Lang("[TdtTools] Invalid time text. Correct format: HH:MM[:SS[.mmm]]",
               "[TdtTools] Błąd wprowadzania czasu. Poprawny format: HH:MM[:SS[.mmm]]"));
}

[[noreturn]] void RaiseCompileDateError() {
    Raise(Lang("[TdtTools] Invalid date text.", "[TdtTools] Błąd formatu daty"));
}

[[noreturn]] void RaiseDateLNError() {
    Raise(Lang("[TdtTools] Invalid date text. Correct format: YYYY-MM-DD",
               "[TdtTools] Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD"));
}

[[noreturn]] void RaiseCompressedError() {
    Raise(Lang("[TdtTools] Invalid date and time text. Correct format: YYYYMMDDHHNNSSmmm",
               "[TdtTools] Błąd wprowadzania daty i czasu. Poprawny format: YYYYMMDDHHNNSSmmm"));
}

[[noreturn]] void RaiseNotReadable(int format) {
    // The number stands in the middle of the sentence, so each language is assembled from its own
    // pieces instead of going through Lang.
    const AnsiString number = IntToStr(format);
    Raise(EMEnglish() ? "[TdtTools] The " + number + " format of date/time conversion is not available"
                      : Ansi("[TdtTools] Konwersja według formatu ") + number + Ansi(" nie jest obsługiwana"));
}

[[noreturn]] void RaiseNotWritable(int format) {
    const AnsiString number = IntToStr(format);
    Raise(EMEnglish() ? "[TdtTools] The " + number + " format of date/time displaying is not available"
                      : Ansi("[TdtTools] Format wyświetlania ") + number + Ansi(" nie jest obsługiwany"));
}

const char* const kEnglishMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// ---- small text helpers --------------------------------------------------

// The decimal text of `value`, filled on the left with "0" to `width` and
// cut to its last `width` characters.
AnsiString Digits(int value, int width) { return TxTools(IntToStr(value)).PadLeft('0', width, width); }

AnsiString ReplaceAny(AnsiString text, std::string_view set, char replacement) {
    for (char& c : text)
        if (set.find(c) != std::string_view::npos) c = replacement;
    return text;
}

// A whole text of decimal digits with an optional sign; false otherwise.
bool ReadDecimal(const AnsiString& text, int& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Refuses an empty text and a sign with nothing after it.
    if (i == text.size()) return false;
    long long n = 0;
    for (; i < text.size(); ++i) {
        if (!IsAsciiDigit(text[i])) return false;
        n = n * 10 + (text[i] - '0');
        // Checked after every digit, so `n` cannot overflow however long the text is, and the
        // result fits an int. On failure `value` is left as it was.
        if (n > 1000000000LL) return false;
    }
    value = static_cast<int>(negative ? -n : n);
    return true;
}

// `count` digits at `pos`; false when the text ends first or one is no digit.
bool FixedDigits(const AnsiString& text, size_t pos, int count, int& value) {
    uint32_t digits = 0;
    if (!TxTools::DecodeSubStringToUnsignedInt(digits, static_cast<int>(pos), count, text.data(),
                                               static_cast<int>(text.size())))
        return false;
    value = static_cast<int>(digits);
    return true;
}

// One to `most` digits at `pos`, moving `pos` past them.
bool LeadingDigits(const AnsiString& text, size_t& pos, size_t most, int& value) {
    // Stops after `most` digits even when more follow: "123" with a limit of 2 gives 12 and leaves
    // `pos` on the 3, where the caller's next separator test fails.
    const size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < most && IsAsciiDigit(text[pos])) value = value * 10 + (text[pos++] - '0');
    return pos > start;
}

// A date and a time of day joined. Before 30 December 1899 the day count is
// negative while the time of day still runs forward from midnight, so the
// time moves the value away from zero.
TDateTime Combine(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

// ---- reading -------------------------------------------------------------

TDateTime ReadTime(const AnsiString& source) {
    // All accepted separators become colons first, so "7.05" reads as 7:05 and the parser below
    // knows one separator only.
    const AnsiString text = ReplaceAny(source, ";.,/\\|", ':');
    size_t pos = 0;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    // Moves past a colon only when there is one; at the end of the text it fails without reading
    // further.
    auto colon = [&] {
        if (pos >= text.size() || text[pos] != ':') return false;
        ++pos;
        return true;
    };
    // The order of the tests matters, because each one moves `pos` for the next.
    if (!LeadingDigits(text, pos, 2, hour) || !colon() || !LeadingDigits(text, pos, 2, minute)) RaiseTimeError();
    // Seconds may be left out, but once anything follows the minutes it must be a separator and
    // digits, so "12:30:" is refused.
    if (pos < text.size()) {
        if (!colon() || !LeadingDigits(text, pos, 2, second)) RaiseTimeError();
        if (pos < text.size()) {
            // These digits are a count of milliseconds and not a decimal fraction: "12:30:15.5"
            // means 5 ms.
            if (!colon() || !LeadingDigits(text, pos, 3, millisecond)) RaiseTimeError();
            // Whatever follows the milliseconds behind a colon is ignored.
            if (pos < text.size() && text[pos] != ':') RaiseTimeError();
        }
    }
    // The reading above limits only the number of digits; the ranges, such as an hour of 25, are
    // left to the platform's encoding.
    return EncodeTime(hour, minute, second, millisecond);
}

TDateTime ReadLocaleDate(const AnsiString& source, bool fourDigitYear) {
    // TryStrToDate works with the locale's separator, so with "-" set there "2024.09.09" is read
    // as "2024-09-09".
    const AnsiString text = ReplaceAny(source, ".-/,", FormatSettings.DateSeparator);
    const AnsiString expected = fourDigitYear ? TdtTools::Short4YFormat() : FormatSettings.ShortDateFormat;
    TDateTime date = 0;
    if (!TryStrToDate(text, date)) RaiseDateError(expected);
    if (!fourDigitYear) return date;
    // The locale may accept a two-digit year; this form insists on four.
    for (size_t i = 0; i + 4 <= text.size(); ++i)
        if (IsAsciiDigit(text[i]) && IsAsciiDigit(text[i + 1]) && IsAsciiDigit(text[i + 2]) &&
            IsAsciiDigit(text[i + 3]))
            return date;
    RaiseDateError(expected);
}

// A date word and a time word; a single word is a time when it reads as one
// and a date otherwise.
TDateTime ReadDateTime(const AnsiString& text, bool fourDigitYear) {
    const TxTools words(Trim(text));
    // Only the first two words are used; anything after them is ignored.
    const AnsiString dateWord = Trim(words.SelectWord(0, " \t"));
    const AnsiString timeWord = Trim(words.SelectWord(1, " \t"));
    if (timeWord.empty()) {
        // The time is tried first and its exception is the signal to try a date. "12.10.2024"
        // fails as a time, because digits remain after 12:10:20, and is then read as a date, while
        // "12.10.24" is taken as the time 12:10:24.
        try {
            return ReadTime(dateWord);
        } catch (const Exception&) {
            return ReadLocaleDate(dateWord, fourDigitYear);
        }
    }
    const TDateTime date = ReadLocaleDate(dateWord, fourDigitYear);
    // For a date of -2 and a time of 0.25 (06:00) the joined value is -2.25, not -1.75.
    return Combine(date, ReadTime(timeWord));
}

TDateTime ReadCompileDate(const AnsiString& text) {
    // The shortest beginnings that tell the months apart, so "Sep", "Sept" and "September" all
    // match. None is the beginning of another, so the order serves only to give the month number.
    static const char* const kMonthStarts[12] = {"JA", "F", "MAR", "AP", "MAY", "JUN", "JUL", "AU", "S", "O", "N", "D"};
    const TxTools words(text);
    const AnsiString monthWord = AnsiUpperCase(words.SelectWord(0, " \t\r\n"));
    int month = 0;
    for (int i = 0; i < 12 && month == 0; ++i)
        if (monthWord.rfind(kMonthStarts[i], 0) == 0) month = i + 1;
    int day = 0, year = 0;
    // A word that is no number counts as 0, which the range check below refuses with the same
    // error as a bad month.
    if (!ReadDecimal(words.SelectWord(1, " \t\r\n"), day)) day = 0;
    if (!ReadDecimal(words.SelectWord(2, " \t\r\n"), year)) year = 0;
    // The day is tested only against 31; a day missing from its month, such as 30 February, is
    // left to EncodeDate.
    if (month == 0 || day < 1 || day > 31 || year < 1900) RaiseCompileDateError();
    return EncodeDate(year, month, day);
}

TDateTime ReadDateLN(const AnsiString& source) {
    // Every separator becomes a blank, so the parts are plain words and need no padding:
    // "2024-9-9" and "2024/09/09" give the same date. Words after the third are not looked at.
    const AnsiString text = Trim(ReplaceAny(source, "-_=+.,/\\|", ' '));
    const TxTools words(text);
    const AnsiString blanks = " \t\r\n";
    int year = 0, month = 0, day = 0;
    if (!ReadDecimal(words.SelectWord(0, blanks), year) || year < 0) RaiseDateLNError();
    if (!ReadDecimal(words.SelectWord(1, blanks), month) || !ReadDecimal(words.SelectWord(2, blanks), day))
        RaiseDateLNError();
    // Short years are moved into 1970 to 2069: 24 becomes 2024, 69 becomes 2069 and 70 becomes
    // 1970. Years from 100 to 1899 stay as they are and are refused below.
    if (year < 70) year += 2000;
    else if (year < 100) year += 1900;
    TDateTime date = 0;
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || !TryEncodeDate(year, month, day, date))
        RaiseDateLNError();
    return date;
}

TDateTime ReadCompressed(const AnsiString& text) {
    // Anything before the first digit is skipped, and the fields then sit at fixed offsets from
    // there: "20240909123005250" is 2024-09-09 12:30:05.250.
    size_t pos = 0;
    while (pos < text.size() && !IsAsciiDigit(text[pos])) ++pos;
    int year = 0, month = 0, day = 0;
    TDateTime date = 0;
    if (!FixedDigits(text, pos, 4, year) || !FixedDigits(text, pos + 4, 2, month) ||
        !FixedDigits(text, pos + 6, 2, day) || !TryEncodeDate(year, month, day, date))
        RaiseCompressedError();
    pos += 8;

    // Hours count only together with minutes.
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    // Without four digits for hours and minutes the result is the date at midnight, so
    // "2024090912" drops its 12.
    if (!FixedDigits(text, pos, 2, hour) || !FixedDigits(text, pos + 2, 2, minute)) return date;
    if (FixedDigits(text, pos + 4, 2, second)) {
        // Milliseconds need all three digits; a shorter or unreadable rest counts as 0.
        if (!FixedDigits(text, pos + 6, 3, millisecond)) millisecond = 0;
    } else {
        second = 0;
    }
    TDateTime time = 0;
    // Digits that are present but form no valid time are an error; there is no falling back to the
    // bare date.
    if (!TryEncodeTime(hour, minute, second, millisecond, time)) RaiseCompressedError();
    return Combine(date, time);
}

}  // namespace

// ---- the tool ------------------------------------------------------------

TdtTools::TdtTools() : FValue(Now()) {}

// Cuts toward zero, not downward: -2.25 is 06:00 on day -2, and a floor would give day -3.
TDateTime TdtTools::Date() const { return std::trunc(FValue); }

// The absolute value gives the time for negative values too: -2.25 yields 0.25, which is 06:00.
// This undoes what Combine does.
TDateTime TdtTools::Time() const { return std::fabs(FValue - std::trunc(FValue)); }

AnsiString TdtTools::ToString(TdtFormat format) const {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeDate(FValue, year, month, day);
    DecodeTime(FValue, hour, minute, second, millisecond);
    const AnsiString hm = Digits(hour, 2) + ":" + Digits(minute, 2);
    switch (format) {
        case fmtDate: return DateToStr(FValue);
        case fmt4YDate: return DateToShort4YFormat(FValue);
        case fmtTime: return TimeToStr(FValue);
        case fmtTimeHM: return hm;
        case fmtTimeHMS: return hm + ":" + Digits(second, 2);
        case fmtTimeHMSms: return hm + ":" + Digits(second, 2) + "." + Digits(millisecond, 3);
        case fmtDateTime: return DateTimeToStr(FValue);
        case fmt4YDateTime: return DateToShort4YFormat(FValue) + " " + TimeToStr(FValue);
        case fmtASE11:
        // The slashes and colons are quoted because FormatDateTime would otherwise replace them
        // with the locale's separators; `nn` is minutes, as `mm` means the month.
        case fmtSQLAnyDateTime: return FormatDateTime("yyyy'/'mm'/'dd hh':'nn':'ss", FValue);
        case fmtSQLAnyDate: return FormatDateTime("yyyy'/'mm'/'dd", FValue);
        case fmtCompileDate:
            return AnsiString(month >= 1 && month <= 12 ? kEnglishMonths[month - 1] : "") + " " + IntToStr(day) + " " +
                   IntToStr(year);
        case fmtDateLN: return IntToStr(year) + "-" + Digits(month, 2) + "-" + Digits(day, 2);
        case fmtDateTimeCompressed:
            return Digits(year, 4) + Digits(month, 2) + Digits(day, 2) + Digits(hour, 2) + Digits(minute, 2) +
                   Digits(second, 2) + Digits(millisecond, 3);
    }
    // Every listed format returns above, so only a number outside the enumeration gets here.
    RaiseNotWritable(static_cast<int>(format));
}

AnsiString TdtTools::ToDBField(TdtFormat format) const { return TxTools(ToString(format)).ToDBField(-1); }

TdtTools TdtTools::FromString(const AnsiString& text, TdtFormat format) {
    switch (format) {
        case fmtDate: return TdtTools(ReadLocaleDate(text, false));
        case fmt4YDate: return TdtTools(ReadLocaleDate(text, true));
        // The three time formats share one reader, so fmtTimeHM also accepts seconds and
        // milliseconds on input.
        case fmtTimeHM:
        case fmtTimeHMS:
        case fmtTimeHMSms: return TdtTools(ReadTime(text));
        case fmtDateTime: return TdtTools(ReadDateTime(text, false));
        case fmt4YDateTime: return TdtTools(ReadDateTime(text, true));
        case fmtCompileDate: return TdtTools(ReadCompileDate(text));
        case fmtDateLN: return TdtTools(ReadDateLN(text));
        case fmtDateTimeCompressed: return TdtTools(ReadCompressed(text));
        // Takes both the formats that are only written, such as fmtTime and fmtASE11, and numbers
        // outside the enumeration.
        default: break;
    }
    RaiseNotReadable(static_cast<int>(format));
}

int TdtTools::DateCompare(TDateTime other) const {
    int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
    DecodeDate(FValue, y1, m1, d1);
    DecodeDate(other, y2, m2, d2);
    // Packs the day into one number whose order is the calendar order: 9 September 2024 becomes
    // 20240909. Comparing decoded parts keeps the time of day out of it.
    const long a = y1 * 10000L + m1 * 100L + d1;
    const long b = y2 * 10000L + m2 * 100L + d2;
    return a > b ? 1 : a < b ? -1 : 0;
}

// DayOfWeek counts from Sunday = 1. Monday, 2, gives 7 % 7 + 1 = 1, and Sunday gives 6 % 7 + 1 =
// 7.
int TdtTools::DayOfWeekPl() const { return (DayOfWeek(FValue) + 5) % 7 + 1; }

TDateTime TdtTools::FirstMondayOfYear(uint16_t year) {
    // Steps forward from 1 January by at most six days: 2024 begins on a Monday and needs none,
    // 2023 begins on a Sunday and gives 2 January.
    TDateTime day = EncodeDate(year, 1, 1);
    while (TdtTools(day).DayOfWeekPl() != 1) day += 1;
    return day;
}

int TdtTools::WeekOfYearPl(bool& previousYear) const {
    int year = 0, month = 0, day = 0;
    DecodeDate(FValue, year, month, day);
    // Encoding the decoded day again drops the time, so both ends of the difference below are
    // midnights.
    const TDateTime date = EncodeDate(year, month, day);
    TDateTime start = FirstMondayOfYear(static_cast<uint16_t>(year));
    // Sunday 1 January 2023 comes before that year's first Monday, so it is counted from 3 January
    // 2022: 363 days, 363 / 7 + 1 = week 52.
    previousYear = start > date;
    if (previousYear) start = FirstMondayOfYear(static_cast<uint16_t>(year - 1));
    const long days = std::lround(date - start);
    return static_cast<int>(days / 7 + 1);
}

AnsiString TdtTools::DayOfWeekNamePl(int day, bool shortName) {
    static const char* const kLong[7] = {"poniedziałek", "wtorek", "środa",    "czwartek",
                                         "piątek",       "sobota", "niedziela"};
    static const char* const kShort[7] = {"pn", "wt", "śr", "cz", "pt", "sb", "nd"};
    // Keeps the table index below within 0 to 6.
    if (day < 1 || day > 7) return AnsiString();
    return Ansi(shortName ? kShort[day - 1] : kLong[day - 1]);
}

AnsiString TdtTools::MonthNamePl(uint16_t month, bool shortName) {
    static const char* const kLong[12] = {"styczeń", "luty",     "marzec",   "kwiecień",    "maj",      "czerwiec",
                                          "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
    static const char* const kShort[12] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                           "lip", "sie", "wrz", "paź", "lis", "gru"};
    if (month < 1 || month > 12) return AnsiString();
    return Ansi(shortName ? kShort[month - 1] : kLong[month - 1]);
}

AnsiString TdtTools::ToDayOfWeekNamePl(bool shortName) const { return DayOfWeekNamePl(DayOfWeekPl(), shortName); }

AnsiString TdtTools::ToMonthNamePl(bool shortName) const {
    int year = 0, month = 0, day = 0;
    DecodeDate(FValue, year, month, day);
    return MonthNamePl(static_cast<uint16_t>(month), shortName);
}

bool TdtTools::GetDateOrderAndSeparator(AnsiString& order, char& separator) {
    // Set before the scan so that the caller has a usable order and separator even when the result
    // is false.
    order = "YMD";
    separator = '-';
    // The locale's own separator wins unless it is unset or a blank; only then does the first
    // punctuation mark in the format replace it.
    char candidate = FormatSettings.DateSeparator;
    AnsiString found;
    for (char c : FormatSettings.ShortDateFormat) {
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if (c == ' ' && candidate == 0) candidate = c;
        else if (std::string_view(",-./:;").find(c) != std::string_view::npos && (candidate == 0 || candidate == ' '))
            candidate = c;
        char part = 0;
        if (upper == 'D' || upper == 'T') part = 'D';
        if (upper == 'J' || upper == 'R' || upper == 'Y') part = 'Y';
        if (upper == 'M') part = 'M';
        // Repeated letters count once, so "dd.MM.yyyy" gives "DMY", in the order of first
        // appearance.
        if (part != 0 && found.find(part) == AnsiString::npos) found += part;
        // The scan ends at the first letter of the third part, so whatever follows it in the
        // format has no influence.
        if (found.size() < 3) continue;
        order = found;
        if (candidate != 0) separator = candidate;
        return true;
    }
    return false;
}

AnsiString TdtTools::Short4YFormat() {
    AnsiString order;
    char separator = 0;
    // The result can be ignored, because on failure the order is still three letters, "YMD", with
    // "-" between them.
    GetDateOrderAndSeparator(order, separator);
    AnsiString text;
    for (size_t i = 0; i < order.size(); ++i) {
        text += order[i] == 'D' ? "DD" : order[i] == 'M' ? "MM" : "YYYY";
        if (i < 2) text += separator;
    }
    return text;
}

// Must lay out the parts as Short4YFormat does, since that text is what users are shown as the
// expected form. With "DMY" and ".", 9 September 2024 becomes "09.09.2024".
AnsiString TdtTools::DateToShort4YFormat(TDateTime value) {
    AnsiString order;
    char separator = 0;
    GetDateOrderAndSeparator(order, separator);
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    AnsiString text;
    for (size_t i = 0; i < order.size(); ++i) {
        text += order[i] == 'D' ? Digits(day, 2) : order[i] == 'M' ? Digits(month, 2) : Digits(year, 4);
        if (i < 2) text += separator;
    }
    return text;
}
