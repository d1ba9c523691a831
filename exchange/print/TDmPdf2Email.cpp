/*
 * Prints the document that realises an order to a PDF file and mails that file, turning each
 * refusal into a log line, a stored error kind and a stored reason. Inicjalizuj has to succeed
 * first, because a send is refused while the exporter or the mail module is missing.
 * WyslijDokumentRealizacji then checks the PDF set-up, reads the realising document whose id the
 * order carries, and hands both documents to Wyslij, which prints, fills in the message and sends
 * it. Refusals come back as false through Odmowa, while exceptions from reading, printing or
 * mailing are logged and thrown on.
 */
#include "exchange/print/TDmPdf2Email.h"

#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/OchronaHasla.h"
#include "exchange/app/TSrvLog.h"
#include "exchange/print/TDmKLVEksportDoPDF.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TDmKlvMail.h"
#include "outside/business/TKLVPozycjeParagonow.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

// Text of the order that holds the id of its realising document, as a number.
constexpr int TekstIdRealizacji = 29;
constexpr int TekstAdresuWysylki = 181;
constexpr int TypParagonuDetalicznego = 21;
constexpr int TrybPdfPrzezDrukarke = 4;

// Every occurrence, case-sensitive; a value put in is not searched again.
AnsiString Zamien(const AnsiString& ATekst, const AnsiString& AWzor, const AnsiString& AWartosc) {
    AnsiString wynik;
    size_t poczatek = 0;
    // The search resumes behind the match by the pattern's length, so the pattern must not be
    // empty. With "A%NrDokZamB" and the value "7", the match at 1 adds "A7", poczatek becomes 10
    // and the tail "B" follows after the loop.
    for (size_t p; (p = ATekst.find(AWzor, poczatek)) != AnsiString::npos; poczatek = p + AWzor.size())
        wynik += ATekst.substr(poczatek, p - poczatek) + AWartosc;
    return wynik + ATekst.substr(poczatek);
}

// The printer module's automatic flag, raised for one print and lowered on
// every way out of it.
class TWydrukAutomatyczny {
public:
    explicit TWydrukAutomatyczny(TDmKLVDrukarka* ADrukarka) : FDrukarka(ADrukarka) {
        FDrukarka->WydrukAutomatyczny = true;
    }
    // Lowers the flag outright and restores no earlier value, so two of these must not overlap on
    // one printer module.
    ~TWydrukAutomatyczny() { FDrukarka->WydrukAutomatyczny = false; }
    // A copy's destructor would lower the flag while the print is still running.
    TWydrukAutomatyczny(const TWydrukAutomatyczny&) = delete;
    TWydrukAutomatyczny& operator=(const TWydrukAutomatyczny&) = delete;

private:
    TDmKLVDrukarka* FDrukarka;
};

}  // namespace

// Both pointers are borrowed. Log may be null, but Wykazy is used without a check and must outlive
// this object.
TDmPdf2Email::TDmPdf2Email(TComponent* AOwner, TDmKLVWDWykazy* Wykazy, TSrvLog* Log)
    : TComponent(AOwner), FWykazy(Wykazy), FLog(Log) {}

TDmPdf2Email::~TDmPdf2Email() {
    // Released by hand so that the mail module goes before the exporter; left to themselves the
    // members would go in the opposite order, the reverse of their declaration.
    FMail.reset();
    FEksportDoPDF.reset();
}

void TDmPdf2Email::Loguj(int Poziom, const AnsiString& Tekst) {
    // Both outlets are optional, and a line goes to each one that is set.
    if (OnLog) OnLog(Poziom, Tekst);
    if (FLog) FLog->Zapisz(Poziom, Tekst);
}

bool TDmPdf2Email::Odmowa(int APoziom, const AnsiString& ATekst, TKLVBladPoczty ARodzaj) {
    // Kind and reason are stored before logging, so an OnLog handler already sees them. The
    // constant false lets a caller refuse in one return statement.
    OstatniBlad = ARodzaj;
    OstatniPowod = ATekst;
    Loguj(APoziom, ATekst);
    return false;
}

void TDmPdf2Email::LogujWyjatek(const Exception* AWyjatek, const AnsiString& AKontekst) {
    Loguj(1, KLVTekstWyjatku(AWyjatek, AKontekst));
}

void TDmPdf2Email::Inicjalizuj() {
    if (!TDmKLVDrukarka::SprawdzCzyDrukarkiDostepne()) {
        Loguj(4, Ansi("Brak drukarek zainstalowanych w systemie. Inicjalizacja wysyłki PDF na Email zakończyła się "
                      "niepowodzeniem."));
        // Nothing has been made on this path, so unless an earlier call succeeded GetZainicjowany
        // stays false and sends are refused; a later call tries again.
        return;
    }
    if (!FEksportDoPDF) {
        try {
            FEksportDoPDF = std::make_unique<TDmKLVEksportDoPDF>(nullptr, nullptr);
            FEksportDoPDF->PodlaczDrukarke(FWykazy->GetDmDrukarka()->Printer, FWykazy->BazaDanych->Uzytkownik);
        } catch (const Exception& e) {
            LogujWyjatek(&e, Ansi("Błąd inicjalizacji drukarki"));
            // An exporter that was made but not bound to the printer must not count as ready;
            // dropping it lets the next call start afresh.
            FEksportDoPDF.reset();
            throw;
        }
    }
    if (!FMail) {
        // The account's password is stored as the exchange's own are.
        UstawOchroneHaselPoczty();
        // Reached only with the exporter in place. If this throws, the exporter is kept and the
        // next call makes just the mail module.
        FMail = std::make_unique<TDmKlvMail>(nullptr, FWykazy);
    }
}

void TDmPdf2Email::PrzygotujTematITresc(const AnsiString& ANrZamowienia, const AnsiString& ANrRealizacji,
                                        AnsiString& ATemat, AnsiString& ATresc) const {
    auto wypelnij = [&](const AnsiString& ASzablon) {
        // The order number is filled in first and the second pass runs over that result. "Zam.
        // %NrDokZam / %NrDokReal" with 12 and 34 gives "Zam. 12 / 34".
        return Zamien(Zamien(ASzablon, "%NrDokZam", ANrZamowienia), "%NrDokReal", ANrRealizacji);
    };
    // Trim serves the blank test alone; a template in use keeps its outer spaces. A blank subject
    // falls back to "Zamówienie nr 12 - 34", a blank body stays empty.
    ATemat = Trim(SzablonTematu).empty() ? Ansi("Zamówienie nr ") + ANrZamowienia + " - " + ANrRealizacji
                                         : wypelnij(SzablonTematu);
    ATresc = Trim(SzablonTresci).empty() ? AnsiString() : wypelnij(SzablonTresci);
}

bool TDmPdf2Email::WyslijDokumentRealizacji(TDmKLVDokument* Zamowienie, bool Flaga) {
    // A fault of the message is assumed until the send proves otherwise, so an exception while
    // reading or printing leaves this kind with an empty reason.
    OstatniBlad = TKLVBladPoczty::Wiadomosc;
    OstatniPowod.clear();
    OstatniaMoglaDotrzec = false;
    if (!GetZainicjowany())
        return Odmowa(4, Ansi("Wysyłka PDF na Email nie została zainicjalizowana."), TKLVBladPoczty::Konfiguracja);
    if (!FWykazy->CzyWydrukBezposredniDoPDFDostepny())
        return Odmowa(4, Ansi("Wydruk bezpośredni do PDF jest niedostępny"), TKLVBladPoczty::Konfiguracja);
    if (!FWykazy->GetDmDrukarka()->SprawdzCzyKatalogAutoPDFIstnieje(false))
        return Odmowa(
            4,
            Ansi("Katalog dla plików PDF nie został wskazany lub nie istnieje.\r\nKontrola -> Konfiguracja -> "
                 "Sprzęt -> Drukarka -> BEZPOŚREDNI EKSPORT DO PLIKU PDF\n"),
            TKLVBladPoczty::Konfiguracja);
    // Blank or non-numeric text becomes -1, so the one test below 1 refuses it together with zero
    // and negative ids.
    const int idRealizacji = StrToIntDef(Trim(Zamowienie->GetTekst(TekstIdRealizacji)), -1);
    if (idRealizacji < 1)
        return Odmowa(4,
                      Ansi("Błąd przy odczycie powiązania Zamówienia ") + NazwaDoLogu(Zamowienie->GetNrDok()) +
                          Ansi(" z dokumentem realizującym."),
                      TKLVBladPoczty::Wiadomosc);
    try {
        // Lives for this one send, so the printout may change it freely.
        TDmKLVDokument realizacja(nullptr, FWykazy);
        if (Zamowienie->GetKopiaZeSklepu())
            realizacja.OdczytajKopieZeSklepu(Zamowienie->GetSklepIdKopii(), idRealizacji, false);
        else realizacja.Odczytaj(idRealizacji);
        return Wyslij(Zamowienie, &realizacja, Flaga);
    } catch (const Exception& e) {
        // The caller gets the exception and not a false, and has to be ready for both.
        LogujWyjatek(&e, Ansi("Błąd wysyłania PDF na Email"));
        throw;
    }
}

bool TDmPdf2Email::Wyslij(TDmKLVDokument* Zamowienie, TDmKLVDokument* ARealizacja, bool ABezDialogu) {
    // The first three entries are handed over before the print, so the array must have at least
    // three.
    AnsiString* dane = ARealizacja->GetDodatkoweDane();
    TKLVPozycjeParagonow::UstalNrPargonowIInneDaneDoWyruku(ARealizacja, dane[0], dane[1], dane[2]);
    AnsiString plik;
    {
        // The inner block ends the automatic mode before any mail work begins.
        const TWydrukAutomatyczny automatyczny(FWykazy->GetDmDrukarka());
        // Nothing here resets this flag on the document; the object is dropped once the send is
        // over.
        if (ARealizacja->GetTypDok() == TypParagonuDetalicznego) ARealizacja->WydrukAutomatyczny = true;
        TDmKLVWydrukDok::Wydrukuj(ARealizacja, TrybPdfPrzezDrukarke, AnsiString(), AnsiString(), false, ABezDialogu,
                                  nullptr, 0, 0, plik);
    }
    const AnsiString nrZamowienia = Zamowienie->GetNrDok(), nrRealizacji = ARealizacja->GetNrDok();
    // No band project chosen, or nothing written: nothing to attach.
    if (Trim(plik).empty() || !FileExists(plik))
        return Odmowa(4,
                      Ansi("Nie utworzono pliku PDF dokumentu realizacji ") + NazwaDoLogu(nrRealizacji) +
                          Ansi(" zamówienia ") + NazwaDoLogu(nrZamowienia),
                      TKLVBladPoczty::Wiadomosc);
    FMail->BezDialogu = ABezDialogu;
    FMail->TypKonfiguracji = TrybPoczty;
    FMail->WstepniePrzygotujWiadomosc();
    if (!FMail->UstawKonfiguracjeEMail(false, -1)) {
        // Mail is asked for and cannot go: said once where the user looks,
        // then only per order in the detail.
        const int poziom = FBrakKontaZgloszony ? 4 : 0;
        // Not lowered again in this class: the first missing configuration is logged at level 0,
        // later ones at 4.
        FBrakKontaZgloszony = true;
        return Odmowa(poziom, Ansi("Konfiguracja poczty Email nie została ustawiona."), TKLVBladPoczty::Konfiguracja);
    }
    AnsiString temat, tresc;
    PrzygotujTematITresc(nrZamowienia, nrRealizacji, temat, tresc);
    // The mail module is kept between sends, so its settings are written anew for each message.
    FMail->Opcja1 = FMail->Opcja2 = FMail->Opcja3 = false;
    FMail->Opcja4 = OpcjaPoczty;
    FMail->SetTypDok(IntToStr(ARealizacja->GetTypDok()));
    FMail->Temat = temat;
    FMail->Tresc = tresc;
    FMail->Dokument = Zamowienie;
    // With neither a customer nor a payer on the realising document, the order's customer is used:
    // ids -1 and -1 with customer 57 on the order give 57 and -1. One non-negative id is enough to
    // use the document's own pair.
    if (ARealizacja->GetKontrId() < 0 && ARealizacja->GetPlatnikId() < 0)
        FMail->UstalOdbiorceKontrahentPlatnik(Zamowienie->GetKontrId(), -1);
    else FMail->UstalOdbiorceKontrahentPlatnik(ARealizacja->GetKontrId(), ARealizacja->GetPlatnikId());
    FMail->DodajZalacznik(plik);
    FMail->CzasOczekiwania = CzasOczekiwaniaPoczty;
    FMail->CzyPrzerwac = CzyPrzerwac;
    FMail->PrzedTrescia = PrzedTresciaPoczty;
    FMail->IdWiadomosci = IdWiadomosciPoczty;
    FMail->WyslijEmail();
    // Read back before the outcome is checked, so a failed message can also be sent again under
    // the same id.
    IdWiadomosciPoczty = FMail->IdWiadomosci;
    if (!FMail->Wyslano) {
        OstatniaMoglaDotrzec = FMail->MoglaDotrzec;
        const TKLVBladPoczty rodzaj = FMail->RodzajBledu;
        // A stop on request gets a fixed text, except when the message was held back before its
        // text; then the module's own reason is kept.
        const AnsiString powod = rodzaj == TKLVBladPoczty::Przerwano && !FMail->WstrzymanoPrzedTrescia
                                     ? Ansi("przerwano na żądanie zatrzymania")
                                     : FMail->BladWysylki;
        // Configuration faults log at 0, stops on request at 2 and all other failures at 1.
        const int poziom = rodzaj == TKLVBladPoczty::Konfiguracja ? 0 : rodzaj == TKLVBladPoczty::Przerwano ? 2 : 1;
        return Odmowa(poziom,
                      Ansi("Dokument realizacji ") + NazwaDoLogu(nrRealizacji) + Ansi(" zamówienia ") +
                          NazwaDoLogu(nrZamowienia) + Ansi(" nie został przesłany na adres Email ") +
                          NazwaDoLogu(FMail->Adres) + ": " + NazwaDoLogu(powod),
                      rodzaj);
    }
    OstatniBlad = TKLVBladPoczty::Brak;
    Loguj(2, Ansi("Dokument realizacji ") + NazwaDoLogu(nrRealizacji) + Ansi(" zamówienia ") +
                 NazwaDoLogu(nrZamowienia) + Ansi(" został przesłany na adres Email ") + NazwaDoLogu(FMail->Adres));
    // The text alone: the printed object holds what the printout changed.
    // The message is the customer's already: a failure to note it here is
    // logged and does not make it one to send again.
    if (ARealizacja->GetKopiaZeSklepu()) return true;
    // Not reached for a shop copy, which has returned above with no address stored.
    try {
        TDmKLVDokument::AktualizujTekstDokumentu(FWykazy, ARealizacja->GetId(), TekstAdresuWysylki, "7;" + FMail->Adres,
                                                 false);
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Błąd zapisu adresu wysyłki dokumentu realizacji ") + NazwaDoLogu(nrRealizacji));
    }
    return true;
}
