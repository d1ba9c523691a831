// feldgate: the data-exchange program between a retail database and a web
// shop. With the switch "-srv" (or "/srv", any case) it is the service: it
// runs in the foreground until SIGTERM. With "-instaluj" or "-usun" it
// installs or removes a database's service, as the main window's buttons do,
// and says the outcome on the terminal. Without any of them it is the window
// program: the window module beside the program, which needs a display.
// A command that failed, a service that cannot start and a window program
// without a display end with a non-zero status after saying why; an unknown
// option ends with 2 and the usage.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/app/FolderProgramu.h"
#include "exchange/app/PlikLoguProgramu.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/TSrvLog.h"
#include "exchange/app/session/InstalacjaUslugi.h"
#include "exchange/app/session/KluczeStartu.h"
#include "exchange/app/session/ModulOkna.h"
#include "exchange/app/session/MutexOkna.h"
#include "exchange/app/session/TFeldgateSrv.h"
#include "exchange/app/session/UslugaSystemd.h"
#include "exchange/app/session/WymianaDanych.h"
#include "library/foundation/TMExeVersion.h"
#include "library/foundation/TxTools.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

bool PrzelacznikUslugi(const AnsiString& Parametr) {
    return Parametr.size() == 4 && (Parametr[0] == '-' || Parametr[0] == '/') &&
           AnsiUpperCase(Parametr.substr(1)) == "SRV";
}

// The command line as one text, as the system's own command line holds it:
// an argument with a blank or a tab in double quotes.
AnsiString LiniaPolecen(const std::vector<AnsiString>& Parametry) {
    AnsiString linia;
    for (const AnsiString& p : Parametry) {
        if (!linia.empty()) linia += ' ';
        if (p.find_first_of(" \t") != AnsiString::npos && p.find('"') == AnsiString::npos) linia += "\"" + p + "\"";
        else linia += p;
    }
    return linia;
}

// Why the window program cannot start: on the standard error stream and in
// the window log.
void ZglosBrakOkna(const AnsiString& Powod) {
    std::fprintf(stderr,
                 "feldgate: %s.\nTo run the exchange without a window, start the service: feldgate -srv "
                 "-BAZA=<connection> -IDENT=<user>\n",
                 AnsiToUtf8(Powod).c_str());
    TPlikLoguProgramu log;
    log.Zapisz("The window program cannot start: " + Powod, KLV_LOG_SEVERE);
}

// Why the window closed at its start (the window log has it already), on
// the standard error stream as one line.
void ZglosNieudanyStartOkna(const AnsiString& Powod) {
    std::fprintf(stderr, "feldgate: %s\n", OneLine(AnsiToUtf8(Trim(Powod))).c_str());
}

bool PrzelacznikPomocy(const std::string& Parametr) {
    return Parametr == "--help" || Parametr == "-h" || Parametr == "-?" || Parametr == "/?";
}

const char Pomoc[] =
    "usage: feldgate -srv -BAZA=<connection> [-IDENT=<user>] [-nazwa=<suffix>] [-CZEKAJ=<seconds>]\n"
    "       feldgate -instaluj -BAZA=<connection> [-IDENT=<user>] [-CZEKAJ=<seconds>] [-root=<folder>]\n"
    "       feldgate -usun -BAZA=<connection> [-root=<folder>]\n"
    "       feldgate [BAZA=<connection>] [IDENT=<user>] [CZEKAJ=<seconds>]\n"
    "\n"
    "Exchanges data between a retail database and a web shop. With -srv it runs as the\n"
    "service in the foreground until SIGTERM; without it, it is the window program, the\n"
    "module feldgate-window.so beside the program, which needs a display.\n"
    "\n"
    "  -srv             run as the service (also /srv, any case)\n"
    "  -instaluj        install the connection's service as a systemd unit (as root), with\n"
    "                   write access to the exchange folders of its configuration\n"
    "  -usun            remove the connection's service unit (a running service goes on)\n"
    "  -root=FOLDER     with -instaluj or -usun: the system under FOLDER instead of the\n"
    "                   running one (the unit is enabled offline, systemd is not told)\n"
    "  -BAZA=NAME       the connection of the connections file to use\n"
    "  -IDENT=USER      the retail program's user the exchange works as (else the\n"
    "                   connection's Uzytkownik= in the connections file)\n"
    "  -nazwa=SUFFIX    the service's suffix: names its log (Feldgate<SUFFIX>.log) and lock\n"
    "  -CZEKAJ=SECONDS  the delay before the first connection (30 unless given)\n"
    "  BAZA=, IDENT=, CZEKAJ=  the same for the window program (no delay unless given)\n"
    "  --help           this text\n"
    "  --version        the program's version\n"
    "\n"
    "Environment:\n"
    "  KELVORA_POLACZENIA  the connections file (default ~/.config/kelvora/polaczenia.ini)\n"
    "  LOGS_DIRECTORY, STATE_DIRECTORY  where the log and the password key go (set by systemd)\n";

enum class TTryb { Okno, Usluga, Instalacja, Usuniecie };

struct TWiersz {
    TTryb Tryb = TTryb::Okno;
    AnsiString Root;
    bool RootPodany = false;
    AnsiString Nieznany;  // the first option no mode knows
};

bool ZaczynaSieOd(const AnsiString& Tekst, const char* Poczatek) {
    return AnsiUpperCase(Tekst).rfind(AnsiUpperCase(Poczatek), 0) == 0;
}

// The options every mode knows; the rest of a parameter that starts with '-'
// or '/' is an unknown option. A parameter without either (the "-cpar"
// list, a key of the window program) is left to the mode's own reading.
TWiersz CzytajWiersz(const std::vector<AnsiString>& Parametry) {
    TWiersz w;
    for (const AnsiString& surowy : Parametry) {
        const AnsiString p = Trim(surowy);
        if (p.empty() || (p[0] != '-' && p[0] != '/')) continue;
        if (PrzelacznikUslugi(p)) w.Tryb = TTryb::Usluga;
        else if (AnsiUpperCase(p) == "-INSTALUJ") w.Tryb = TTryb::Instalacja;
        else if (AnsiUpperCase(p) == "-USUN") w.Tryb = TTryb::Usuniecie;
        else if (ZaczynaSieOd(p, "-root=")) {
            w.Root = p.substr(6);
            w.RootPodany = true;
        } else if (ZaczynaSieOd(p, "-BAZA=") || ZaczynaSieOd(p, "-IDENT=") || ZaczynaSieOd(p, "-CZEKAJ=") ||
                   p.rfind("-nazwa=", 0) == 0 || AnsiUpperCase(p) == "-CPAR")
            continue;
        else if (w.Nieznany.empty()) w.Nieznany = p;
    }
    return w;
}

int BladUzycia(const AnsiString& Tekst) {
    std::fprintf(stderr, "feldgate: %s\n%s", AnsiToUtf8(Tekst).c_str(), Pomoc);
    return 2;
}

AnsiString SciezkaTegoProgramu() {
    char bufor[4096];
    const ssize_t n = readlink("/proc/self/exe", bufor, sizeof bufor - 1);
    return n > 0 ? Utf8ToAnsi(std::string(bufor, static_cast<size_t>(n))) : AnsiString();
}

// The outcomes the installation shows in a box go to the terminal: errors
// to the standard error stream, the rest to the standard output.
void KomunikatyNaTerminal() {
    TxTools::OnMsgBox = [](int& Wynik, const AnsiString& Tekst, const AnsiString&, int Flagi) {
        std::fprintf((Flagi & 0x10) ? stderr : stdout, "%s\n", AnsiToUtf8(Tekst).c_str());
        Wynik = 1;
    };
}

// -instaluj: the configuration is read from the database, as the window
// reads it, so that the unit names the folders that configuration writes.
int Instaluj(const std::vector<AnsiString>& Parametry) {
    TKluczeStartu klucze;
    CzytajKluczeStartu(Parametry, true, klucze);
    if (Trim(klucze.Baza).empty()) return BladUzycia("-instaluj needs -BAZA=<connection>");
    WymianaDanych wymiana(nullptr);
    wymiana.UstawLog([](const AnsiString& Tekst, int Poziom, bool) {
        if (Poziom == KLV_LOG_WARNING) std::fprintf(stderr, "feldgate: %s\n", AnsiToUtf8(Tekst).c_str());
    });
    try {
        SprawdzUzytkownikaUslugi(klucze.Baza, klucze.Ident);
        if (!wymiana.Polacz(TMExeVersion().GetFileVersion(), klucze.Baza, klucze.Ident))
            throw Exception(Ansi("Nie udało się połączyć z bazą: ") + klucze.Baza);
    } catch (const Exception& e) {
        std::fprintf(stderr, "feldgate: %s\n", AnsiToUtf8(e.GetAnsiMessage()).c_str());
        return 1;
    }
    const AnsiString plikBazy = wymiana.BazaDanych ? wymiana.BazaDanych->PlikBazy : AnsiString();
    const int czekaj = klucze.CzekajPodane ? klucze.Czekaj : 30;
    return ZainstalujUslugeBazy(*wymiana.Konfiguracja, plikBazy, SciezkaTegoProgramu(), czekaj) ? 0 : 1;
}

int Usun(const std::vector<AnsiString>& Parametry) {
    TKluczeStartu klucze;
    CzytajKluczeStartu(Parametry, true, klucze);
    if (Trim(klucze.Baza).empty()) return BladUzycia("-usun needs -BAZA=<connection>");
    return UsunUslugeBazy(klucze.Baza) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (PrzelacznikPomocy(argv[i])) {
            std::fputs(Pomoc, stdout);
            return 0;
        }
        if (std::string(argv[i]) == "--version") {
            std::printf("feldgate %s\n", AnsiToUtf8(TMExeVersion().GetFileVersion()).c_str());
            return 0;
        }
    }
    std::vector<AnsiString> parametry;
    // A terminal in UTF-8 gives -BAZA=Łódź as UTF-8, one left in the older
    // code set as Windows-1250: both name the same connection.
    for (int i = 1; i < argc; ++i) parametry.push_back(Utf8OrAnsiToAnsi(argv[i]));
    const TWiersz wiersz = CzytajWiersz(parametry);
    if (!wiersz.Nieznany.empty()) return BladUzycia("unknown option " + wiersz.Nieznany);
    if (wiersz.RootPodany && wiersz.Tryb != TTryb::Instalacja && wiersz.Tryb != TTryb::Usuniecie)
        return BladUzycia("-root= is for -instaluj and -usun only");
    try {
        TKLVBazaDanych::LangInit();
        if (wiersz.Tryb == TTryb::Instalacja || wiersz.Tryb == TTryb::Usuniecie) {
            KomunikatyNaTerminal();
            UstawKatalogGlownySystemu(wiersz.Root);
            return wiersz.Tryb == TTryb::Instalacja ? Instaluj(parametry) : Usun(parametry);
        }
        if (wiersz.Tryb == TTryb::Usluga) {
            TFeldgateSrv srv;
            srv.CzytajParametry(LiniaPolecen(parametry), parametry);
            // Operations may lower the memory threshold of the restart.
            if (const char* prog = std::getenv("FELDGATE_PROG_PAMIECI_MB"))
                srv.ProgPamieciMB = StrToIntDef(prog, srv.ProgPamieciMB);
            return srv.Uruchom();
        }

        // Window mode. The instance marker lives until the program ends.
        TMutexOkna mutex;
        TStartOkna start;
        start.Parametry = parametry;
        start.MutexUtworzony = mutex.Utworz();
        TKoniecOkna koniec;
        AnsiString powod = PowodBrakuEkranu();
        if (powod.empty()) powod = UruchomModulOkna(FolderProgramu(), start, koniec);
        if (!powod.empty()) {
            ZglosBrakOkna(powod);
            return 1;
        }
        if (koniec.PowodNiepowodzenia.empty()) return 0;
        ZglosNieudanyStartOkna(koniec.PowodNiepowodzenia);
        return 1;
    } catch (const Exception& e) {
        // A service that cannot start (a service name it may not carry) says
        // why; the window module shows its own failures.
        std::fprintf(stderr, "feldgate: %s\n", AnsiToUtf8(e.GetAnsiMessage()).c_str());
        return 1;
    } catch (...) {
        std::fputs("feldgate: unexpected failure\n", stderr);
        return 1;
    }
}
