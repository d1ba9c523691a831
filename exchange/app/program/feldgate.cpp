// feldgate: the data-exchange program between a retail database and a web
// shop. With the switch "-srv" (or "/srv", any case) it is the service: it
// runs in the foreground until SIGTERM. Without it, it is the window
// program: the window module beside the program, which needs a display.
// The program ends with 0 in either mode; when the window side cannot start
// it says why on the standard error stream and in the window log.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/app/FolderProgramu.h"
#include "exchange/app/PlikLoguProgramu.h"
#include "exchange/app/TSrvLog.h"
#include "exchange/app/session/ModulOkna.h"
#include "exchange/app/session/MutexOkna.h"
#include "exchange/app/session/TFeldgateSrv.h"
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

bool PrzelacznikPomocy(const std::string& Parametr) {
    return Parametr == "--help" || Parametr == "-h" || Parametr == "-?" || Parametr == "/?";
}

const char Pomoc[] =
    "usage: feldgate -srv -BAZA=<connection> -IDENT=<user> [-nazwa=<suffix>] [-CZEKAJ=<seconds>]\n"
    "       feldgate [BAZA=<connection>] [IDENT=<user>] [CZEKAJ=<seconds>]\n"
    "\n"
    "Exchanges data between a retail database and a web shop. With -srv it runs as the\n"
    "service in the foreground until SIGTERM; without it, it is the window program, the\n"
    "module feldgate-window.so beside the program, which needs a display.\n"
    "\n"
    "  -srv             run as the service (also /srv, any case)\n"
    "  -BAZA=NAME       the connection of the connections file to use\n"
    "  -IDENT=USER      the retail program's user the exchange works as\n"
    "  -nazwa=SUFFIX    the service's suffix: names its log (Feldgate<SUFFIX>.log) and lock\n"
    "  -CZEKAJ=SECONDS  the delay before the first connection (30 unless given)\n"
    "  BAZA=, IDENT=, CZEKAJ=  the same for the window program (no delay unless given)\n"
    "  --help           this text\n"
    "\n"
    "Environment:\n"
    "  KELVORA_POLACZENIA  the connections file (default ~/.config/kelvora/polaczenia.ini)\n"
    "  LOGS_DIRECTORY, STATE_DIRECTORY  where the log and the password key go (set by systemd)\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (PrzelacznikPomocy(argv[i])) {
            std::fputs(Pomoc, stdout);
            return 0;
        }
    }
    try {
        TKLVBazaDanych::LangInit();
        std::vector<AnsiString> parametry;
        for (int i = 1; i < argc; ++i) parametry.push_back(Utf8ToAnsi(argv[i]));
        bool usluga = false;
        for (const AnsiString& p : parametry) usluga = usluga || PrzelacznikUslugi(p);

        if (usluga) {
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
        AnsiString powod = PowodBrakuEkranu();
        if (powod.empty()) powod = UruchomModulOkna(FolderProgramu(), start);
        if (!powod.empty()) ZglosBrakOkna(powod);
        return 0;
    } catch (...) {
        // A failure while the service starts ends the process silently; the
        // window module shows its own.
        return 0;
    }
}
