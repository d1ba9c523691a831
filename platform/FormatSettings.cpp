// The conventions of a Polish installation, and the process-wide settings.
#include "platform/SysUtils.h"

// Fills one settings object with Polish separators, date and time patterns and names, and builds
// the global that the formatting functions use when the caller passes no settings.
TFormatSettings TFormatSettings::Polish() {
    static const char* const kShortMonths[12] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                                 "lip", "sie", "wrz", "paź", "lis", "gru"};
    static const char* const kLongMonths[12] = {"styczeń",  "luty",        "marzec",   "kwiecień",
                                                "maj",      "czerwiec",    "lipiec",   "sierpień",
                                                "wrzesień", "październik", "listopad", "grudzień"};
    // Sunday comes first, to match the index DayOfWeek(...) - 1 used by the formatter.
    static const char* const kShortDays[7] = {"N", "Pn", "Wt", "Śr", "Cz", "Pt", "So"};
    static const char* const kLongDays[7] = {"niedziela", "poniedziałek", "wtorek", "środa",
                                             "czwartek",  "piątek",       "sobota"};
    TFormatSettings s;
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '\xA0';
    s.DateSeparator = '-';
    s.TimeSeparator = ':';
    // The dashes are plain characters to the formatter; only a / would follow DateSeparator.
    s.ShortDateFormat = "yyyy-mm-dd";
    s.LongDateFormat = "d mmmm yyyy";
    s.ShortTimeFormat = "hh:nn";
    s.LongTimeFormat = "hh:nn:ss";
    for (int i = 0; i < 12; ++i) {
        s.ShortMonthNames[i] = Ansi(kShortMonths[i]);
        s.LongMonthNames[i] = Ansi(kLongMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
        s.ShortDayNames[i] = Ansi(kShortDays[i]);
        s.LongDayNames[i] = Ansi(kLongDays[i]);
    }
    return s;
}

// Filled during static initialisation, so initialisers of globals in other source files must not
// count on it.
TFormatSettings FormatSettings = TFormatSettings::Polish();
