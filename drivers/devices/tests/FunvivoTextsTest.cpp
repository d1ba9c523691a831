// The Novitus session's own texts, as the host shows them when no
// translation is offered: the session errors (those the session cannot be
// made to raise through a printer included) and the printer errors at the
// ends of the table.

#include <gtest/gtest.h>

#include "drivers/devices/Funvivo.h"
#include "platform/Text.h"

namespace {

TEST(FunvivoTexts, SessionAndPrinterErrorsWithoutTranslation) {
    DF_VIVO_LIB lib(1);
    DF_VIVO_SES session(&lib, 0);
    const struct {
        int code;
        const char* text;
    } sessionErrors[] = {
        {0, ""},
        {1, "Brak pamięci dla inicjacji zmiennej"},
        {2, "Błąd inicjacji portu"},
        {3, "Błąd wysłania danych na port drukarki"},
        {4, "Drukarka nie odpowiada"},
        {5, "Błędna odpowiedź drukarki"},
        {9, "Błąd storno sprzedaży opakowania"},
        {10, "Błąd storno zwrotu opakowania"},
        {11, "Przekroczona liczba opakowań"},
        {12, "Niezdefiniowana stawka VAT"},
        {13, "W pierwszej linii jest opakowanie"},
        {14, "Niezdefiniowany błąd typu SES o numerze 14"},
        {-1, "Niezdefiniowany błąd typu SES o numerze -1"},
    };
    for (const auto& c : sessionErrors) EXPECT_EQ(session.GetErrMsgSes(c.code), Ansi(c.text)) << c.code;

    const struct {
        int number;
        const char* text;
    } printerErrors[] = {
        {0, "Drukarka przysłała nieprawidłowy kod błędu: 0"},
        {24, "Pełny bufor"},
        {31, "Błąd Dodawania (nadmiar)"},
        {41, "Błąd sekwencji LBTRSHDR"},
        {51, "Błąd pola <kwota>"},
        // The thermal printers know more numbers; these printers do not.
        {52, "Nieznany błąd przysłany przez drukarkę: 52"},
        {82, "Nieznany błąd przysłany przez drukarkę: 82"},
        {-3, "Nieznany błąd przysłany przez drukarkę: -3"},
    };
    for (const auto& c : printerErrors) EXPECT_EQ(session.GetErrMsgDev(c.number), Ansi(c.text)) << c.number;

    EXPECT_EQ(session.GetText(3), "kasjera");
    EXPECT_EQ(session.GetText(4), "");
}

}  // namespace
