/*
 * Ties one database connection to repeated export and import runs. Polacz opens the connection and
 * builds the hub, configuration and definitions; Inicjuj then builds the sender, exporter and
 * importer from them, so it needs a successful Polacz first. A run passes through OdnowPolaczenie,
 * then ZBlokada, and closes the connection afterwards when Konfiguracja->Rozlaczaj is set. The
 * objects share raw pointers owned by the session, which is why teardown and rebuilding go from
 * the users to what they use.
 */
#include "exchange/app/session/WymianaDanych.h"

#include <map>
#include <vector>

#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/TKLVBlokadaWymiany.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/IElement.h"
#include "exchange/import/SklIntImporter.h"
#include "exchange/print/TDmPdf2Email.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TMCfgParam.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/SysUtils.h"

namespace {

constexpr int NumerModulu = 21;

// Takes the pointer by reference and nulls it, so a second call on the same field does nothing;
// the destructor relies on this.
template <class T>
void Zwolnij(T*& Wskaznik) {
    delete Wskaznik;
    Wskaznik = nullptr;
}

// The text as a plain decimal integer (no blanks, no sign but '-'); else -1.
int LiczbaLubMinusJeden(const AnsiString& Tekst) {
    // Ten characters, sign included, keep the sum far inside long long; the range check at the end
    // then refuses values such as 2147483648, which has ten digits but does not fit an int.
    if (Tekst.empty() || Tekst.size() > 10) return -1;
    size_t i = Tekst[0] == '-' ? 1 : 0;
    if (i == Tekst.size()) return -1;
    long long wartosc = 0;
    for (; i < Tekst.size(); ++i) {
        if (Tekst[i] < '0' || Tekst[i] > '9') return -1;
        wartosc = wartosc * 10 + (Tekst[i] - '0');
    }
    if (Tekst[0] == '-') wartosc = -wartosc;
    if (wartosc > 2147483647LL || wartosc < -2147483648LL) return -1;
    return static_cast<int>(wartosc);
}

}  // namespace

WymianaDanych::WymianaDanych(TOnOdwiedzStrone AOnOdwiedzStrone)
    : Konfiguracja(new SkIntKLVKonfig()), OnOdwiedzStrone(std::move(AOnOdwiedzStrone)) {}

WymianaDanych::~WymianaDanych() {
    // The lock was given BazaDanych in Zablokuj, so it goes while the connection still exists.
    Blokada.reset();
    if (BazaDanych) {
        Zwolnij(Eksporter);  // the exporter and the importer keep the hub: they go first
        Zwolnij(Importer);
        Zwolnij(Pdf2Email);
        Zwolnij(Wykazy);
        BazaDanych->Odlacz();
        Zwolnij(BazaDanych);
    }
    // Wykazy was built with Biblioteki and is gone by now. The next three calls do nothing if the
    // block above ran; the definitions and the configuration follow the exporter that was given
    // them.
    Zwolnij(Biblioteki);
    Zwolnij(Eksporter);
    Zwolnij(Importer);
    Zwolnij(Pdf2Email);
    Zwolnij(DefinicjeWykazow);
    Zwolnij(DefinicjePotwierdzen);
    Zwolnij(Konfiguracja);
}

// Call before Inicjuj, which hands OnKomunikat on to the exporter and the importer.
void WymianaDanych::UstawLog(TOnKomunikat AOnKomunikat) {
    OnKomunikat = std::move(AOnKomunikat);
    LogWlaczony = true;
}

void WymianaDanych::Komunikat(const AnsiString& Tekst, int Poziom) {
    if (LogWlaczony && OnKomunikat) OnKomunikat(Tekst, Poziom, true);
}

// Same message with the arguments in the order Pdf2Email->OnLog delivers them.
void WymianaDanych::PrzekazKomunikat(int Poziom, const AnsiString& Tekst) { Komunikat(Tekst, Poziom); }

// Wyjatek is null when the caller caught something not derived from Exception.
void WymianaDanych::KomunikatWyjatku(const Exception* Wyjatek, const AnsiString& Kontekst) {
    Komunikat(KLVTekstWyjatku(Wyjatek, Kontekst), plSevere);
}

bool WymianaDanych::Polacz(const AnsiString& WersjaProgramu, const AnsiString& NazwaBazy,
                           const AnsiString& Identyfikator) {
    // The connection object is made once and kept by later calls, so pointers to it stay valid
    // across reconnects.
    if (!BazaDanych) BazaDanych = new TKLVBazaDanych(NumerModulu, WersjaProgramu, 0);
    BazaDanych->OnOstrzezenie = [this](const AnsiString& Tekst) { Komunikat(Tekst, plWarning); };
    // A blank name, spaces included, selects the stored default connection, and Identyfikator is
    // then not used.
    if (!Trim(NazwaBazy).empty()) BazaDanych->PolaczBezOkna(NazwaBazy, Identyfikator, true);
    else BazaDanych->Polacz(TKLVBazaDanych::WczytajDomyslnePolaczenie(), 3, "", "", true);
    Komunikat(Ansi("Połączono z bazą: ") + BazaDanych->NazwaPolaczenia, plInfo);
    if (!BazaDanych->GetPolaczenieAktywne()) return false;

    // The exporter and the sender keep the hub: they go with it and are
    // rebuilt by Inicjuj.
    UsunEksporterIImporter();
    Zwolnij(Pdf2Email);
    Zwolnij(Wykazy);
    Zwolnij(Biblioteki);
    Biblioteki = new TKLVBiblioteki(NumerModulu);
    Wykazy = new TDmKLVWDWykazy(nullptr, Biblioteki, BazaDanych, nullptr);

    // Noted before the settings are read, so a change saved during the load is later than this
    // time when PolaczPonownie checks.
    Konfiguracja->CzasWczytaniaKonfiguracji = Now();
    Konfiguracja->WersjaProgramu = WersjaProgramu;
    Wykazy->WczytajKonfiguracje();

    // Freed only now, after the exporter that was given these definitions has been removed above.
    Zwolnij(DefinicjeWykazow);
    Zwolnij(DefinicjePotwierdzen);
    DefinicjeWykazow = new DefinicjePol();
    DefinicjePotwierdzen = new DefinicjePol();

    Konfiguracja->Wczytaj(Wykazy);
    ZbudujDefinicjeWykazow(DefinicjeWykazow, Wykazy->Parametr(105, true)->GetAsInteger() != 0);
    ZbudujDefinicjePotwierdzen(DefinicjePotwierdzen);

    // PolaczPonownie reconnects with these two values. They are set after Wczytaj, so those of the
    // live connection are the ones that stay.
    Konfiguracja->NazwaPolacznia = BazaDanych->NazwaPolaczenia;
    Konfiguracja->Uzytkownik = BazaDanych->Uzytkownik;
    Komunikat(Ansi("Wczytano konfigurację z bazy"), plInfo);
    return true;
}

// May be called again: the old objects go first, the exporter before the Pdf2Email it was given.
bool WymianaDanych::Inicjuj() {
    Zwolnij(Eksporter);
    Zwolnij(Importer);
    Zwolnij(Pdf2Email);
    // PDFs are printed only where the system has printers; the built-in
    // PDF printer always counts.
    Wykazy->SetWydrukBezposredniDoPDF(TDmKLVDrukarka::SprawdzCzyDrukarkiDostepne());
    Pdf2Email = new TDmPdf2Email(nullptr, Wykazy, nullptr);
    Komunikat(Ansi("Inicjalizacja wysyłki dokumentów PDF na Email"), plFine);
    // Attached before Inicjalizuj, so that messages from the initialization reach the log as well.
    Pdf2Email->OnLog = [this](int Poziom, const AnsiString& Tekst) { PrzekazKomunikat(Poziom, Tekst); };
    Pdf2Email->Inicjalizuj();

    Eksporter =
        new SklIntEksporter(Wykazy, Konfiguracja, OnKomunikat, DefinicjeWykazow, DefinicjePotwierdzen, Pdf2Email);
    // OnCzyZatrzymac is passed on here and to the importer below, so the owner sets it before
    // Inicjuj.
    Eksporter->CzyZatrzymac = OnCzyZatrzymac;
    Eksporter->WczytajStan();

    // Emptied first, so a definition without element 191 or 213 leaves an empty name and not one
    // from an earlier call.
    NazwaWezlaDostawy.clear();
    NazwaWezlaFaktury.clear();
    if (IElement* e = DefinicjeWykazow ? DefinicjeWykazow->ZnajdzElement(191) : nullptr)
        NazwaWezlaDostawy = e->NazwaWezla();
    if (IElement* e = DefinicjeWykazow ? DefinicjeWykazow->ZnajdzElement(213) : nullptr)
        NazwaWezlaFaktury = e->NazwaWezla();
    Importer = new SklIntImporter(Wykazy, Konfiguracja, OnKomunikat);
    Importer->NazwaDanychDostawy = NazwaWezlaDostawy;
    Importer->NazwaDanychFaktury = NazwaWezlaFaktury;
    Importer->CzyZatrzymac = OnCzyZatrzymac;

    AktualizujParam1Zamowien();
    return true;
}

// Collects the orders first and updates them afterwards; the inner block ends the query, so no
// cursor is open on Dok while its rows change. Only rows with Param1 = 0 are picked, so filled
// orders are not touched again.
void WymianaDanych::AktualizujParam1Zamowien() {
    Komunikat(Ansi("Sprawdzanie czy jest potrzebna aktualizacja Param1 w zamówieniach"), plFine);
    std::map<int, AnsiString> doAktualizacji;
    {
        TKMQuery q(nullptr);
        BazaDanych->PowiazQuery(&q);
        q.SetForwardOnly(true);
        q.GetSQL()->SetText(
            "select d.DokId, (select top 1 t.Tekst from TekstDok t where t.DokId = d.DokId and t.Znaczenie = 16) "
            "as IdObcy from Dok d where d.TypDok = 49 and d.Opcja2 = 1 and d.Param1 = 0");
        q.Open();
        for (; !q.GetEof(); q.Next()) {
            const AnsiString idObcy = q.FieldByName("IdObcy")->GetAsString();
            if (!idObcy.empty()) doAktualizacji[q.FieldByName("DokId")->GetAsInteger()] = idObcy;
        }
    }
    if (doAktualizacji.empty()) return;
    Komunikat(Ansi("Przeprowadzam aktualizację Param1 w zamówieniach. Do aktualizacji: ") +
                  IntToStr(static_cast<int>(doAktualizacji.size())),
              plInfo);
    int licznik = 0;
    for (const auto& [dokId, tekst] : doAktualizacji) {
        if (++licznik % 1000 == 0) Komunikat("Zaktualizowano: " + IntToStr(licznik), plFine);
        const int numer = LiczbaLubMinusJeden(tekst);
        // A text "1234" gives Param1 = 1234; "A12" gives -1 and the order keeps 0. Zero is skipped
        // too, since it already stands for not filled.
        if (numer > 0)
            BazaDanych->ExecSQL("update Dok set Param1 = " + IntToStr(numer) +
                                ", Zmiana = getdate() where DokId = " + IntToStr(dokId));
    }
}

// The lock stays held after Krok, also when Krok raises; the exception passes to the caller.
// Zablokuj is asked again at each run, with the folders the configuration holds at that moment.
bool WymianaDanych::ZBlokada(const std::function<void()>& Krok) {
    if (!Blokada) Blokada = std::make_unique<TKLVBlokadaWymiany>();
    const std::vector<AnsiString> foldery = {Konfiguracja->KatExportu, Konfiguracja->KatImportu};
    if (!Blokada->Zablokuj(foldery, BazaDanych)) {
        // Said once; a service that waits for another says nothing more
        // until the reason changes.
        if (!CzekajNaBlokade) Komunikat(Blokada->Blad() + Ansi("; usługa uruchomiona ręcznie kończy pracę"), plSevere);
        else if (Blokada->BrakDostepu() && Blokada->Blad() != FOstatniaOdmowa)
            Komunikat(Blokada->Blad() + Ansi("; wymiana danych nie zostanie wykonana"), plSevere);
        else if (Blokada->Blad() != FOstatniaOdmowa)
            Komunikat(Blokada->Blad() + Ansi("; ta usługa czeka, aż tamten skończy pracę"), plWarning);
        // Remembered for the comparison above: a waiting service refused twice for the same reason
        // logs it once, and a different reason is logged again.
        FOstatniaOdmowa = Blokada->Blad();
        return false;
    }
    // Forgotten after success, so the same refusal later on is reported anew.
    FOstatniaOdmowa.clear();
    if (Blokada->Przejeto()) {
        Komunikat(Ansi("Inny proces zakończył wymianę danych; ta usługa przejmuje ją"), plWarning);
        // What the other service sent is in the sent state it wrote.
        if (Eksporter) Eksporter->WczytajStan();
    }
    // Runs after the state reload above, so an export following a takeover starts from what the
    // other process recorded.
    Krok();
    return true;
}

// True means the step ran under the lock, not that data was handed over; the exporter's own result
// decides only about the page visit.
bool WymianaDanych::WykonajEksport() {
    if (!Eksporter) return false;
    if (!OdnowPolaczenie()) return false;
    try {
        // Orders are realized before the export and under the same lock, so the export starts
        // after their changes.
        const bool wykonano = ZBlokada([this] {
            RealizujZamowieniaAutomatycznie();
            if (Eksporter->WykonajEksport() && Konfiguracja->OdwiedzStrone && OnOdwiedzStrone) OnOdwiedzStrone();
        });
        // Also reached when the lock was refused, so a skipped run does not leave the connection
        // open.
        if (Konfiguracja->Rozlaczaj) Rozlacz();
        return wykonano;
    } catch (const Exception& e) {
        // Logged here and raised again, so the caller learns of the failure too; the connection is
        // closed in between if so configured.
        KomunikatWyjatku(&e, Ansi("Błąd podczas eksportu"));
        if (Konfiguracja->Rozlaczaj) Rozlacz();
        throw;
    } catch (...) {
        KomunikatWyjatku(nullptr, Ansi("Błąd podczas eksportu"));
        if (Konfiguracja->Rozlaczaj) Rozlacz();
        throw;
    }
}

// Same frame as WykonajEksport: false without an importer, connection or lock; errors are logged
// and raised again.
bool WymianaDanych::WykonajImport() {
    if (!Importer) return false;
    if (!OdnowPolaczenie()) return false;
    try {
        const bool wykonano = ZBlokada([this] { Importer->WykonajImport(); });
        if (Konfiguracja->Rozlaczaj) Rozlacz();
        return wykonano;
    } catch (const Exception& e) {
        KomunikatWyjatku(&e, Ansi("Błąd podczas importu"));
        if (Konfiguracja->Rozlaczaj) Rozlacz();
        throw;
    } catch (...) {
        KomunikatWyjatku(nullptr, Ansi("Błąd podczas importu"));
        if (Konfiguracja->Rozlaczaj) Rozlacz();
        throw;
    }
}

bool WymianaDanych::PolaczPonownie() {
    // An active connection returns at once, so the check for changed settings below happens only
    // after a real reconnect.
    if (BazaDanych && BazaDanych->GetPolaczenieAktywne()) return true;
    try {
        if (!BazaDanych) return false;
        BazaDanych->PolaczBezOkna(Konfiguracja->NazwaPolacznia, Konfiguracja->Uzytkownik, true);
    } catch (const Exception& e) {
        KomunikatWyjatku(&e, Ansi("Nie udało się połączyć z bazą"));
        return false;
    }
    Komunikat(Ansi("Połączono z bazą: ") + Konfiguracja->NazwaPolacznia, plInfo);
    if (!BazaDanych->GetPolaczenieAktywne()) {
        Komunikat(Ansi("Nie udało się uzyskać połączenia z bazą: ") + Konfiguracja->NazwaPolacznia, plSevere);
        return false;
    }
    // Settings are reloaded into the existing Wykazy, so the pointers held by the exporter and
    // importer stay valid. Konfiguracja->Wczytaj is not called here.
    if (TDmKLVWDWykazy::SprawdzWBazieCzyZmienionoKonfiguracje(BazaDanych, Konfiguracja->CzasWczytaniaKonfiguracji)) {
        Komunikat(Ansi("Wykryto zmianę konfiguracji Kelvora - wczytuję nowe ustawienia"), plFine);
        Konfiguracja->CzasWczytaniaKonfiguracji = Now();
        Wykazy->WczytajKonfiguracje();
    }
    return true;
}

bool WymianaDanych::OdnowPolaczenie() {
    // The previous run ended with Rozlacz, so there is no old connection to probe.
    if (Konfiguracja->Rozlaczaj) return PolaczPonownie();
    if (!BazaDanych) return false;
    // Kept for the session's life, the connection outlives a restart of the
    // server but is dead afterwards; left so, it would fail every run until
    // someone restarts the service.
    AnsiString blad;
    if (BazaDanych->GetPolaczenieAktywne() && !BazaDanych->CzyPolaczenieOdpowiada(&blad)) {
        Komunikat(Ansi("Połączenie z bazą zostało przerwane: ") + Konfiguracja->NazwaPolacznia +
                      (blad.empty() ? AnsiString() : ": " + blad),
                  plWarning);
        // Without this the dead connection would still count as active and PolaczPonownie would
        // return true without reconnecting.
        BazaDanych->Odlacz();
    }
    return PolaczPonownie();
}

// Closes the connection but keeps BazaDanych and the hub, so PolaczPonownie can open it again.
void WymianaDanych::Rozlacz() {
    if (!BazaDanych) return;
    BazaDanych->Odlacz();
    Komunikat(Ansi("Rozłączono z bazą"), plInfo);
}

void WymianaDanych::ZapiszKonfiguracje() {
    Konfiguracja->Zapisz(Wykazy);
    Komunikat(Ansi("Zapisano konfigurację do bazy"), plInfo);
}

// Until Inicjuj builds them again, WykonajEksport and WykonajImport return false.
void WymianaDanych::UsunEksporterIImporter() {
    Zwolnij(Eksporter);
    Zwolnij(Importer);
}
