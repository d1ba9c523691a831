// The FP600 session's texts: its own error codes and one text per status
// bit, each a Polish default that the host's language object may replace.

#include "drivers/devices/Funfp600.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVFormat.h"
#include "platform/Exception.h"

namespace {

// Turns the numbers of session errors and printer status codes into texts for the host. Both
// tables are looked up by position, so the order of their rows is the numbering: a row inserted in
// the middle would shift each later code to a wrong text. The accessors differ in their base, as
// session codes start at 1 and status codes at 0. Both go through one range-checked lookup, which
// passes the default, its key and this section to the session's language object. The text with
// amounts is formatted straight from its row instead.
constexpr const char* Section = "drvpax_FunFP600";

// Session errors 1 to 25; 22 to 25 are this system's own (a rate the
// printer's table does not hold, a receipt end the printer did not book,
// the warning after an acknowledged end whose booking went unconfirmed, an
// end that neither the acknowledgement nor the counter confirmed), keyed
// after the printer texts.
constexpr TKLVText SesTexts[] = {
    {"Brak pamięci dla inicjacji zmiennej", "DF_FP600GetErrMsreturn"},
    {"Błąd inicjacji portu", "DF_FP600GetErrMsreturn_00001"},
    {"Błąd wysłania danych na port drukarki", "DF_FP600GetErrMsreturn_00002"},
    {"Błąd odczytu znaku z portu drukarki", "DF_FP600GetErrMsreturn_00003"},
    {"Błąd odpowiedzi drukarki", "DF_FP600GetErrMsreturn_00004"},
    {"Drukarka nie może teraz wykonać rozkazu", "DF_FP600GetErrMsreturn_00005"},
    {"Błąd w oknie konfiguracji", "DF_FP600GetErrMsreturn_00006"},
    {"Błąd odczytu konfiguracji", "DF_FP600GetErrMsreturn_00007"},
    {"Błąd zapisu konfiguracji", "DF_FP600GetErrMsreturn_00008"},
    {"Błąd rozpoczęcia transakcji", "DF_FP600GetErrMsreturn_00009"},
    {"Błąd statusu drukarki", "DF_FP600GetErrMsreturn_00010"},
    {"Ilość pozycji zwrotów opakowań musi być mniejsza niż 20", "DF_FP600GetErrMsreturn_00011"},
    {"Nie można przestawić zegara o więcej niż 60 minut", "DF_FP600GetErrMsreturn_00012"},
    {"Błędne daty", "DF_FP600GetErrMsreturn_00013"},
    {"Brak raportów w zadanym okresie", "DF_FP600GetErrMsreturn_00014"},
    {"Nie otwarto portu drukarki", "DF_FP600GetErrMsreturn_00015"},
    {"Nastąpiło zablokowanie papieru w drukarce", "DF_FP600GetErrMsreturn_00016"},
    {"Paragon nie został otwarty", "DF_FP600GetErrMsreturn_00017"},
    {"Poprzedni paragon nie został zamknięty", "DF_FP600GetErrMsreturn_00018"},
    {"Drukarka nie obsługuje opakowań", "DF_FP600GetErrMsreturn_00019"},
    {"Przychód (%.2Lf), Gotówka (%.2Lf), Stan kasy (%.2Lf). Ujemne kwoty zostały na raporcie wyzerowane",
     "DF_FP600GetErrMsreturn_00020"},
    {"Niezdefiniowana stawka VAT", "DF_FP600GetErrMsreturn_00037"},
    {"Drukarka nie zaksięgowała paragonu", "DF_FP600GetErrMsreturn_00038"},
    {"Drukarka potwierdziła zakończenie paragonu, ale nie podała licznika paragonów: zaksięgowania paragonu nie "
     "potwierdzono",
     "DF_FP600GetErrMsreturn_00039"},
    {"Drukarka nie potwierdziła zakończenia paragonu i nie podała licznika paragonów: paragon mógł zostać "
     "wydrukowany, sprawdź drukarkę przed ponownym nabiciem paragonu",
     "DF_FP600GetErrMsreturn_00040"},
};

// Status codes 0 to 15, one per status bit.
constexpr TKLVText DevTexts[] = {
    {"Brak wolnego miejsca w bazie kontrolnej nazw i stawek", "DF_FP600GetErrMsreturn_00021"},
    {"W pamięci znajduje się dokument do wydrukowania", "DF_FP600GetErrMsreturn_00022"},
    {"W pamięci fiskalnej zostało mniej niż 30 rekordów do zapisania", "DF_FP600GetErrMsreturn_00023"},
    {"Nie został wykonany raport dobowy za poprzedni dzień sprzedaży", "DF_FP600GetErrMsreturn_00024"},
    {"Błąd w pamięci CMOS (CMOS był kasowany)", "DF_FP600GetErrMsreturn_00025"},
    {"Nastąpiło zablokowanie nazwy towaru w paragonie", "DF_FP600GetErrMsreturn_00026"},
    {"Brak wyświetlacza klienta", "DF_FP600GetErrMsreturn_00027"},
    {"Brak komunikacji z kontrolerem drukarki", "DF_FP600GetErrMsreturn_00028"},
    {"W buforze drukowania są znaki do wydrukowania", "DF_FP600GetErrMsreturn_00029"},
    {"Brak papieru", "DF_FP600GetErrMsreturn_00030"},
    {"Awaria drukarki", "DF_FP600GetErrMsreturn_00031"},
    {"Za niskie napięcie akumulatora. \r\nDalsza praca możliwa, ale powiadom serwis.", "DF_FP600GetErrMsreturn_00032"},
    {"Nastąpiło unieważnienie paragonu", "DF_FP600GetErrMsreturn_00033"},
    {"W pamięci paragonu zostało mniej niż 1kB miejsca", "DF_FP600GetErrMsreturn_00034"},
    {"Wydruk dokumentu zatrzymany z powodu braku papieru", "DF_FP600GetErrMsreturn_00035"},
    {"Brak komunikacji z kontrolerem drukarki", "DF_FP600GetErrMsreturn_00036"},
};

// N is deduced from the table passed in, so the range check follows a table that grows by a row
// without a separate count to maintain. The index is zero-based here; callers with one-based codes
// subtract 1 first.
template <std::size_t N>
AnsiString TextOf(const TKLVText (&table)[N], int index, TMLgExtTools* lgTools) {
    // The cast keeps the comparison signed. A number outside the table gives "?" rather than a
    // read past its end, such as index 25 in the 25 session texts.
    if (index < 0 || index >= static_cast<int>(N)) return "?";
    return KLVTranslate(table[index], Section, lgTools);
}

}  // namespace

// Code 0 stands for no error and gives an empty text. Code 1 reads row 0 and code 25 row 24; 26 or
// a negative code ends as "?".
AnsiString DF_FP600_SES::GetErrMsgSes(int code) const {
    if (code == 0) return AnsiString();
    return TextOf(SesTexts, code - 1, GetLgTools());
}

// Unlike the session codes, 0 is a real entry here, the text of bit 0, so the code is used as the
// index unchanged and 16 is the first to give "?".
AnsiString DF_FP600_SES::GetErrMsgDev(int code) const { return TextOf(DevTexts, code, GetLgTools()); }

// Does not return. The message is built before the throw, so the exception carries the finished
// text and not the code; a call with 0 would still throw, with an empty message.
void DF_FP600_SES::ThrowSesError(int code) const { throw Exception(GetErrMsgSes(code)); }

AnsiString DF_FP600_SES::GetTextKwoty(long double income, long double cash, long double cashState) const {
    // The constant is a one-based session code, hence the minus 1, and this access bypasses the
    // range check of TextOf. The row must be the one with three %.2Lf places: the arguments are
    // long double to match them and fill them in the order income, cash, cash state.
    return KLVFormatText(SesTexts[fpTekstUjemnychKwot - 1], Section, GetLgTools(), income, cash, cashState);
}
