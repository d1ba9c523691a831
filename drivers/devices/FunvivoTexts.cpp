// The Novitus session's texts: its own errors, the printer's errors by
// number and the information texts, each a Polish default the host's
// language object may replace, in the section both Novitus drivers share.

#include "drivers/devices/Funvivo.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVFormat.h"

namespace {

// Every lookup in this file passes this section along with the entry's own key, so changing it
// moves all the texts at once to another place in the host's language object.
constexpr const char* Section = "drvjep_FunVivo";

// Session errors 1 to 13.
constexpr TKLVText SesTexts[] = {
    {"Brak pamięci dla inicjacji zmiennej", "DF_VIVO_GetErrMsreturn"},
    {"Błąd inicjacji portu", "DF_VIVO_GetErrMsreturn_00001"},
    {"Błąd wysłania danych na port drukarki", "DF_VIVO_GetErrMsreturn_00002"},
    {"Drukarka nie odpowiada", "DF_VIVO_GetErrMsreturn_00003"},
    {"Błędna odpowiedź drukarki", "DF_VIVO_GetErrMsreturn_00004"},
    {"Paragon nie został otwarty", "DF_VIVO_GetErrMsreturn_00005"},
    {"Błąd sumy kontrolnej w odpowiedzi drukarki", "DF_VIVO_GetErrMsreturn_00006"},
    {"Nie zamknięto poprzedniego paragonu", "DF_VIVO_GetErrMsreturn_00007"},
    {"Błąd storno sprzedaży opakowania", "DF_VIVO_GetErrMsreturn_00008"},
    {"Błąd storno zwrotu opakowania", "DF_VIVO_GetErrMsreturn_00009"},
    {"Przekroczona liczba opakowań", "DF_VIVO_GetErrMsreturn_00010"},
    {"Niezdefiniowana stawka VAT", "DF_VIVO_GetErrMsreturn_00011"},
    {"W pierwszej linii jest opakowanie", "DF_VIVO_GetErrMsreturn_00012"},
};
// Serves the numbers outside the table. Its %d takes the number, so it has to go through
// KLVFormatText, unlike the table's entries, which carry no conversion.
constexpr TKLVText SesUnknown{"Niezdefiniowany błąd typu SES o numerze %d", "DF_VIVO_GetErrMssprintf"};

// Printer errors 0 to 51, by number.
constexpr TKLVText DevTexts[] = {
    {"Drukarka przysłała nieprawidłowy kod błędu: 0", "DF_VIVO_GetErrMsmsg"},
    {"Niezainicjowany zegar RTC", "DF_VIVO_GetErrMsmsg_00001"},
    {"Błąd sumy kontrolnej", "DF_VIVO_GetErrMsmsg_00002"},
    {"Zła ilość parametrów", "DF_VIVO_GetErrMsmsg_00003"},
    {"Błąd parametru", "DF_VIVO_GetErrMsmsg_00004"},
    {"Błąd zegara RTC", "DF_VIVO_GetErrMsmsg_00005"},
    {"Błąd odczytu totalizerów", "DF_VIVO_GetErrMsmsg_00006"},
    {"Błąd daty", "DF_VIVO_GetErrMsmsg_00007"},
    {"Niezerowe totalizery", "DF_VIVO_GetErrMsmsg_00008"},
    {"Błąd operacji I/O!", "DF_VIVO_GetErrMsmsg_00009"},
    {"Błąd zmiany czasu", "DF_VIVO_GetErrMsmsg_00010"},
    {"Niepoprawna wartość podatku", "DF_VIVO_GetErrMsmsg_00011"},
    {"Błąd nagłówka I!", "DF_VIVO_GetErrMsmsg_00012"},
    {"Błąd fiskalizacji", "DF_VIVO_GetErrMsmsg_00013"},
    {"Błąd nagłówka II", "DF_VIVO_GetErrMsmsg_00014"},
    {"Błąd linii nagłówka", "DF_VIVO_GetErrMsmsg_00015"},
    {"Błędna nazwa", "DF_VIVO_GetErrMsmsg_00016"},
    {"Błędna ilość", "DF_VIVO_GetErrMsmsg_00017"},
    {"Złe oznaczenie podatku", "DF_VIVO_GetErrMsmsg_00018"},
    {"Błędna cena", "DF_VIVO_GetErrMsmsg_00019"},
    {"Błąd wartości brutto", "DF_VIVO_GetErrMsmsg_00020"},
    {"Wyłączony tryb transakcji", "DF_VIVO_GetErrMsmsg_00021"},
    {"Błąd storno", "DF_VIVO_GetErrMsmsg_00022"},
    {"Błąd ilości linii", "DF_VIVO_GetErrMsmsg_00023"},
    {"Pełny bufor", "DF_VIVO_GetErrMsmsg_00024"},
    {"Błąd kodu kasy", "DF_VIVO_GetErrMsmsg_00025"},
    {"Błąd wpłaty", "DF_VIVO_GetErrMsmsg_00026"},
    {"Błąd total", "DF_VIVO_GetErrMsmsg_00027"},
    {"Przepełnienie total", "DF_VIVO_GetErrMsmsg_00028"},
    {"Błąd transakcji", "DF_VIVO_GetErrMsmsg_00029"},
    {"Błąd wpłaty lub wypłaty", "DF_VIVO_GetErrMsmsg_00030"},
    {"Błąd Dodawania (nadmiar)", "DF_VIVO_GetErrMsmsg_00031"},
    {"Ujemny wynik", "DF_VIVO_GetErrMsmsg_00032"},
    {"Błąd napisu zmiana", "DF_VIVO_GetErrMsmsg_00033"},
    {"Błąd pola kasjer", "DF_VIVO_GetErrMsmsg_00034"},
    {"Zerowy stan totalizerów", "DF_VIVO_GetErrMsmsg_00035"},
    {"Jest już zapis z tą datą", "DF_VIVO_GetErrMsmsg_00036"},
    {"Przerwana operacja", "DF_VIVO_GetErrMsmsg_00037"},
    {"Błąd nazwy", "DF_VIVO_GetErrMsmsg_00038"},
    {"Błąd oznaczenia PTU", "DF_VIVO_GetErrMsmsg_00039"},
    {"Błąd nagłówka", "DF_VIVO_GetErrMsmsg_00040"},
    {"Błąd sekwencji LBTRSHDR", "DF_VIVO_GetErrMsmsg_00041"},
    {"Błąd pola <nr_kasjera>", "DF_VIVO_GetErrMsmsg_00042"},
    {"Błąd pola <nr_paragonu>", "DF_VIVO_GetErrMsmsg_00043"},
    {"Błąd pola <kontrahent>", "DF_VIVO_GetErrMsmsg_00044"},
    {"Błąd pola <terminal>", "DF_VIVO_GetErrMsmsg_00045"},
    {"Błąd pola <nazwa_karty>", "DF_VIVO_GetErrMsmsg_00046"},
    {"Błąd pola <numer_karty>", "DF_VIVO_GetErrMsmsg_00047"},
    {"Błąd pola <miesiac>", "DF_VIVO_GetErrMsmsg_00048"},
    {"Błąd pola <rok>", "DF_VIVO_GetErrMsmsg_00049"},
    {"Błąd pola <kod_autoryz>", "DF_VIVO_GetErrMsmsg_00050"},
    {"Błąd pola <kwota>", "DF_VIVO_GetErrMsmsg_00051"},
};
// The counterpart of SesUnknown for the printer's numbers, for example 52 or -1; the number stays
// visible in the message because no text explains it.
constexpr TKLVText DevUnknown{"Nieznany błąd przysłany przez drukarkę: %d", "_VIVO_GetErrMsmsgsprintf"};

// Numbered from 1 by GetText. The first entry is also a pattern with three long double places,
// filled in the order income, cash, cash state; a changed default must keep the three %.2Lf in
// that order.
constexpr TKLVText InfoTexts[] = {
    {"Przychód (%.2Lf), Gotówka (%.2Lf), Stan kasy (%.2Lf). Ujemne kwoty zostały na raporcie wyzerowane",
     "DF_VIVO_GetTextreturn"},
    {"Jeżeli drukarka tego wymaga, to wykonaj odpowiednie operacje na klawiaturze drukarki",
     "DF_VIVO_GetTextreturn_00001"},
    {"kasjera", "DF_VIVO_GetTextreturn_00002"},
};

}  // namespace

// Turns a session error number into its text. Zero means no error and gives an empty text, so a
// caller can tell it from an unknown number, which does get a message.
AnsiString DF_VIVO_SES::GetErrMsgSes(int number) const {
    if (number == 0) return {};
    // The numbers start at 1 and the array at 0: error 13 reads SesTexts[12], whose key ends in
    // 00012. The upper bound follows the array's size, so an entry appended at the end is
    // reachable without a change here; one inserted in the middle would shift every later number.
    if (number >= 1 && number <= static_cast<int>(std::size(SesTexts)))
        return KLVTranslate(SesTexts[number - 1], Section, GetLgTools());
    // Negative numbers and those from 14 up arrive here.
    return KLVFormatText(SesUnknown, Section, GetLgTools(), number);
}

// Unlike the session errors, number 0 has a text of its own here, because a printer that reports a
// refusal with code 0 has sent something invalid.
AnsiString DF_VIVO_SES::GetErrMsgDev(int number) const {
    // The number is the index itself, without a shift: 51 reads the last entry and 52 is already
    // unknown. The lower bound keeps a negative number from indexing before the array.
    if (number >= 0 && number < static_cast<int>(std::size(DevTexts)))
        return KLVTranslate(DevTexts[number], Section, GetLgTools());
    // The unknown number is formatted into the text instead of being dropped.
    return KLVFormatText(DevUnknown, Section, GetLgTools(), number);
}

// Looks up an information text by number from 1 to 3. Number 1 returns the amounts pattern without
// values; GetTextKwotyVivo is the method that fills it.
AnsiString DF_VIVO_SES::GetText(int number) const {
    if (number >= 1 && number <= static_cast<int>(std::size(InfoTexts)))
        return KLVTranslate(InfoTexts[number - 1], Section, GetLgTools());
    // An unknown number gives an empty text and no message, since these texts are not errors.
    return {};
}

// Formats the first information text with the three amounts. They stay long double all the way
// because the pattern's %.2Lf expects that type; the argument order must match the pattern's.
AnsiString DF_VIVO_SES::GetTextKwotyVivo(long double income, long double cash, long double cashState) const {
    return KLVFormatText(InfoTexts[0], Section, GetLgTools(), income, cash, cashState);
}
