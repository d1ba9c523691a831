/*
 * Checks the conversion of dates and times between TDateTime and text: writing, reading, error
 * messages in two languages, quoted database literals, Polish week numbers and names, and the
 * locale's date order. Most reading tests send a text through FromString and compare the result in
 * its 17-digit form, while the refusals go through MessageOf, which turns the raised exception
 * into a string. Results depend on three process-wide settings: FormatSettings,
 * EMException::Language and TxTools::DBLiterals. The fixture resets them around each test, so a
 * test may change them freely but must set up any locale or language of its own.
 */
#include "library/foundation/TdtTools.h"

#include <gtest/gtest.h>

#include <cmath>

#include "library/foundation/EMException.h"
#include "library/foundation/TxTools.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

using F = TdtTools::TdtFormat;

// The settings are restored on both sides of a test: before it, so that it starts from known
// values whatever ran earlier, and after it, so that tests outside this fixture do not inherit a
// changed locale. TearDown also runs when an ASSERT or an exception ends the test early, so the
// bodies need no clean-up of their own.
class TdtToolsTest : public ::testing::Test {
protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    static void Restore() {
        FormatSettings = TFormatSettings::Polish();
        EMException::Language = 0;
        TxTools::DBLiterals = 0;
    }
    // Changes just the date pattern and its separator. The other settings, such as the long time
    // format, keep the values that Restore gave them.
    static void UseDayMonthYearLocale() {
        FormatSettings.ShortDateFormat = "dd.mm.yyyy";
        FormatSettings.DateSeparator = '.';
    }
};

// 9 September 2024 13:05:07.042, a Monday.
TDateTime Sample() { return EncodeDate(2024, 9, 9) + EncodeTime(13, 5, 7, 42); }

// Values are compared through their 17-digit form, which shows every part
// down to the millisecond.
AnsiString Stamp(TDateTime value) { return TdtTools(value).ToString(TdtTools::fmtDateTimeCompressed); }

// A text without a date comes out on 1899-12-30, day zero of TDateTime: "13:05" read as fmtTimeHM
// gives "18991230130500000". A refused text is not caught here, so its exception fails the calling
// test.
AnsiString Read(const AnsiString& text, F format) { return Stamp(TdtTools::FromString(text, format).Value()); }

// Gives the message a refused text raises, with a prefix for EConvertError so that callers can
// tell a conversion error of the platform from the tool's own error. A text that is accepted
// yields "no error", which then fails the comparison with the expected message.
AnsiString MessageOf(const AnsiString& text, F format) {
    try {
        static_cast<void>(TdtTools::FromString(text, format));
    } catch (const EConvertError& e) {
        // This handler must come first: EConvertError derives from Exception, so the general
        // handler would otherwise take it and the prefix would be lost.
        return "EConvertError: " + e.GetAnsiMessage();
    } catch (const Exception& e) {
        // Pins the exact class, so a more derived exception with the right message still fails the
        // test. EXPECT is needed here, since ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(e.ClassNameIs("Exception")) << e.ClassName();
        return e.GetAnsiMessage();
    }
    return "no error";
}

bool RaisesConvertError(const AnsiString& text, F format) {
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    return MessageOf(text, format).rfind("EConvertError: ", 0) == 0;
}

// The formats that FromString accepts. fmtTime, fmtASE11, fmtSQLAnyDate and fmtSQLAnyDateTime are
// left out because they can be written but not read back; ErrorsInBothLanguages checks their
// refusal.
const F kReadable[] = {TdtTools::fmtDate,       TdtTools::fmt4YDate,
                       TdtTools::fmtTimeHM,     TdtTools::fmtTimeHMS,
                       TdtTools::fmtTimeHMSms,  TdtTools::fmtDateTime,
                       TdtTools::fmt4YDateTime, TdtTools::fmtCompileDate,
                       TdtTools::fmtDateLN,     TdtTools::fmtDateTimeCompressed};

TEST_F(TdtToolsTest, EveryFormatWritesTheSample) {
    struct {
        F format;
        const char* text;
    } cases[] = {
        {TdtTools::fmtDate, "2024-09-09"},
        {TdtTools::fmt4YDate, "2024-09-09"},
        {TdtTools::fmtTime, "13:05:07"},
        {TdtTools::fmtTimeHM, "13:05"},
        {TdtTools::fmtTimeHMS, "13:05:07"},
        {TdtTools::fmtTimeHMSms, "13:05:07.042"},
        {TdtTools::fmtDateTime, "2024-09-09 13:05:07"},
        {TdtTools::fmt4YDateTime, "2024-09-09 13:05:07"},
        {TdtTools::fmtASE11, "2024/09/09 13:05:07"},
        {TdtTools::fmtSQLAnyDate, "2024/09/09"},
        {TdtTools::fmtSQLAnyDateTime, "2024/09/09 13:05:07"},
        {TdtTools::fmtCompileDate, "Sep 9 2024"},
        {TdtTools::fmtDateLN, "2024-09-09"},
        {TdtTools::fmtDateTimeCompressed, "20240909130507042"},
    };
    for (const auto& c : cases) {
        // The trace names the format by its number, since the loop reports every mismatch from the
        // same source line.
        SCOPED_TRACE(static_cast<int>(c.format));
        EXPECT_EQ(TdtTools(Sample()).ToString(c.format), c.text);
    }
    UseDayMonthYearLocale();
    // With another locale fmt4YDate changes its order and separator, while fmtDateLN stays
    // year-month-day with dashes.
    EXPECT_EQ(TdtTools(Sample()).ToString(TdtTools::fmt4YDate), "09.09.2024");
    // Year 999 shows the difference in padding: fmtDateLN writes three digits, whereas fmt4YDate
    // and the compressed form fill up to 0999. The compressed form needs this, because its reader
    // finds the parts by their digit positions.
    EXPECT_EQ(TdtTools(EncodeDate(999, 1, 2)).ToString(TdtTools::fmtDateLN), "999-01-02");
    EXPECT_EQ(TdtTools(EncodeDate(999, 1, 2)).ToString(TdtTools::fmt4YDate), "02.01.0999");
    EXPECT_EQ(TdtTools(EncodeDate(999, 1, 2)).ToString(TdtTools::fmtDateTimeCompressed), "09990102000000000");
    EXPECT_EQ(TdtTools(EncodeTime(7, 5, 9, 5)).ToString(TdtTools::fmtTimeHMSms), "07:05:09.005");
}

// Compares text with text rather than value with value, because most formats drop something: the
// sample written as fmtTimeHM is "13:05" and reads back on day zero without seconds. The values
// add a leap day and the last millisecond of a year, where a rounding slip would carry into the
// next day.
TEST_F(TdtToolsTest, EveryReadableFormatRoundTrips) {
    const TDateTime values[] = {Sample(), EncodeDate(2000, 2, 29),
                                EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59, 999)};
    for (int locale = 0; locale < 3; ++locale) {
        if (locale == 1) UseDayMonthYearLocale();
        // The third locale puts the month first and writes month, day and hour without leading
        // zeros, so the reader has to cope with parts of one digit. Locale 0 is the Polish one
        // left by SetUp.
        if (locale == 2) {
            FormatSettings.ShortDateFormat = "M/d/yyyy";
            FormatSettings.DateSeparator = '/';
            FormatSettings.LongTimeFormat = "h:nn:ss";
        }
        for (TDateTime value : values) {
            for (F format : kReadable) {
                const AnsiString text = TdtTools(value).ToString(format);
                SCOPED_TRACE(testing::Message() << "locale " << locale << " format " << format << " text " << text);
                EXPECT_EQ(TdtTools::FromString(text, format).ToString(format), text);
            }
        }
    }
}

// Times read alone land on 1899-12-30, and "7.5" is five past seven, not half past. The 1899-12-29
// 12:00 case guards dates before day zero, where the time must be subtracted: the day is -1 and
// noon makes it -1.5. Adding the half day would give -0.5, which is noon on 1899-12-30.
TEST_F(TdtToolsTest, ReadingGivesTheRightParts) {
    struct {
        F format;
        const char* text;
        const char* stamp;
    } cases[] = {
        {TdtTools::fmtDate, "2024-09-09", "20240909000000000"},
        {TdtTools::fmtDate, "2024.9.9", "20240909000000000"},  // any of .-/, separates
        {TdtTools::fmt4YDate, "2024/09/09", "20240909000000000"},
        {TdtTools::fmtTimeHM, "13:05", "18991230130500000"},
        {TdtTools::fmtTimeHMSms, "13:05:07.042", "18991230130507042"},
        {TdtTools::fmtDateTime, "2024-09-09 13:05:07", "20240909130507000"},
        {TdtTools::fmt4YDateTime, " 2024-09-09\t7.5 ", "20240909070500000"},
        {TdtTools::fmt4YDateTime, "1899-12-29 12:00", "18991229120000000"},
        {TdtTools::fmtDateTimeCompressed, "20240909130507042", "20240909130507042"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read(c.text, c.format), c.stamp);
    }
}

// Eight digits of date are required, and a later group counts when it is complete. "2024090913"
// has hours but no minutes, so its time is midnight; "2024090913050704" has two digits where three
// milliseconds belong, so they are dropped and the seconds stay.
TEST_F(TdtToolsTest, CompressedForm) {
    struct {
        const char* text;
        const char* stamp;
    } cases[] = {
        {"20240909", "20240909000000000"},
        {"202409091305", "20240909130500000"},
        {"2024090913", "20240909000000000"},        // hours without minutes: no time
        {"D20240909", "20240909000000000"},         // leading non-digits skipped
        {"x-20240909130507", "20240909130507000"},  // no milliseconds
        {"2024090913050704", "20240909130507000"},  // too few millisecond digits
        {"20240909130507042xyz", "20240909130507042"},
        {"2024090913:05", "20240909000000000"},  // no minutes digits right after the hours
        {"18991229120000000", "18991229120000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read(c.text, TdtTools::fmtDateTimeCompressed), c.stamp);
    }
    const AnsiString error = Ansi("[TdtTools] Błąd wprowadzania daty i czasu. Poprawny format: YYYYMMDDHHNNSSmmm");
    // Too few digits in a row and parts that do not exist end in the same message. "2024-09-09"
    // fails because its first run has four digits, "20240909256000" because of hour 25, and
    // "202409091360" because of minute 60. In the time formats such an hour raises EConvertError
    // instead.
    for (const char* text :
         {"2024090", "", "abc", "2024-09-09", "20240230", "00000101", "20240909256000", "202409091360"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MessageOf(text, TdtTools::fmtDateTimeCompressed), error);
    }
}

// Several marks are accepted between the parts, and they may be mixed. Milliseconds are a plain
// number, not a decimal fraction, so ".5" means 5 ms and ".500" means 500. After complete
// milliseconds a further separator ends the reading, and what follows it is ignored.
TEST_F(TdtToolsTest, TimeParser) {
    struct {
        const char* text;
        const char* stamp;
    } cases[] = {
        {"7.5", "18991230070500000"},
        {"07:05:09.5", "18991230070509005"},  // the milliseconds as written
        {"9;9,24", "18991230090924000"},
        {"1/2\\3|4", "18991230010203004"},
        {"07:05:09.500:anything", "18991230070509500"},
        {"23:59:59.999", "18991230235959999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read(c.text, TdtTools::fmtTimeHMSms), c.stamp);
    }
    const AnsiString error = Ansi("[TdtTools] Błąd wprowadzania czasu. Poprawny format: HH:MM[:SS[.mmm]]");
    // These fail on shape: minutes are required, a separator must be followed by digits, hours
    // take at most two digits and milliseconds at most three. The blank in " 7:05" is refused
    // here, although fmt4YDateTime accepts blanks around its words.
    for (const char* text : {"07:05x", " 7:05", "7", "7:", "123:00", "07:05:", "07:05:09.1234", "", "a:b"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MessageOf(text, TdtTools::fmtTimeHM), error);
    }
    // Parts that do not exist are refused by the platform's time encoding.
    for (const char* text : {"25:00", "07:60", "07:05:60"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(RaisesConvertError(text, TdtTools::fmtTimeHMS));
    }
}

TEST_F(TdtToolsTest, DateLN) {
    for (const char* text : {"2024-09-09", "24-9-9", "2024 09 09", "2024_9/9", " 2024.09.09 "}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Read(text, TdtTools::fmtDateLN), "20240909000000000");
    }
    // Two-digit years turn over between 69 and 70: 70 becomes 1970 and 69 becomes 2069.
    EXPECT_EQ(Read("99-12-31", TdtTools::fmtDateLN), "19991231000000000");
    EXPECT_EQ(Read("70-1-1", TdtTools::fmtDateLN), "19700101000000000");
    EXPECT_EQ(Read("69-1-1", TdtTools::fmtDateLN), "20690101000000000");
    const AnsiString error = Ansi("[TdtTools] Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD");
    // 1899-12-31 is a real date but too early for this format, while fmt4YDateTime does read
    // 1899-12-29. A day that does not exist, such as 2024-02-30, gives the format's own message
    // and not an EConvertError.
    for (const char* text :
         {"2024-02-30", "1899-12-31", "2024-13-01", "2024-09-00", "abc", "2024-09", "", "2024-x-09"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MessageOf(text, TdtTools::fmtDateLN), error);
    }
}

// The layout is that of the compiler's __DATE__, which pads a one-digit day with a second blank,
// so runs of white space must count as one gap. Month names match in any case, and longer forms
// such as "sept" are accepted.
TEST_F(TdtToolsTest, CompileDate) {
    for (const char* text : {"Sep  9 2024", "sept 9 2024", "SEPTEMBER\t9\r\n2024"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Read(text, TdtTools::fmtCompileDate), "20240909000000000");
    }
    const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(months[m]);
        EXPECT_EQ(TdtTools::FromString(AnsiString(months[m]) + " 1 2001", TdtTools::fmtCompileDate).Value(),
                  EncodeDate(2001, m + 1, 1));
    }
    const AnsiString error = Ansi("[TdtTools] Błąd formatu daty");
    // "Ma" is refused because two letters cannot tell March from May. Day 0, day 32 and the year
    // 1899 are caught by the reader's own range checks.
    for (const char* text : {"Xyz 9 2024", "Ma 9 2024", "Sep 0 2024", "Sep 32 2024", "Sep 9 1899", "Sep x 2024", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(MessageOf(text, TdtTools::fmtCompileDate), error);
    }
    // Day 30 passes the reader's range check, which does not look at the month, so the refusal
    // comes from the date encoding and has the platform's class.
    EXPECT_TRUE(RaisesConvertError("Feb 30 2024", TdtTools::fmtCompileDate));
}

TEST_F(TdtToolsTest, LocaleDatesAndTheFourDigitYear) {
    UseDayMonthYearLocale();
    // A single word is tried as a time before it is tried as a date, so "9.9.24" becomes 09:09:24
    // on day zero. "09.09.2024" cannot be a time, as its third part has four digits, and is
    // therefore read as a date.
    EXPECT_EQ(Read("9.9.24", TdtTools::fmt4YDateTime), "18991230090924000");  // a lone word that is a time
    EXPECT_EQ(Read("09.09.2024", TdtTools::fmt4YDateTime), "20240909000000000");
    EXPECT_EQ(Read("9/9/2024", TdtTools::fmt4YDate), "20240909000000000");
    EXPECT_EQ(Read("09.09.24", TdtTools::fmtDate), "20240909000000000");
    EXPECT_EQ(Read("09.09.24 07:05", TdtTools::fmtDateTime), "20240909070500000");

    // The four-digit formats name the pattern built from the locale's order and separator, in
    // capitals. fmtDate quotes ShortDateFormat as it stands, hence the lower-case pattern expected
    // for it further down.
    const AnsiString fourYearError = Ansi("[TdtTools] Błąd wprowadzania daty. Poprawny format: DD.MM.YYYY");
    EXPECT_EQ(MessageOf("09.09.24", TdtTools::fmt4YDate), fourYearError);
    EXPECT_EQ(MessageOf("09.09.24 07:05", TdtTools::fmt4YDateTime), fourYearError);
    EXPECT_EQ(MessageOf("31.02.2024", TdtTools::fmt4YDate), fourYearError);
    EXPECT_EQ(MessageOf("abc", TdtTools::fmtDate),
              Ansi("[TdtTools] Błąd wprowadzania daty. Poprawny format: dd.mm.yyyy"));
    // With a date word, an unreadable time word is the time error.
    EXPECT_EQ(MessageOf("09.09.2024 7x", TdtTools::fmt4YDateTime),
              Ansi("[TdtTools] Błąd wprowadzania czasu. Poprawny format: HH:MM[:SS[.mmm]]"));
}

// Each case runs in both languages, 1 being English and 0 Polish. The entries after
// fmtDateTimeCompressed are refused for their format, whatever the text: "13:05:07" is a valid
// time, yet fmtTime is not readable. Their messages contain the format's number, so renumbering
// the enumeration breaks these expectations.
TEST_F(TdtToolsTest, ErrorsInBothLanguages) {
    struct {
        F format;
        const char* text;
        const char* english;
        const char* polish;
    } cases[] = {
        {TdtTools::fmtDate, "abc", "[TdtTools] Invalid date text. Correct format: yyyy-mm-dd",
         "[TdtTools] Błąd wprowadzania daty. Poprawny format: yyyy-mm-dd"},
        {TdtTools::fmt4YDate, "abc", "[TdtTools] Invalid date text. Correct format: YYYY-MM-DD",
         "[TdtTools] Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD"},
        {TdtTools::fmtTimeHMS, "x", "[TdtTools] Invalid time text. Correct format: HH:MM[:SS[.mmm]]",
         "[TdtTools] Błąd wprowadzania czasu. Poprawny format: HH:MM[:SS[.mmm]]"},
        {TdtTools::fmtCompileDate, "x", "[TdtTools] Invalid date text.", "[TdtTools] Błąd formatu daty"},
        {TdtTools::fmtDateLN, "x", "[TdtTools] Invalid date text. Correct format: YYYY-MM-DD",
         "[TdtTools] Błąd wprowadzania daty. Poprawny format: YYYY-MM-DD"},
        {TdtTools::fmtDateTimeCompressed, "x",
         "[TdtTools] Invalid date and time text. Correct format: YYYYMMDDHHNNSSmmm",
         "[TdtTools] Błąd wprowadzania daty i czasu. Poprawny format: YYYYMMDDHHNNSSmmm"},
        {TdtTools::fmtTime, "13:05:07", "[TdtTools] The 2 format of date/time conversion is not available",
         "[TdtTools] Konwersja według formatu 2 nie jest obsługiwana"},
        {TdtTools::fmtASE11, "", "[TdtTools] The 8 format of date/time conversion is not available",
         "[TdtTools] Konwersja według formatu 8 nie jest obsługiwana"},
        {TdtTools::fmtSQLAnyDate, "", "[TdtTools] The 9 format of date/time conversion is not available",
         "[TdtTools] Konwersja według formatu 9 nie jest obsługiwana"},
        {TdtTools::fmtSQLAnyDateTime, "", "[TdtTools] The 10 format of date/time conversion is not available",
         "[TdtTools] Konwersja według formatu 10 nie jest obsługiwana"},
        {static_cast<F>(42), "", "[TdtTools] The 42 format of date/time conversion is not available",
         "[TdtTools] Konwersja według formatu 42 nie jest obsługiwana"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.text);
        EMException::Language = 1;
        EXPECT_EQ(MessageOf(c.text, c.format), c.english);
        EMException::Language = 0;
        EXPECT_EQ(MessageOf(c.text, c.format), Ansi(c.polish));
    }

    // Writing has its own wording for an unknown format, "displaying" instead of "conversion", and
    // MessageOf covers reading alone, so the exception is caught here.
    const TdtTools tool(Sample());
    for (int language : {1, 0}) {
        EMException::Language = language;
        try {
            static_cast<void>(tool.ToString(static_cast<F>(14)));
            // Without this line a call that raised nothing would pass, since the checks sit in the
            // handler.
            ADD_FAILURE() << "format 14 was written";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.ClassNameIs("Exception"));
            EXPECT_EQ(e.GetAnsiMessage(),
                      language == 1 ? AnsiString("[TdtTools] The 14 format of date/time displaying is not available")
                                    : Ansi("[TdtTools] Format wyświetlania 14 nie jest obsługiwany"));
        }
    }
}

TEST_F(TdtToolsTest, DatabaseLiterals) {
    const TdtTools tool(Sample());
    EXPECT_EQ(tool.ToDBField(TdtTools::fmtSQLAnyDateTime), "'2024/09/09 13:05:07'");
    EXPECT_EQ(tool.ToDBField(TdtTools::fmtSQLAnyDate), "'2024/09/09'");
    EXPECT_EQ(tool.ToDBField(TdtTools::fmtDateTimeCompressed), "'20240909130507042'");

    // The locale's texts are quoted too: a separator that is a quote stays
    // inside the literal.
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    // The slashes in the pattern stand for the locale's separator, so an apostrophe there ends up
    // in the text itself: 09'09'2024.
    FormatSettings.DateSeparator = '\'';
    EXPECT_EQ(tool.ToString(TdtTools::fmt4YDate), "09'09'2024");
    // By default an inner apostrophe is doubled. With DBLiterals set to 1 the text is cut at the
    // apostrophes and joined with char(39), the character code of the apostrophe, so no piece
    // contains one.
    EXPECT_EQ(tool.ToDBField(TdtTools::fmt4YDate), "'09''09''2024'");
    TxTools::DBLiterals = 1;
    EXPECT_EQ(tool.ToDBField(TdtTools::fmt4YDate), "'09' + char(39) + '09' + char(39) + '2024'");
}

TEST_F(TdtToolsTest, ValueDateAndTime) {
    const TdtTools tool(Sample());
    EXPECT_EQ(tool.Value(), Sample());
    EXPECT_EQ(tool.Date(), EncodeDate(2024, 9, 9));
    // Taking the whole days, 45544 here, off the value leaves a rounding error in the fraction, so
    // exact equality would be too strict. The tolerance of 1e-9 day is about 0.09 ms, still well
    // below one millisecond.
    EXPECT_NEAR(tool.Time(), EncodeTime(13, 5, 7, 42), 1e-9);
    // The value is -1 - 0.5 = -1.5. Its time is the size of the fraction, 0.5, so noon is expected
    // on day zero and not a negative time.
    EXPECT_EQ(Stamp(TdtTools(EncodeDate(1899, 12, 29) - 0.5).Time()), "18991230120000000");

    const TdtTools copy = tool;
    EXPECT_EQ(copy.Value(), tool.Value());
    // The default is the time of its making: between two readings of the
    // clock around it, however long the machine took in between.
    const TDateTime before = Now();
    const TDateTime made = TdtTools().Value();
    EXPECT_LE(before, made);
    EXPECT_LE(made, Now());
}

// The sign tells where the tool's date lies relative to the argument: 1 is later, -1 earlier.
// Adding 0.999 moves the argument to about 23:58, after the sample's 13:05, so a comparison of
// whole values would give -1 in the first case.
TEST_F(TdtToolsTest, DateCompareIgnoresTheTime) {
    const TdtTools tool(Sample());
    EXPECT_EQ(tool.DateCompare(EncodeDate(2024, 9, 9) + 0.999), 0);
    EXPECT_EQ(tool.DateCompare(EncodeDate(2024, 9, 8) + 0.999), 1);
    EXPECT_EQ(tool.DateCompare(EncodeDate(2024, 9, 10)), -1);
    // The argument has the larger month and day but the smaller year, so the year has to decide.
    EXPECT_EQ(tool.DateCompare(EncodeDate(2023, 12, 31)), 1);
}

// Week 1 starts on the year's first Monday, and the days before it belong to the last week of the
// previous year. 2025-01-05 lies 370 days after Monday 2024-01-01, and 370 / 7 gives 52 full
// weeks, hence week 53 with the flag set. ISO numbering differs: there 2024-12-30 is already in
// week 1 of 2025.
TEST_F(TdtToolsTest, PolishWeeks) {
    EXPECT_EQ(TdtTools::FirstMondayOfYear(2024), EncodeDate(2024, 1, 1));
    EXPECT_EQ(TdtTools::FirstMondayOfYear(2023), EncodeDate(2023, 1, 2));
    EXPECT_EQ(TdtTools::FirstMondayOfYear(2022), EncodeDate(2022, 1, 3));

    struct {
        int year, month, day;
        int week;
        bool previousYear;
    } cases[] = {
        {2024, 1, 1, 1, false},    {2024, 1, 7, 1, false},    {2024, 1, 8, 2, false}, {2023, 1, 1, 52, true},
        {2024, 12, 30, 53, false}, {2024, 12, 31, 53, false}, {2025, 1, 5, 53, true}, {2025, 1, 6, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        // Starts as the opposite of the expected answer, so the check passes only if the call
        // writes the flag, including when it is false.
        bool previousYear = !c.previousYear;
        // The added 0.75 puts the value at 18:00, so a time of day that leaked into the week count
        // would show.
        EXPECT_EQ(TdtTools(EncodeDate(c.year, c.month, c.day) + 0.75).WeekOfYearPl(previousYear), c.week);
        EXPECT_EQ(previousYear, c.previousYear);
    }
}

TEST_F(TdtToolsTest, PolishNames) {
    // Days count from Monday as 1 to Sunday as 7, unlike the platform's DayOfWeek, which starts
    // with Sunday as 1.
    EXPECT_EQ(TdtTools(EncodeDate(2024, 9, 9)).DayOfWeekPl(), 1);
    EXPECT_EQ(TdtTools(EncodeDate(2024, 9, 7)).DayOfWeekPl(), 6);
    EXPECT_EQ(TdtTools(EncodeDate(2024, 9, 8)).DayOfWeekPl(), 7);

    EXPECT_EQ(TdtTools::DayOfWeekNamePl(3, true), Ansi("śr"));
    EXPECT_EQ(TdtTools::DayOfWeekNamePl(1, false), Ansi("poniedziałek"));
    EXPECT_EQ(TdtTools::DayOfWeekNamePl(7, false), "niedziela");
    // Numbers outside 1 to 7 for days and 1 to 12 for months give an empty text instead of an
    // error.
    EXPECT_EQ(TdtTools::DayOfWeekNamePl(0, false), "");
    EXPECT_EQ(TdtTools::DayOfWeekNamePl(8, true), "");
    EXPECT_EQ(TdtTools::MonthNamePl(10, true), Ansi("paź"));
    EXPECT_EQ(TdtTools::MonthNamePl(12, false), Ansi("grudzień"));
    EXPECT_EQ(TdtTools::MonthNamePl(13, false), "");
    EXPECT_EQ(TdtTools::MonthNamePl(0, true), "");

    const TdtTools tool(Sample());
    EXPECT_EQ(tool.ToDayOfWeekNamePl(true), "pn");
    EXPECT_EQ(tool.ToMonthNamePl(false), Ansi("wrzesień"));
}

// The separator is taken from the locale if set; '\0' means none, and then the pattern is
// searched, with '-' as the last resort. The order follows the part letters in either case,
// including the German T and J. "yyyy-mm" has no day, so the result is false, and both outputs
// then hold the default YMD and '-', even though the locale's separator is a dot.
TEST_F(TdtToolsTest, LocaleDateOrder) {
    struct {
        const char* format;
        char separator;
        bool result;
        const char* order;
        char expectedSeparator;
        const char* short4Y;
    } cases[] = {
        {"yyyy-mm-dd", '-', true, "YMD", '-', "YYYY-MM-DD"},
        {"dd.MM.yyyy", '.', true, "DMY", '.', "DD.MM.YYYY"},
        {"M/d/yyyy", '/', true, "MDY", '/', "MM/DD/YYYY"},
        {"TT.MM.JJJJ", '.', true, "DMY", '.', "DD.MM.YYYY"},
        {"dd mm yyyy", '\0', true, "DMY", ' ', "DD MM YYYY"},
        {"dd mm.yyyy", '\0', true, "DMY", '.', "DD.MM.YYYY"},  // a mark beats a space
        {"dd/mm/yyyy", '.', true, "DMY", '.', "DD.MM.YYYY"},   // the locale's separator comes first
        {"ddmmyyyy", '\0', true, "DMY", '-', "DD-MM-YYYY"},
        {"yyyy-mm", '.', false, "YMD", '-', "YYYY-MM-DD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        FormatSettings.ShortDateFormat = c.format;
        FormatSettings.DateSeparator = c.separator;
        // Both outputs start empty, so the values compared below must come from the call, also
        // when it returns false.
        AnsiString order;
        char separator = 0;
        EXPECT_EQ(TdtTools::GetDateOrderAndSeparator(order, separator), c.result);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(separator, c.expectedSeparator);
        // Built from the same order and separator, with fixed widths: "M/d/yyyy" becomes
        // "MM/DD/YYYY".
        EXPECT_EQ(TdtTools::Short4YFormat(), c.short4Y);
    }
}

}  // namespace
