/*
 * Checks how driver texts reach the host: cut to its buffer, collected as errors, recoded to
 * Mazovia, translated and filled with values. The format tests guard the point where a translated
 * text meets arguments chosen for the built-in one. The last test pins the ten-byte layout in
 * which amounts cross the interface.
 */
#include "drivers/framework/KLVDriverText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "drivers/framework/KLVFormat.h"
#include "interfaces/KLVDriverApi.h"
#include "interfaces/KLVExtended.h"

namespace {

TEST(KLVDriverTextTest, ResultsAreCutTo299CharactersAndTerminated) {
    char out[KLV_TEXT_BUFFER + 1];
    // The fill makes stray writes visible: 299 characters and the terminator occupy bytes 0 to
    // 299, so byte 300 must still hold its mark.
    std::memset(out, '#', sizeof out);
    KLVCopyResult(out, AnsiString(500, 'a'));
    EXPECT_EQ(std::strlen(out), 299u);
    EXPECT_EQ(out[300], '#');  // nothing past the host's buffer

    KLVCopyResult(out, "COM1");
    EXPECT_STREQ(out, "COM1");
    // A null target is accepted and nothing is written.
    KLVCopyResult(nullptr, "ignored");
}

TEST(KLVDriverTextTest, ErrorTextsKeepTheNewestWhole) {
    AnsiString errors;
    KLVAppendError(errors, "first");
    KLVAppendError(errors, "");
    KLVAppendError(errors, "second");
    EXPECT_EQ(errors, "first\r\nsecond");

    // Filling up: the oldest errors make room, the newest is complete.
    for (int i = 0; i < 40; ++i) KLVAppendError(errors, "error number " + std::to_string(i));
    // A two-digit entry has 15 characters plus CR LF between entries, so at most 17 fit: 17 x 15 +
    // 16 x 2 = 287, and one more would make 304.
    EXPECT_LE(errors.size(), 300u);
    EXPECT_EQ(errors.substr(errors.size() - 15), "error number 39");
    EXPECT_EQ(errors.find("first"), AnsiString::npos);
    EXPECT_EQ(errors.substr(0, 13), "error number ");  // whole errors only

    // One error longer than the limit is cut to it.
    KLVAppendError(errors, AnsiString(350, 'x'));
    // The limit applies to the newest error too: it pushes out all the others and then loses its
    // own last 50 characters.
    EXPECT_EQ(errors, AnsiString(300, 'x'));

    AnsiString fresh;
    KLVAppendError(fresh, AnsiString(301, 'y'));
    EXPECT_EQ(fresh.size(), 300u);
}

// The text is recoded in place, one byte for one byte, so its length stays the same. Bytes outside
// the 18 Polish letters, such as the blanks, "xyz" and 0xE9, are left alone.
TEST(KLVDriverTextTest, PolishLettersBecomeMazovia) {
    char text[] = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF xyz\xE9";
    KLVToMazovia(text);
    EXPECT_STREQ(text, "\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1 \x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7 xyz\xE9");
}

TEST(KLVDriverTextTest, FixedTextsAreNotLookedUp) {
    EXPECT_EQ(KLVTranslate({"Port drukarki"}, "drvhol_DLLTherm", nullptr), Ansi("Port drukarki"));
    // This text has a key, but with no language callback the built-in text is returned all the
    // same.
    EXPECT_EQ(KLVTranslate({"Zażółć", "KLVDLLPastrncpyopis"}, "drvhol_DLLTherm", nullptr), Ansi("Zażółć"));
}

// What counts is the sequence of argument types. Width, precision and flags may differ, and %i
// matches %d. A star, a position such as 1$, %n or a lone percent sign at the end is refused,
// because each changes which arguments are read or what is done with them.
TEST(KLVFormatTest, ConversionsMustMatchTheBuiltInText) {
    struct {
        const char* format;
        const char* reference;
        bool same;
    } cases[] = {
        {"Revenue (%.2Lf), cash (%.2Lf), state (%.2Lf)", "Przychód (%.2Lf), Gotówka (%.2Lf), Stan kasy (%.2Lf)", true},
        {"%10.3Lf %+i %%", "%Lf %d", true},
        {"%s", "%d", false},
        {"%Lf %Lf", "%Lf %Lf %Lf", false},
        {"%f", "%Lf", false},  // another argument size
        {"%d%n", "%d", false},
        {"%1$d", "%d", false},
        {"%*d", "%d", false},
        {"%d %", "%d", false},
        {"no conversion", "none either", true},
        {"100%% sure", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " | " << c.reference);
        EXPECT_EQ(KLVSameConversions(c.format, c.reference), c.same);
    }
}

TEST(KLVFormatTest, AMismatchedTranslationFallsBackToTheBuiltInText) {
    const AnsiString builtIn = Ansi("Nieznany błąd przysłany przez drukarkę: %d");
    EXPECT_EQ(KLVFormatTranslation("Unknown printer error %d", builtIn.c_str(), 63), "Unknown printer error 63");
    // With %s the integer 63 would be read as a pointer, so the translation is dropped and the
    // built-in format is used with the same argument.
    EXPECT_EQ(KLVFormatTranslation("Unknown printer error %s", builtIn.c_str(), 63),
              Ansi("Nieznany błąd przysłany przez drukarkę: 63"));
    EXPECT_EQ(KLVFormatTranslation(nullptr, "%.2Lf", 2.5L), "2.50");
}

TEST(KLVFormatTest, AmountsUseThePointWhateverTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "pl_PL.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(KLVFormatText({"%.2Lf"}, nullptr, nullptr, 1.5L), "1.50");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(KLVExtendedTest, AmountsTravelInTenBytes) {
    KLVExtended values[3] = {KLVExtendedFrom(1.25L), KLVExtendedFrom(-0.335L), KLVExtendedFrom(1e300L)};
    // Elements lie exactly ten bytes apart, without the padding a long double array usually has,
    // as the interface passes them packed.
    EXPECT_EQ(reinterpret_cast<char*>(&values[1]) - reinterpret_cast<char*>(&values[0]), 10);
    EXPECT_EQ(KLVExtendedValue(values[0]), 1.25L);
    EXPECT_EQ(KLVExtendedValue(values[1]), -0.335L);
    EXPECT_EQ(KLVExtendedValue(values[2]), 1e300L);
    // The bytes are those of the x87 format: 1.0 has the explicit integer bit.
    const KLVExtended one = KLVExtendedFrom(1.0L);
    // Lowest byte first: the mantissa 0x8000000000000000, then the exponent word 0x3FFF, which
    // stands for two to the power of zero.
    const unsigned char expected[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    EXPECT_EQ(std::memcmp(one.Bytes, expected, 10), 0);
}

}  // namespace
