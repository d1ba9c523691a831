#include "exchange/app/session/TFeldgateSrv.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "exchange/app/FolderDanych.h"
#include "exchange/app/PlikLoguProgramu.h"
#include "exchange/app/TSrvLog.h"
#include "exchange/app/session/KluczeStartu.h"
#include "exchange/app/session/NazwaUslugi.h"
#include "exchange/app/session/TFeldgateServiceThread.h"
#include "library/foundation/TMExeVersion.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

bool Odstep(char c) { return c == ' ' || c == '\t'; }

// Position of AKlucz (any case) in ATekst from AOd; npos when absent.
size_t ZnajdzBezWielkosci(const AnsiString& ATekst, const AnsiString& AKlucz, size_t AOd) {
    const AnsiString tekst = AnsiUpperCase(ATekst), klucz = AnsiUpperCase(AKlucz);
    return tekst.find(klucz, AOd);
}

// The value of a "Key=" item of a "-cpar" list: the key where only blanks and
// tabs separate it from the list's start or a ';'.
bool WartoscCpar(const AnsiString& Lista, const AnsiString& Klucz, AnsiString& Wartosc) {
    size_t p = 0;
    while ((p = ZnajdzBezWielkosci(Lista, Klucz, p)) != AnsiString::npos) {
        size_t q = p;
        while (q > 0 && Odstep(Lista[q - 1])) --q;
        if (q == 0 || Lista[q - 1] == ';') {
            const size_t od = p + Klucz.size();
            const size_t koniec = Lista.find(';', od);
            Wartosc = Trim(Lista.substr(od, koniec == AnsiString::npos ? AnsiString::npos : koniec - od));
            return true;
        }
        ++p;
    }
    return false;
}

}  // namespace

TFeldgateSrv::TFeldgateSrv() = default;

TFeldgateSrv::~TFeldgateSrv() {
    if (Watek) ServiceStop();
}

bool TFeldgateSrv::CzytajParametrCpar(const AnsiString& LiniaPolecen, AnsiString& ABaza, AnsiString& AIdent) {
    const size_t p = ZnajdzBezWielkosci(LiniaPolecen, "-cpar", 0);
    if (p == AnsiString::npos) return false;
    const AnsiString reszta = Trim(LiniaPolecen.substr(p + 5));
    size_t i = 0;
    while (i < reszta.size() && Odstep(reszta[i])) ++i;
    if (i >= reszta.size() || reszta[i] != '"') return false;
    const size_t koniec = reszta.find('"', i + 1);
    if (koniec == AnsiString::npos) return false;
    const AnsiString lista = Trim(reszta.substr(i + 1, koniec - i - 1));
    AnsiString baza, ident;
    if (!WartoscCpar(lista, "Baza=", baza) || !WartoscCpar(lista, "Id=", ident)) return false;
    if (baza.empty() || ident.empty()) return false;
    ABaza = baza;
    AIdent = ident;
    return true;
}

void TFeldgateSrv::CzytajParametry(const AnsiString& LiniaPolecen, const std::vector<AnsiString>& Parametry) {
    Sufiks.clear();
    const size_t p = LiniaPolecen.find("-nazwa=");
    if (p != AnsiString::npos) {
        size_t i = p + 7;
        // The suffix runs to the blank: a '-' is one of a unit name's characters.
        while (i < LiniaPolecen.size() && LiniaPolecen[i] != ' ' && LiniaPolecen[i] != '\t')
            Sufiks += LiniaPolecen[i++];
        if (!Sufiks.empty()) {
            if (!CzyPoprawnySufiks(Sufiks))
                throw Exception(Ansi("Niepoprawna nazwa usługi: ") + NazwaUslugiZSufiksem(Sufiks) +
                                Ansi(" (dozwolone są litery, cyfry i znaki _ - . :)"));
            Nazwa = NazwaUslugiZSufiksem(Sufiks);
        }
    }
    if (CzytajParametrCpar(LiniaPolecen, Baza, Ident)) return;
    TKluczeStartu klucze{Baza, Ident, Czekaj, false};
    CzytajKluczeStartu(Parametry, true, klucze);
    Baza = klucze.Baza;
    Ident = klucze.Ident;
    Czekaj = klucze.Czekaj;
}

AnsiString TFeldgateSrv::SciezkaLogu() const {
    AnsiString folder = FolderLogu.empty() ? FolderLogow() : FolderLogu;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return (folder == "/" ? AnsiString() : folder) + "/" + NazwaPlikuLogu(Sufiks);
}

void TFeldgateSrv::OtworzPlikLogu() {
    std::lock_guard<TCriticalSection> blokada(SekcjaLogu);
    if (FLogOtwarty) return;
    const std::string sciezka = AnsiToUtf8(SciezkaLogu());
    const int f = open(sciezka.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (f < 0) return;  // the service runs without a log
    close(f);
    FLogOtwarty = true;
}

AnsiString TFeldgateSrv::LiniaLogu(const AnsiString& Tekst, int Poziom, int Rok, int Miesiac, int Dzien, int Godzina,
                                   int Minuta, int Sekunda) {
    return TPlikLoguProgramu::Linia(EncodeDate(Rok, Miesiac, Dzien) + EncodeTime(Godzina, Minuta, Sekunda, 0), Poziom,
                                    Tekst);
}

void TFeldgateSrv::DodajKomunikat(const AnsiString& Tekst, int Poziom, bool /*Pokaz*/) {
    std::lock_guard<TCriticalSection> blokada(SekcjaLogu);
    // A failure reaches whoever started the service as well: the terminal,
    // or the journal under systemd. The log file keeps the whole story.
    // There a message is one line, one record of the journal.
    if (Poziom == plSevere) {
        std::fprintf(stderr, "feldgate: %s\n", OneLine(AnsiToUtf8(Tekst)).c_str());
    }
    if (!FLogOtwarty) return;
    TPlikLoguProgramu(SciezkaLogu()).Zapisz(Tekst, Poziom);
}

bool TFeldgateSrv::UruchomionaRecznie() { return isatty(STDERR_FILENO) && std::getenv("INVOCATION_ID") == nullptr; }

bool TFeldgateSrv::ServiceStart() {
    Watek = std::make_unique<TFeldgateServiceThread>();
    Watek->ProgPamieciMB = ProgPamieciMB;
    Watek->CzekajNaBlokade = !UruchomionaRecznie();
    OtworzPlikLogu();
    if (isatty(STDERR_FILENO))
        std::fprintf(stderr, "feldgate: the service runs; its log is %s\n", AnsiToUtf8(SciezkaLogu()).c_str());
    try {
        Sleep(1000);
        DodajKomunikat(AnsiString(64, '-'), plInfo, false);
        DodajKomunikat(Ansi("Rozpoczęto pracę usługi"), plInfo, false);
        Watek->OnZakonczony = [this] { WatekZakonczony(); };
        const bool gotowy = Watek->Inicjuj(
            Sufiks, Baza, TMExeVersion().GetFileVersion(),
            [this](const AnsiString& Tekst, int Poziom, bool Pokaz) { DodajKomunikat(Tekst, Poziom, Pokaz); }, Czekaj,
            Ident);
        DodajKomunikat(Ansi("Zakończono inicjację wątku importu/eksportu"), plFinest, false);
        if (gotowy && Watek->Start()) {
            DodajKomunikat(Ansi("Wątek powinien już działać"), plFinest, false);
            return true;
        }
        FStartBledemKonfiguracji = Watek->KoniecBledemKonfiguracji();
        if (!FStartBledemKonfiguracji) DodajKomunikat(Ansi("Problem z inicjacją usługi"), plSevere, false);
    } catch (...) {
        DodajKomunikat(Ansi("Błąd"), plSevere, false);
    }
    Watek.reset();
    return false;
}

void TFeldgateSrv::ServiceStop() {
    if (!Watek) return;
    Watek->Terminate();
    DodajKomunikat(Ansi("Czekam na zamknięcie wątku głównego"), plInfo, false);
    Watek->WaitFor();
    DodajKomunikat(Ansi("Zakończono działanie usługi"), plInfo, false);
    Watek.reset();
    std::lock_guard<TCriticalSection> blokada(SekcjaLogu);
    FLogOtwarty = false;
}

void TFeldgateSrv::WatekZakonczony() { FWatekZakonczony = true; }

int TFeldgateSrv::Uruchom() {
    // The stop signals are taken by this thread alone: every thread started
    // from here on inherits the blocked mask.
    sigset_t sygnaly;
    sigemptyset(&sygnaly);
    sigaddset(&sygnaly, SIGTERM);
    sigaddset(&sygnaly, SIGINT);
    pthread_sigmask(SIG_BLOCK, &sygnaly, nullptr);
    if (!ServiceStart()) return FStartBledemKonfiguracji ? KodWyjsciaBleduKonfiguracji : 1;
    const struct timespec sekunda = {1, 0};
    for (;;) {
        const int s = sigtimedwait(&sygnaly, nullptr, &sekunda);
        if (s == SIGTERM || s == SIGINT) {
            ServiceStop();
            return 0;
        }
        if (FWatekZakonczony) {
            // The worker ended by itself: a memory restart of the process's
            // own, a stop after a memory restart that got no stop request,
            // or a failure that ended the thread.
            // A service started by hand that found the exchange taken has
            // already said so on the terminal.
            const bool restart = Watek && Watek->KoniecDlaRestartu();
            const bool konfiguracja = Watek && Watek->KoniecBledemKonfiguracji();
            ServiceStop();
            if (konfiguracja) return KodWyjsciaBleduKonfiguracji;
            return restart ? KodWyjsciaRestartuPamieci : 1;
        }
    }
}
