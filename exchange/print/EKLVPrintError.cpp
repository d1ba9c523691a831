/*
 * Turns a print-error code into the title, icon, message and description shown to the user. A
 * constant table, searched by code, holds the language-database keys with their default texts and
 * says how the raiser's detail text joins the description. The constructor looks the message up
 * once for the base class, while the Brl methods look their texts up again at each call. A code
 * outside the table still has a title, an icon and a printed code, but no message or description
 * of its own.
 */
#include "exchange/print/EKLVPrintError.h"

#include <array>

#include "library/foundation/TMLgTools.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* Sekcja = "KlvPrint_UKLVPrnE";

// The defaults must be UTF-8 literals: they are converted to UTF-16 for the lookup, and the result
// is converted to the ANSI text that the callers join.
AnsiString Tekst(const char* AKlucz, const char* ADomyslny) {
    return UnicodeToAnsi(TMLgTools::GetString(Sekcja, AKlucz, 0, Utf8ToUtf16(ADomyslny)));
}

// How the detail text joins the description.
enum class TSklad {
    Staly,                // the looked-up text alone
    ZTekstem,             // looked-up text + detail
    ZTekstemIDrugim,      // looked-up text + detail + second looked-up text
    ZTekstemIApostrofem,  // looked-up text + detail + "'"
    ZTekstemPoWierszu,    // looked-up text + CR LF + detail
};

// One row of the table. KluczDrugi and Drugi matter only for ZTekstemIDrugim; such a row must set
// both, because they go to Tekst without a null check.
struct TWpis {
    int Kod;
    const char* KluczKomunikatu;
    const char* Komunikat;  // UTF-8 defaults
    const char* KluczOpisu;
    const char* Opis;
    TSklad Sklad;
    const char* KluczDrugi = nullptr;
    const char* Drugi = nullptr;
};

// Shared by the three integrity rows, which still have separate keys, so each can be translated
// differently.
constexpr const char* Zabezpieczenie = "Zabezpieczenie przed drukowaniem nieprawidłowych danych.";

// Codes must be unique, as the search stops at the first match. The size is part of the type:
// change it along with the rows, since a larger number would add rows with code 0 and null texts.
// Key numbers do not follow the codes: 4010 takes two description keys, so 4011 pairs Mess_00010
// with Descr_00011.
constexpr std::array<TWpis, 19> Katalog = {{
    {4001, "Mess", "Wybierz jeden magazyn lub zmień poziom cen", "Descr",
     "Raport w cenach magazynowych może być wykonany tylko dla jednego magazynu", TSklad::Staly},
    {4002, "Mess_00001", "Wybierz typy dokumentów", "Descr_00001",
     "Należy wybrać przynajmniej jeden typ dokumentu, który będzie uwzględniany w raporcie", TSklad::Staly},
    {4003, "Mess_00002", "Nie można wydrukować tego dokumentu", "Descr_00002",
     "Program nie obsługuje wydruku tego typu dokumentów", TSklad::Staly},
    {4004, "Mess_00003", "Nie można wydrukować nowego dokumentu", "Descr_00003",
     "Dokument powinien zostać najpierw zapisany do bazy danych", TSklad::Staly},
    {4005, "Mess_00004", "Utracone dane dokumentu oryginalnego", "Descr_00004",
     "Brak informacji o dokumencie oryginalnym. Nie można drukować tego dokumentu", TSklad::Staly},
    {4006, "Mess_00005", "Błąd wyrażenia liczbowego w projekcie wydruku", "Descr_00005", "Tekst: ", TSklad::ZTekstem},
    {4007, "Mess_00006", "Nie znaleziono nawiasu kończącego tekst warunku w projekcie wydruku", "Descr_00006",
     "Tekst: ", TSklad::ZTekstem},
    {4008, "Mess_00007", "Źle sformułowany tekst warunku w projekcie wydruku", "Descr_00007",
     "Tekst: ", TSklad::ZTekstem},
    {4009, "Mess_00008", "Nieobsługiwana nazwa zmiennej w wyrażeniu liczbowym w projekcie wydruku", "Descr_00008",
     "Nazwa: ", TSklad::ZTekstem},
    {4010, "Mess_00009", "Brak kompletnego projektu wydruku", "Descr_00009", "W pliku ", TSklad::ZTekstemIDrugim,
     "Descr_00010", " nie ma kompletu pasm ani dla tekstowego ani dla graficznego projektu wydruku"},
    {4011, "Mess_00010", "Błąd odczytu pliku definicji wydruków dokumentów", "Descr_00011", "Błąd odczytu pliku ",
     TSklad::ZTekstem},
    {4012, "Mess_00011", "Brak wydruków dla tego dokumentu", "Descr_00012",
     "W pliku definicji wydruków dokumentów nie ma ani jednego wpisu dla typu wydruku '", TSklad::ZTekstemIApostrofem},
    {4013, "Mess_00012", "Brak pozycji dokumentu", "Descr_00013",
     "Cennik można drukować tylko na podstawie dokumentów z pozycjami towarowymi", TSklad::Staly},
    {4014, "Mess_00013", "Nie znaleziono nawiasu kończącego dwa wyrażenia liczbowe w projekcie wydruku", "Descr_00014",
     "Tekst: ", TSklad::ZTekstem},
    {4015, "Mess_00014", "Źle sformułowany tekst dwóch wyrażeń liczbowych w projekcie wydruku", "Descr_00015",
     "Tekst: ", TSklad::ZTekstem},
    {4016, "Mess_00015", "Błędnie wpisana wartość offsetu liczby początkowej dla rejestru zakupu", "Descr_00016",
     "Tekst: ", TSklad::ZTekstem},
    {4021, "Mess_00016", "Przekłamanie pozycji cennika - proszę ponowić wydruk", "Descr_00017", Zabezpieczenie,
     TSklad::ZTekstemPoWierszu},
    {4022, "Mess_00017", "Przekłamanie pozycji dokumentu - proszę ponowić wydruk", "Descr_00018", Zabezpieczenie,
     TSklad::ZTekstemPoWierszu},
    {4023, "Mess_00018", "Przekłamanie pozycji dokumentu oryginalnego - proszę ponowić wydruk", "Descr_00019",
     Zabezpieczenie, TSklad::ZTekstemPoWierszu},
}};

// The codes jump from 4016 to 4021, so they are searched for, not used as an index. The pointer
// refers to the constant table and stays valid; it is null for an unknown code.
const TWpis* WpisKodu(int AKod) {
    for (const TWpis& w : Katalog)
        if (w.Kod == AKod) return &w;
    return nullptr;
}

}  // namespace

// Static, so the constructor can call it for the base class before the object's own fields exist.
AnsiString EKLVPrintError::KomunikatKodu(int AKod) {
    const TWpis* w = WpisKodu(AKod);
    return w ? Tekst(w->KluczKomunikatu, w->Komunikat) : AnsiString();
}

EKLVPrintError::EKLVPrintError(int AKod, const Exception* ACause, const AnsiString& ATekst)
    : EKLVExceptionBase(KomunikatKodu(AKod)), FKod(AKod), FTekst(ATekst) {
    // Only the cause's class name and message are copied, so the cause itself may be gone by the
    // time this error is handled.
    if (ACause == nullptr) return;
    FMaPrzyczyne = true;
    FKlasaPrzyczyny = ACause->ClassName();
    FKomunikatPrzyczyny = ACause->GetAnsiMessage();
}

int EKLVPrintError::BrlIcon() const {
    // Relies on the warning codes staying consecutive: 4004 gives a warning, 4005 an error.
    return FKod >= KLV_PRN_JEDEN_MAGAZYN && FKod <= KLV_PRN_NOWY_DOKUMENT ? IkonaOstrzezenia : IkonaBledu;
}

// Codes 4001 and 4002 ask for settings to be completed, 4003 and 4004 name a forbidden operation,
// and any other code, even an unknown one, gets the general error title.
AnsiString EKLVPrintError::BrlTitle() const {
    if (FKod == KLV_PRN_JEDEN_MAGAZYN || FKod == KLV_PRN_TYPY_DOKUMENTOW)
        return Tekst("return_00001", "Uzupełnij ustawienia");
    if (FKod == KLV_PRN_TYP_BEZ_WYDRUKU || FKod == KLV_PRN_NOWY_DOKUMENT)
        return Tekst("return_00002", "Operacja niedozwolona");
    return Tekst("return_00003", "Wystąpił błąd");
}

AnsiString EKLVPrintError::BrlCodePrefix() { return Tekst("return", "Prn"); }

// With the default prefix, code 4006 gives "Prn/4006".
AnsiString EKLVPrintError::BrlCode() const { return BrlCodePrefix() + "/" + IntToStr(FKod); }

void EKLVPrintError::BrlMessageAndDescription(AnsiString& AMessage, AnsiString& ADescription) const {
    const TWpis* w = WpisKodu(FKod);
    // An unknown code leaves both arguments as the caller passed them; BrlMessage and
    // GetDescription pass fresh empty strings.
    if (!w) return;
    AMessage = Tekst(w->KluczKomunikatu, w->Komunikat);
    ADescription = Tekst(w->KluczOpisu, w->Opis);
    // With the default texts, 4010 and the detail "a.txt" give "W pliku a.txt nie ma kompletu
    // pasm...". For 4012 the stored text already ends with the opening apostrophe, so the detail
    // "FV" ends the description as 'FV'.
    switch (w->Sklad) {
        case TSklad::Staly: break;
        case TSklad::ZTekstem: ADescription += FTekst; break;
        case TSklad::ZTekstemIDrugim: ADescription += FTekst + Tekst(w->KluczDrugi, w->Drugi); break;
        case TSklad::ZTekstemIApostrofem: ADescription += FTekst + "'"; break;
        case TSklad::ZTekstemPoWierszu: ADescription += "\r\n" + FTekst; break;
    }
}

AnsiString EKLVPrintError::BrlMessage() const {
    AnsiString komunikat, opis;
    BrlMessageAndDescription(komunikat, opis);
    return komunikat;
}

AnsiString EKLVPrintError::GetDescription() const {
    AnsiString komunikat, opis;
    BrlMessageAndDescription(komunikat, opis);
    return opis;
}

std::unique_ptr<EKLVPrintError> EKLVPrintError::Clone() const {
    return std::make_unique<EKLVPrintError>(FKod, nullptr, AnsiString());
}

void EKLVPrintError::Assign(const EKLVPrintError& AZrodlo) {
    // The message is copied, not looked up again, so the copy keeps the text that the source was
    // raised with.
    SetMessage(AZrodlo.GetMessage());
    FKod = AZrodlo.FKod;
    FTekst = AZrodlo.FTekst;
    FMaPrzyczyne = AZrodlo.FMaPrzyczyne;
    FKlasaPrzyczyny = AZrodlo.FKlasaPrzyczyny;
    FKomunikatPrzyczyny = AZrodlo.FKomunikatPrzyczyny;
}
