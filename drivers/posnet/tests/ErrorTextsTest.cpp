// The printer's error table and the transport's error codes.

#include <gtest/gtest.h>

#include "drivers/posnet/EHighLevelError.h"
#include "drivers/posnet/ELowLevelError.h"
#include "drivers/posnet/tests/PosnetTestSupport.h"

namespace {

using posnet_test::TWithLanguage;

// The base fixture empties the shared translation table around each test, so a key translated in
// one test cannot change the texts another expects.
class ErrorTextsTest : public TWithLanguage {};

// Each number is built twice, without tools and with tools whose table is empty, and must give the
// same Polish text both ways. Text that is not wholly digits gives -1: "12a4" is not read as 12,
// and "-001" is not taken as a negative number. A number the table lacks, such as 3284 just past
// 3283, is named in the unknown-code text instead.
TEST_F(ErrorTextsTest, PrinterNumbersGiveTheirTexts) {
    const struct {
        const char* number;
        int value;
        const char* text;
    } cases[] = {
        {"1001", 1001, "Wypięta pamięć fiskalna"},
        {"0025", 25, "Drukarka przysłała nieznany kod błędu: 25"},
        {"abcd", -1, "Błąd odczytu kodu błędu przesłanego przez drukarkę"},
        {"12a4", -1, "Błąd odczytu kodu błędu przesłanego przez drukarkę"},
        {"-001", -1, "Błąd odczytu kodu błędu przesłanego przez drukarkę"},
        {"", -1, "Błąd odczytu kodu błędu przesłanego przez drukarkę"},
        {"0010", 10, "Błąd nietypowy - rezygnacja, przerwanie funkcji (10)"},
        {"0030", 30, "Błąd nietypowy - rezygnacja, przerwanie funkcji (30)"},
        {"2006", 2006, "Błąd pola cena ( cena <= 0 )"},
        {"3283", 3283, "Błędny kod zmiany trybu pracy"},
        {"3284", 3284, "Drukarka przysłała nieznany kod błędu: 3284"},
        {"9999", 9999, "Drukarka przysłała nieznany kod błędu: 9999"},
        {"0000", 0, "Drukarka przysłała nieznany kod błędu: 0"},
    };
    for (const auto& c : cases) {
        const EHighLevelError error(c.number, nullptr);
        EXPECT_EQ(error.Numer(), c.value) << c.number;
        EXPECT_EQ(error.GetAnsiMessage(), Ansi(c.text)) << c.number;
        // With tools but no translation the Polish text stays.
        EXPECT_EQ(EHighLevelError(c.number, Tools.get()).GetAnsiMessage(), Ansi(c.text)) << c.number;
    }
    // These seven numbers share one Polish text, so this check cannot tell them apart; the next
    // test does so through their translation keys.
    for (const char* number : {"0050", "0051", "0052", "0053", "0054", "0055", "0056"})
        EXPECT_EQ(EHighLevelError(number, nullptr).GetAnsiMessage(), Ansi("Błąd wykonywania operacji przez kasę."));
}

// The key belongs to the number, not to its Polish text: 0050 ends in _00002 and 0056 in _00008
// although both read the same untranslated. 0010 uses the key without a suffix, and unreadable
// text has a key of its own.
TEST_F(ErrorTextsTest, EveryNumberHasItsOwnKey) {
    Translate("drvaxo_ExcHighLevel", "EHighLevgetErrorreturn_00002", "Error 50");
    Translate("drvaxo_ExcHighLevel", "EHighLevgetErrorreturn_00008", "Error 56");
    Translate("drvaxo_ExcHighLevel", "EHighLevgetErrorreturn", "Error 10");
    Translate("drvaxo_ExcHighLevel", "EHighLevgetErrorreturn_00316", "Unreadable");
    EXPECT_EQ(EHighLevelError("0050", Tools.get()).GetAnsiMessage(), "Error 50");
    EXPECT_EQ(EHighLevelError("0056", Tools.get()).GetAnsiMessage(), "Error 56");
    // No translation is entered for 0051, so it falls back to Polish and does not borrow "Error
    // 50" from the number that shares its text.
    EXPECT_EQ(EHighLevelError("0051", Tools.get()).GetAnsiMessage(), Ansi("Błąd wykonywania operacji przez kasę."));
    EXPECT_EQ(EHighLevelError("0010", Tools.get()).GetAnsiMessage(), "Error 10");
    EXPECT_EQ(EHighLevelError("zzzz", Tools.get()).GetAnsiMessage(), "Unreadable");
    // Without tools the translations are not reached.
    EXPECT_EQ(EHighLevelError("0050", nullptr).GetAnsiMessage(), Ansi("Błąd wykonywania operacji przez kasę."));
}

TEST_F(ErrorTextsTest, ATranslatedUnknownTextIsAFormatOnlyWhenItAsksForTheNumber) {
    Translate("drvaxo_ExcHighLevel", "EHighLevgetErrorsprintf", "Unknown printer error %d");
    EXPECT_EQ(EHighLevelError("0025", Tools.get()).GetAnsiMessage(), "Unknown printer error 25");
    // A translation that would read arguments never passed is not used.
    Translate("drvaxo_ExcHighLevel", "EHighLevgetErrorsprintf", "Unknown %s %d");
    // The only argument is the number 25, so "%s" would take it for a string pointer. The whole
    // translation is dropped and the Polish text, with the number filled in, is used.
    EXPECT_EQ(EHighLevelError("0025", Tools.get()).GetAnsiMessage(), Ansi("Drukarka przysłała nieznany kod błędu: 25"));
}

// A code that arrives as text is kept in the rows from "0" to "15"; "16", a negative number, a
// letter and an empty text all become 17, the code with the driver's own message.
TEST_F(ErrorTextsTest, TransportCodesAndTheirTexts) {
    const struct {
        const char* text;
        int code;
        const char* message;
    } cases[] = {
        {"0", 0, "OK"},
        {"5", 5, "Zła suma kontrolna"},
        {"15", 15, "Błąd budowy ramki"},
        {"16", 17, "Sterownik: Drukarka nie odpowiada lub odpowiada nieprawidłowo"},
        {"x", 17, "Sterownik: Drukarka nie odpowiada lub odpowiada nieprawidłowo"},
        {"-1", 17, "Sterownik: Drukarka nie odpowiada lub odpowiada nieprawidłowo"},
        {"", 17, "Sterownik: Drukarka nie odpowiada lub odpowiada nieprawidłowo"},
    };
    for (const auto& c : cases) {
        const ELowLevelError error(AnsiString(c.text), nullptr);
        EXPECT_EQ(error.Code(), c.code) << c.text;
        EXPECT_EQ(error.GetAnsiMessage(), Ansi(c.message)) << c.text;
    }
    // The integer constructor does not apply that rule: 16 stays 16 and has its own message, while
    // 18 and -3 share the text for unknown codes.
    EXPECT_EQ(ELowLevelError(16, nullptr).GetAnsiMessage(), Ansi("Drukarka nie odpowiada"));
    EXPECT_EQ(ELowLevelError(18, nullptr).GetAnsiMessage(), Ansi("Niezidentyfikowany kod błędu"));
    EXPECT_EQ(ELowLevelError(-3, nullptr).GetAnsiMessage(), Ansi("Niezidentyfikowany kod błędu"));

    Translate("drvaxo_ExcLowLevel", "ELowLevegetLowErreturn", "Fine");
    Translate("drvaxo_ExcLowLevel", "ELowLevegetLowErreturn_00016", "No answer");
    Translate("drvaxo_ExcLowLevel", "ELowLevegetLowErreturn_00018", "Unknown code");
    EXPECT_EQ(ELowLevelError(0, Tools.get()).GetAnsiMessage(), "Fine");
    EXPECT_EQ(ELowLevelError(16, Tools.get()).GetAnsiMessage(), "No answer");
    // Code 40 has no key of its own and takes the translation stored under _00018, as the unknown
    // codes share one key.
    EXPECT_EQ(ELowLevelError(40, Tools.get()).GetAnsiMessage(), "Unknown code");
}

}  // namespace
