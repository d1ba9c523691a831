#pragma once
// The data-exchange session: the one object through which the program works
// on a retail database. It connects, builds the business-object hub, loads
// the exchange configuration and the two element definitions, owns the
// exporter, the importer and the PDF sender, and offers one export run and
// one import run, each wrapped with reconnection, disconnection, the lock of
// the exchange folder and error logging.
//
// One thread uses a session: the service's worker thread or the window's.

#include <functional>
#include <memory>

#include "exchange/app/TOnKomunikat.h"
#include "library/foundation/TBrlList.h"
#include "platform/Exception.h"
#include "platform/Text.h"

class DefinicjePol;
class SkIntKLVKonfig;
class SklIntEksporter;
class SklIntImporter;
class TDmKLVDokument;
class TDmKLVWDWykazy;
class TDmPdf2Email;
class TKLVBazaDanych;
class TKLVBlokadaWymiany;
struct TKLVBiblioteki;

// The page visit after an export that handed data over.
using TOnOdwiedzStrone = std::function<void()>;

class WymianaDanych {
public:
    explicit WymianaDanych(TOnOdwiedzStrone AOnOdwiedzStrone);
    ~WymianaDanych();
    WymianaDanych(const WymianaDanych&) = delete;
    WymianaDanych& operator=(const WymianaDanych&) = delete;

    void UstawLog(TOnKomunikat AOnKomunikat);
    void Komunikat(const AnsiString& Tekst, int Poziom);
    void PrzekazKomunikat(int Poziom, const AnsiString& Tekst);
    void KomunikatWyjatku(const Exception* Wyjatek, const AnsiString& Kontekst);

    // Connects (raises what the connect raises) and loads the configuration
    // and the definitions; false when the connection is not active.
    bool Polacz(const AnsiString& WersjaProgramu, const AnsiString& NazwaBazy, const AnsiString& Identyfikator);
    // Builds the sender, the exporter (with its sent state) and the importer.
    bool Inicjuj();
    // One run each; false when it did not start.
    bool WykonajEksport();
    bool WykonajImport();
    bool PolaczPonownie();
    // Before a run on a connection kept open across runs: a connection that
    // no longer answers (the server restarted or went away) is closed and
    // opened again. False (logged) when the database cannot be reached.
    bool OdnowPolaczenie();
    void Rozlacz();
    void ZapiszKonfiguracje();
    void UsunEksporterIImporter();

    // Fills the numeric shop id (Param1) of older web-shop orders.
    void AktualizujParam1Zamowien();

    // --- Automatic order realization -----------------------------------------
    void RealizujZamowieniaAutomatycznie();
    bool SzukajZamowienDoRealizacji(TBrlSetOfIntegers* Zamowienia);
    void RealizujZamowienie(TDmKLVDokument* Zamowienie);
    bool KomunikatRealizacji(const AnsiString& Tekst, const AnsiString& Prefiks, int Wartosc, bool Blad);

    SkIntKLVKonfig* Konfiguracja = nullptr;
    TKLVBazaDanych* BazaDanych = nullptr;
    TDmKLVWDWykazy* Wykazy = nullptr;
    TKLVBiblioteki* Biblioteki = nullptr;
    SklIntEksporter* Eksporter = nullptr;
    SklIntImporter* Importer = nullptr;
    TOnKomunikat OnKomunikat;
    TOnOdwiedzStrone OnOdwiedzStrone;
    bool LogWlaczony = false;
    DefinicjePol* DefinicjeWykazow = nullptr;
    DefinicjePol* DefinicjePotwierdzen = nullptr;
    TDmPdf2Email* Pdf2Email = nullptr;
    // The XML node names of an order's delivery data and VAT-invoice data,
    // kept for the importer from the list definition (elements 191, 213).
    AnsiString NazwaWezlaDostawy;
    AnsiString NazwaWezlaFaktury;
    // The stop request of the service, handed to the exporter and the
    // importer, which ask it between the steps of a run.
    std::function<bool()> OnCzyZatrzymac;
    // A service started by hand on a terminal does not wait for another
    // one that holds the exchange: its operator is told and it ends.
    bool CzekajNaBlokade = true;
    // Why the last run could not take the exchange lock; empty after a run
    // that took it.
    const AnsiString& OdmowaBlokady() const { return FOstatniaOdmowa; }

private:
    // Runs one exchange step while holding the exchange folder's lock;
    // false (logged) when another process holds it.
    bool ZBlokada(const std::function<void()>& Krok);

    // Taken at the first run and held for the session's life.
    std::unique_ptr<TKLVBlokadaWymiany> Blokada;
    AnsiString FOstatniaOdmowa;
};
