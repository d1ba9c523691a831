// The thermal session's texts: its own errors, the printer's errors by
// number, the informational texts, each a Polish default the host's
// language object may replace; and the raising of every failure.

#include <utility>

#include "drivers/framework/DF_THERMAL_SES.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVFormat.h"
#include "platform/Exception.h"

namespace {

// Passed with each key to the host's language object. Section and key together find a translation,
// so changing either here cuts the text off from the translations the host holds.
constexpr const char* Section = "drvhol_FunTherm";

// Session errors 1 to 13.
constexpr TKLVText SesTexts[] = {
    {"Brak pamięci dla inicjacji zmiennej", "DF_THERMGetErrMsreturn"},
    {"Błąd inicjacji portu", "DF_THERMGetErrMsreturn_00001"},
    {"Błąd wysłania danych na port drukarki", "DF_THERMGetErrMsreturn_00002"},
    {"Drukarka nie odpowiada", "DF_THERMGetErrMsreturn_00003"},
    {"Błędna odpowiedź drukarki", "DF_THERMGetErrMsreturn_00004"},
    {"Paragon nie został otwarty", "DF_THERMGetErrMsreturn_00005"},
    {"Błąd sumy kontrolnej w odpowiedzi drukarki", "DF_THERMGetErrMsreturn_00006"},
    {"Nie zamknięto poprzedniego paragonu", "DF_THERMGetErrMsreturn_00007"},
    {"Błąd storno sprzedaży opakowania", "DF_THERMGetErrMsreturn_00008"},
    {"Błąd storno zwrotu opakowania", "DF_THERMGetErrMsreturn_00009"},
    {"Przekroczona liczba opakowań", "DF_THERMGetErrMsreturn_00010"},
    {"Niezdefiniowana stawka VAT", "DF_THERMGetErrMsreturn_00011"},
    {"W pierwszej linii jest opakowanie", "DF_THERMGetErrMsreturn_00012"},
};
// Covers a session number outside the table. The %d takes the number as an int, and a translation
// has to keep that one placeholder.
constexpr TKLVText SesUnknown{"Niezdefiniowany błąd typu SES o numerze %d", "DF_THERMGetErrMssprintf"};

// The number is stored beside the text because the printer's numbers have gaps, from 51 to 82 and
// from 84 to 90, so a position in the table cannot serve as the error number. The key suffixes run
// on without gaps: error 82 has suffix 00052.
struct TDevText {
    int Number;
    TKLVText Text;
};

// Printer errors; the keys number the texts in ascending order.
constexpr TDevText DevTexts[] = {
    {0, {"Drukarka przysłała nieprawidłowy kod błędu: 0", "DF_THERMGetErrMsmsg"}},
    {1, {"Niezainicjowany zegar RTC", "DF_THERMGetErrMsmsg_00001"}},
    {2, {"Błąd sumy kontrolnej", "DF_THERMGetErrMsmsg_00002"}},
    {3, {"Zła ilość parametrów", "DF_THERMGetErrMsmsg_00003"}},
    {4, {"Błąd parametru", "DF_THERMGetErrMsmsg_00004"}},
    {5, {"Błąd zegara RTC", "DF_THERMGetErrMsmsg_00005"}},
    {6, {"Błąd odczytu totalizerów", "DF_THERMGetErrMsmsg_00006"}},
    {7, {"Błąd daty", "DF_THERMGetErrMsmsg_00007"}},
    {8, {"Niezerowe totalizery", "DF_THERMGetErrMsmsg_00008"}},
    {9, {"Błąd operacji I/O!", "DF_THERMGetErrMsmsg_00009"}},
    {10, {"Błąd zmiany czasu", "DF_THERMGetErrMsmsg_00010"}},
    {11, {"Niepoprawna wartość podatku", "DF_THERMGetErrMsmsg_00011"}},
    {12, {"Błąd nagłówka I!", "DF_THERMGetErrMsmsg_00012"}},
    {13, {"Błąd fiskalizacji", "DF_THERMGetErrMsmsg_00013"}},
    {14, {"Błąd nagłówka II", "DF_THERMGetErrMsmsg_00014"}},
    {15, {"Błąd linii nagłówka", "DF_THERMGetErrMsmsg_00015"}},
    {16, {"Błędna nazwa", "DF_THERMGetErrMsmsg_00016"}},
    {17, {"Błędna ilość", "DF_THERMGetErrMsmsg_00017"}},
    {18, {"Złe oznaczenie podatku", "DF_THERMGetErrMsmsg_00018"}},
    {19, {"Błędna cena", "DF_THERMGetErrMsmsg_00019"}},
    {20, {"Błąd wartości brutto", "DF_THERMGetErrMsmsg_00020"}},
    {21, {"Wyłączony tryb transakcji", "DF_THERMGetErrMsmsg_00021"}},
    {22, {"Błąd storno", "DF_THERMGetErrMsmsg_00022"}},
    {23, {"Błąd ilości linii", "DF_THERMGetErrMsmsg_00023"}},
    {24, {"Pełny bufor", "DF_THERMGetErrMsmsg_00024"}},
    {25, {"Błąd kodu kasy", "DF_THERMGetErrMsmsg_00025"}},
    {26, {"Błąd wpłaty", "DF_THERMGetErrMsmsg_00026"}},
    {27, {"Błąd total", "DF_THERMGetErrMsmsg_00027"}},
    {28, {"Przepełnienie total", "DF_THERMGetErrMsmsg_00028"}},
    {29, {"Błąd transakcji", "DF_THERMGetErrMsmsg_00029"}},
    {30, {"Błąd wpłaty lub wypłaty", "DF_THERMGetErrMsmsg_00030"}},
    {31, {"Błąd dodawania (nadmiar)", "DF_THERMGetErrMsmsg_00031"}},
    {32, {"Ujemny wynik", "DF_THERMGetErrMsmsg_00032"}},
    {33, {"Błąd napisu zmiana", "DF_THERMGetErrMsmsg_00033"}},
    {34, {"Błąd pola kasjer", "DF_THERMGetErrMsmsg_00034"}},
    {35, {"Zerowy stan totalizerów", "DF_THERMGetErrMsmsg_00035"}},
    {36, {"Jest już zapis z tą datą", "DF_THERMGetErrMsmsg_00036"}},
    {37, {"Przerwana operacja", "DF_THERMGetErrMsmsg_00037"}},
    {38, {"Błąd nazwy", "DF_THERMGetErrMsmsg_00038"}},
    {39, {"Błąd oznaczenia PTU", "DF_THERMGetErrMsmsg_00039"}},
    {40, {"Błąd nagłówka", "DF_THERMGetErrMsmsg_00040"}},
    {41, {"Błąd sekwencji LBTRSHDR lub pola <nr_kasy>", "DF_THERMGetErrMsmsg_00041"}},
    {42, {"Błąd pola <nr_kasjera>", "DF_THERMGetErrMsmsg_00042"}},
    {43, {"Błąd pola <nr_paragonu>", "DF_THERMGetErrMsmsg_00043"}},
    {44, {"Błąd pola <kontrahent>", "DF_THERMGetErrMsmsg_00044"}},
    {45, {"Błąd pola <terminal>", "DF_THERMGetErrMsmsg_00045"}},
    {46, {"Błąd pola <nazwa_karty>", "DF_THERMGetErrMsmsg_00046"}},
    {47, {"Błąd pola <numer_karty>", "DF_THERMGetErrMsmsg_00047"}},
    {48, {"Błąd pola <miesiac>", "DF_THERMGetErrMsmsg_00048"}},
    {49, {"Błąd pola <rok>", "DF_THERMGetErrMsmsg_00049"}},
    {50, {"Błąd pola <kod_autoryz>", "DF_THERMGetErrMsmsg_00050"}},
    {51, {"Błąd pola <kwota>", "DF_THERMGetErrMsmsg_00051"}},
    {82,
     {"Przekroczona liczba programowania kodów autoryzacyjnych przez RS. Niedozwolony rozkaz w bieżącym stanie "
      "urządzenia",
      "DF_THERMGetErrMsmsg_00052"}},
    {83, {"Zła wartość kaucji przesłanej w $z", "DF_THERMGetErrMsmsg_00053"}},
    {84,
     {"Przekroczona liczba wysłanych napisów na wyświetlacz. Przekroczony limit wystawionych faktur VAT",
      "DF_THERMGetErrMsmsg_00054"}},
    {90, {"Operacja tylko z kaucjami - nie można wysłać towarów", "DF_THERMGetErrMsmsg_00055"}},
    {91,
     {"Była wysłana forma płatności - nie można wysłać towarów. Błąd w zakończeniu transakcji związany z formami "
      "płatności",
      "DF_THERMGetErrMsmsg_00056"}},
    {92, {"Przepełnienie bazy towarowej", "DF_THERMGetErrMsmsg_00057"}},
    {93, {"Błąd anulowania formy płatności", "DF_THERMGetErrMsmsg_00058"}},
    {94, {"Przekroczenie maksymalnej kwoty sprzedaży", "DF_THERMGetErrMsmsg_00059"}},
    {95, {"Próba ponownego rozpoczęcia transakcji (drukarka w trybie transakcji)", "DF_THERMGetErrMsmsg_00060"}},
    {96, {"Przekroczony limit czasu na wydruk paragonu (20 minut)", "DF_THERMGetErrMsmsg_00061"}},
    {97, {"Blokada sprzedaży z powodu słabego akumulatora", "DF_THERMGetErrMsmsg_00062"}},
    {98, {"Blokada sprzedaży z powodu założonej zwory serwisowej", "DF_THERMGetErrMsmsg_00063"}},
    {99,
     {"Niedozwolony rozkaz w trakcie wystawiania faktury lub rozkaz związany z fakturą w trybie paragonu.",
      "DF_THERMGetErrMsmsg_00064"}},
};
// Used for a printer number missing from DevTexts, such as 60, so that the user still sees which
// number came.
constexpr TKLVText DevUnknown{"Nieznany błąd przysłany przez drukarkę: %d", "_THERMGetErrMsmsgsprintf"};

// GetText counts these from 1, so their order is fixed by the callers: 2 is the keyboard request
// of the daily report and 3 the word in the shift report's title. The first text holds three
// placeholders and has to go through GetTextKwoty; GetText(1) would return it with the
// placeholders unfilled.
constexpr TKLVText InfoTexts[] = {
    {"Przychód (%.2Lf), Gotówka (%.2Lf), Stan kasy (%.2Lf). Ujemne kwoty zostały na raporcie wyzerowane",
     "DF_THERMGetTextreturn"},
    {"Jeżeli drukarka tego wymaga, to wykonaj odpowiednie operacje na klawiaturze drukarki",
     "DF_THERMGetTextreturn_00001"},
    {"kasjera", "DF_THERMGetTextreturn_00002"},
};

}  // namespace

// Without a Lib the result is null, which KLVTranslate accepts by giving the built-in Polish text.
// Errors can therefore be worded even when there is no host object to ask.
TMLgExtTools* DF_THERMAL_SES::GetLgTools() const { return Lib ? Lib->GetLgTools() : nullptr; }

// Zero means no error and gives an empty text. Numbers 1 to 13 are looked up at number - 1, so 4
// reads SesTexts[3], "Drukarka nie odpowiada". Anything else, negative numbers included, gives the
// unknown-error text with the number in it.
AnsiString DF_THERMAL_SES::GetErrMsgSes(int number) const {
    if (number == 0) return {};
    // The table's size is cast to int so that the comparison is signed. The lower bound is tested
    // first, which keeps number - 1 from going below zero.
    if (number >= 1 && number <= static_cast<int>(std::size(SesTexts)))
        return KLVTranslate(SesTexts[number - 1], Section, GetLgTools());
    return KLVFormatText(SesUnknown, Section, GetLgTools(), number);
}

// Searches the table by the stored number, since the position does not match it above 51. Unlike
// in GetErrMsgSes, 0 is an error here with its own text: a printer that reports an error must give
// a nonzero code.
AnsiString DF_THERMAL_SES::GetErrMsgDev(int number) const {
    for (const TDevText& entry : DevTexts) {
        if (entry.Number == number) return KLVTranslate(entry.Text, Section, GetLgTools());
    }
    return KLVFormatText(DevUnknown, Section, GetLgTools(), number);
}

// Serves fixed texts without arguments. The number is checked against the table on both sides
// before number - 1 is used as the index.
AnsiString DF_THERMAL_SES::GetText(int number) const {
    if (number >= 1 && number <= static_cast<int>(std::size(InfoTexts)))
        return KLVTranslate(InfoTexts[number - 1], Section, GetLgTools());
    // An unknown number gives a visible mark instead of an exception, so a wrong number spoils
    // only the message and not the operation that asked for it.
    return "?";
}

// The new text is added to OstatniBlad before the throw, so the exception carries the collected
// errors and not just the latest. If "A" is already stored and "B" is raised, the message is "A"
// and "B" on separate lines. KLVAppendError drops the oldest ones when its limit is passed.
void DF_THERMAL_SES::ThrowError(const AnsiString& text) {
    KLVAppendError(OstatniBlad, text);
    throw Exception(OstatniBlad);
}

// Turns a session error number into its text and raises it through ThrowError. Control does not
// come back to the caller, so code after a call can count on the error not having occurred.
void DF_THERMAL_SES::ThrowSesError(int number) {
    ThrowError(SesErrorText(number));
    // Only a derived ThrowError that forgot to raise gets here.
    throw Exception(OstatniBlad);
}

// Fills the first informational text for the full shift close, which calls it when it has sent
// zero for a negative amount. The arguments must stay long double and in this order, because the
// placeholders are "%.2Lf" and are filled by position: income, cash, cash state.
AnsiString DF_THERMAL_SES::GetTextKwoty(long double income, long double cash, long double cashState) const {
    return KLVFormatText(InfoTexts[0], Section, GetLgTools(), income, cash, cashState);
}
