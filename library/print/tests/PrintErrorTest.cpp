/*
 * Checks the texts an EMPrintError builds from its number, its info string and the static
 * EMException::Language, then that Assign and Clone carry the number over. The language is shared
 * state, so the table test sets it through a guard for each case.
 */
#include <gtest/gtest.h>

#include "library/foundation/EMException.h"
#include "library/print/EMPrintError.h"

namespace {

// Saved takes the old language before the constructor body overwrites it; the destructor puts it
// back, also when a test leaves early.
struct TLanguageGuard {
    explicit TLanguageGuard(int language) : Saved(EMException::Language) { EMException::Language = language; }
    ~TLanguageGuard() { EMException::Language = Saved; }
    int Saved;
};

}  // namespace

TEST(PrintError, CodeTitleMessageAndDescriptionInBothLanguages) {
    // Language 1 expects English, while 0 and 2 both expect Polish. Number 910 expects an empty
    // description even with info "x".
    struct {
        int Language, Number;
        const char* Info;
        const char* Description;
    } cases[] = {
        {1, 935, "", "Print document construction error"},
        {0, 905, "12", "Indeks kolumny wydruku 12 znajduje się poza zakresem listy"},
        {0, 981, "out.emf", "Nie można utworzyć pliku:\r\nout.emf"},
        {1, 981, "out.emf", "File creation error - file:\r\nout.emf"},
        {1, 910, "x", ""},
        {2, 943, "Linie", "Ani jeden rekord pasma 'Linie' nie mieści się na stronie"},
        {1, 961, "/a/b.rvp", "Invalid header in project file '/a/b.rvp'"},
        {0, 926, "Suma", "Nie znaleziono pola wydruku o nazwie 'Suma'"},
    };
    for (const auto& c : cases) {
        // Set before the error is built, so construction and the getters see the same language.
        TLanguageGuard language(c.Language);
        const EMPrintError error(c.Number, c.Info);
        EXPECT_EQ(error.GetCode(), "PRN/" + std::to_string(c.Number));
        EXPECT_EQ(error.BrlDescription(), Ansi(c.Description)) << c.Number;
        EXPECT_EQ(error.BrlIcon(), 0);
        const bool english = c.Language == 1;
        EXPECT_EQ(error.GetTitle(), Ansi(english ? "Error" : "Wystąpił błąd"));
        EXPECT_EQ(error.GetAnsiMessage(), "[PRN/" + std::to_string(c.Number) + "] " +
                                              Ansi(english ? "Print library error" : "Błąd generatora wydruku"));
    }
}

TEST(PrintError, AssignFromAPlainFamilyErrorKeepsNumberAndInfo) {
    EMPrintError error(962, "Linie");
    EMPrintError other(964, "Suma");
    error.Assign(other);
    EXPECT_EQ(error.GetNumber(), 964);
    EXPECT_EQ(error.GetInfo(), "Suma");
    auto clone = error.Clone();
    // The cast yields null unless Clone kept the dynamic type.
    EXPECT_EQ(dynamic_cast<EMPrintError*>(clone.get())->GetNumber(), 964);
}
