/*
 * Runs the service's exchange work on one thread. Inicjuj builds the session object. Execute
 * enters Pracuj, which delays, connects and then stays in Harmonogram until a stop or an ending
 * condition. Runs go through Eksport and Import, which turn exceptions into log lines;
 * SprawdzPamiec then reads /proc and may start a restart. The reason for ending is left in atomic
 * flags, which the owner reads after the thread has finished. Inicjuj must succeed before the
 * thread starts, because Pracuj returns at once without a session.
 */
#include "exchange/app/session/TFeldgateServiceThread.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "exchange/app/FolderProgramu.h"
#include "exchange/app/KLVTekstWyjatku.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/KluczeStartu.h"
#include "exchange/app/session/NazwaUslugi.h"
#include "exchange/app/session/TKLVHarmonogram.h"
#include "exchange/app/session/WymianaDanych.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"

extern char** environ;

namespace {

constexpr long long MiB = 1048576;

// A file that cannot be opened gives an empty text, not an exception; PobierzUzyciePamieci tests
// for that. Reading to the end of the stream matters for /proc, whose files report a size of 0.
std::string CzytajPlik(const std::string& Sciezka) {
    std::ifstream in(Sciezka);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The value in bytes of a "Name:   123 kB" line; -1 without the line.
long long Wartosc(const std::string& Tekst, const std::string& Nazwa) {
    size_t p = 0;
    while ((p = Tekst.find(Nazwa + ":", p)) != std::string::npos) {
        // The name counts only at the start of a line, so a search for "Free" passes over
        // "SwapFree:".
        if (p == 0 || Tekst[p - 1] == '\n') {
            long long kb = -1;
            // The leading blank in the format skips blanks and tabs alike. A line with 123 kB
            // gives 123 * 1024 = 125952.
            if (std::sscanf(Tekst.c_str() + p + Nazwa.size() + 1, " %lld", &kb) == 1) return kb * 1024;
            return -1;
        }
        p += Nazwa.size();
    }
    return -1;
}

AnsiString SciezkaProgramu() {
    char bufor[4096];
    // readlink writes no terminating zero, so the string is built from the returned length. A
    // failure gives an empty path, which only shortens the error text of RestartUslugi.
    const ssize_t n = readlink("/proc/self/exe", bufor, sizeof bufor - 1);
    return n > 0 ? Utf8ToAnsi(std::string(bufor, static_cast<size_t>(n))) : AnsiString();
}

AnsiString Liczba(long long Wartosc) { return std::to_string(Wartosc); }

}  // namespace

bool CzytajPamiecProcesu(const std::string& Status, TPamiecProcesu& Pamiec) {
    const long long rss = Wartosc(Status, "VmRSS");
    const long long hwm = Wartosc(Status, "VmHWM");
    const long long anon = Wartosc(Status, "RssAnon");
    const long long swap = Wartosc(Status, "VmSwap");
    // Only VmRSS and RssAnon are required. Without VmHWM the current resident size stands for the
    // peak, and without VmSwap nothing counts as swapped out. On false, Pamiec keeps its old
    // values.
    if (rss < 0 || anon < 0) return false;
    Pamiec.ZestawRoboczy = rss;
    Pamiec.SzczytZestawuRoboczego = hwm < 0 ? rss : hwm;
    Pamiec.PamiecPrywatna = anon + (swap < 0 ? 0 : swap);
    return true;
}

bool CzyNadmiarPamieci(const TPamiecProcesu& Pamiec, int ProgMB) {
    // Either figure is enough. A process with 300 MiB anonymous resident and 1200 MiB swapped out
    // has a small working set but 1500 MiB of private memory, which is above 1400. The division
    // drops the fraction, so a partial MiB over the threshold does not count yet.
    return Pamiec.ZestawRoboczy / MiB > ProgMB || Pamiec.PamiecPrywatna / MiB > ProgMB;
}

TFeldgateServiceThread::TFeldgateServiceThread() = default;

TFeldgateServiceThread::~TFeldgateServiceThread() {
    // Execute uses the members below: it must have ended first.
    Terminate();
    WaitFor();
    delete Wymiana;
    // Collects the systemctl child if it has already ended. It must not block here: that child may
    // itself be waiting for this process to stop.
    if (FRestart > 0) waitpid(FRestart, nullptr, WNOHANG);
}

bool TFeldgateServiceThread::Inicjuj(const AnsiString& ASufiks, const AnsiString& ABaza, const AnsiString& AWersja,
                                     TOnKomunikat AOnKomunikat, int ACzekaj, const AnsiString& AIdent) {
    Sufiks = ASufiks;
    Baza = ABaza;
    Wersja = AWersja;
    OnKomunikat = std::move(AOnKomunikat);
    Czekaj = ACzekaj;
    Ident = AIdent;
    // Without a connection nothing can ever start: one line names the key.
    // A missing user is told by the connect, where the connection's
    // Uzytkownik= is known.
    if (Trim(Baza).empty()) {
        FKoniecBledemKonfiguracji = true;
        Komunikat(Ansi("Brak nazwy połączenia z bazą: podaj -BAZA=<połączenie> w poleceniu usługi"), plSevere);
        return false;
    }
    // A repeated call replaces the earlier session. The pointer is cleared at once, so that a
    // failure further down leaves no dangling Wymiana for Pracuj or the destructor.
    if (Wymiana) {
        Wymiana->UsunEksporterIImporter();
        delete Wymiana;
        Wymiana = nullptr;
    }
    // The new session stays in a local pointer until it is fully set up; if a step throws, it is
    // deleted and Wymiana stays null. Its callbacks capture this, so the session must not outlive
    // the thread object.
    WymianaDanych* nowa = nullptr;
    try {
        nowa = new WymianaDanych([this] { OdwiedzStrone(); });
        nowa->UstawLog(OnKomunikat);
        nowa->OnCzyZatrzymac = [this] { return Terminated(); };
        nowa->CzekajNaBlokade = CzekajNaBlokade;
    } catch (...) {
        delete nowa;
        return false;
    }
    Wymiana = nowa;
    return true;
}

void TFeldgateServiceThread::Komunikat(const AnsiString& Tekst, int Poziom) {
    // Called from the starting thread during Inicjuj and from the worker afterwards, so the
    // receiver must cope with both; TFeldgateSrv takes a lock.
    if (OnKomunikat) OnKomunikat(Tekst, Poziom, false);
}

void TFeldgateServiceThread::KomunikatWyjatku(const Exception* Wyjatek, const AnsiString& Kontekst) {
    Komunikat(KLVTekstWyjatku(Wyjatek, Kontekst), plSevere);
}

bool TFeldgateServiceThread::CzekajSekund(int ASekund) {
    // 60 seconds make 60 * 1000 / 100 = 600 steps. The product is formed in long long because a
    // large int of seconds times 1000 would overflow. Zero or a negative number gives no step,
    // only the stop check.
    const long long kroki = static_cast<long long>(ASekund) * 1000 / KrokCzekaniaMs;
    for (long long i = 0; i < kroki; ++i) {
        if (Terminated()) return false;
        Sleep(KrokCzekaniaMs);
    }
    // Catches a stop that arrived during the last step.
    return !Terminated();
}

void TFeldgateServiceThread::Execute() {
    try {
        Pracuj();
    } catch (const Exception& e) {
        // The thread ends here; the service reports itself stopped.
        KomunikatWyjatku(&e, Ansi("Wątek wymiany danych zakończył się błędem"));
    } catch (...) {
        KomunikatWyjatku(nullptr, Ansi("Wątek wymiany danych zakończył się błędem"));
    }
    // Runs on the worker thread itself, so the callback must not wait for this thread to end.
    // TFeldgateSrv only sets a flag in it.
    if (OnZakonczony) OnZakonczony();
}

void TFeldgateServiceThread::Pracuj() {
    if (!Wymiana) return;
    if (Czekaj > 0) {
        Komunikat("Czekam " + IntToStr(Czekaj) + Ansi(" sekund przed rozpoczęciem działania usługi"), plFinest);
        // The service manager waits for a stop only so long before it kills
        // the service: a stop during the delay ends it at once.
        if (!CzekajSekund(Czekaj)) return;
    }
    bool polaczono = false;
    while (!Terminated()) {
        if (PolaczZBaza()) {
            polaczono = true;
            break;
        }
        // PolaczZBaza answers false for both kinds of failure; this flag tells the hopeless one
        // from the one worth another try.
        if (FKoniecBledemKonfiguracji) return;
        Komunikat(Ansi("Nie udała się inicjacja wymiany danych - połączenie z bazą danych: ") + Baza +
                      Ansi(", następna próba inicjacji za ") + IntToStr(60) + " sekund.",
                  plWarning);
        if (!CzekajSekund(60)) break;
    }
    // Reached without a connection when a stop came before the first attempt or during the wait;
    // the session must not be initialised then.
    if (!polaczono) return;
    Wymiana->Inicjuj();
    if (!Terminated()) Komunikat(Ansi("Zakończono inicjację wymiany danych. Połączono z bazą danych."), plFinest);
    Harmonogram();
}

// A database that cannot be reached raises from the connect; a service
// started before its database (at boot, or while the server restarts) must
// wait for it like for a connect that answered false, not end. A
// configuration that can never work ends the thread at once instead.
bool TFeldgateServiceThread::PolaczZBaza() {
    try {
        SprawdzUzytkownikaUslugi(Baza, Ident);
        return Wymiana->Polacz(Wersja, Baza, Ident);
    } catch (const EKLVBladKonfiguracji& e) {
        // This handler has to stand before the general one, which would otherwise take the
        // exception and leave the thread retrying every 60 seconds.
        FKoniecBledemKonfiguracji = true;
        Komunikat(Ansi("Usługa kończy pracę, bo połączenia z bazą nie da się nawiązać przy tej konfiguracji: ") +
                      KLVTekstWyjatku(&e),
                  plSevere);
    } catch (const Exception& e) {
        KomunikatWyjatku(&e, Ansi("Nie udało się połączyć z bazą"));
    } catch (...) {
        KomunikatWyjatku(nullptr, Ansi("Nie udało się połączyć z bazą"));
    }
    return false;
}

bool TFeldgateServiceThread::Eksport() {
    try {
        // Exceptions end here so that the scheduler lives on. It ignores the result: a failed run
        // counts as a run, and the next one waits a full interval.
        Wymiana->WykonajEksport();
        return true;
    } catch (const Exception& e) {
        KomunikatWyjatku(&e, "UWAGA: problem podczas wykonywania eksportu. ");
    } catch (...) {
        KomunikatWyjatku(nullptr, "Nieznany problem podczas wykonywania eksportu.");
    }
    return false;
}

bool TFeldgateServiceThread::Import() {
    try {
        Wymiana->WykonajImport();
        return true;
    } catch (const Exception& e) {
        KomunikatWyjatku(&e, "UWAGA: problem podczas wykonywania importu.");
    } catch (...) {
        KomunikatWyjatku(nullptr, "UWAGA: problem podczas wykonywania importu.");
    }
    return false;
}

void TFeldgateServiceThread::Harmonogram() {
    const SkIntKLVKonfig* k = Wymiana->Konfiguracja;
    // Both intervals are in seconds: 5 minutes and 30 seconds give 5 * 60.0 + 30 = 330. They are
    // read once, so later changes to the configuration do not reach this loop.
    const double interwalEksportu = k->CoIleEksport * 60.0 + k->CoIleSekundEksport;
    const double interwalImportu = k->CoIleImport * 60.0 + k->CoIleSekundImport;
    uint32_t ostatniEksport = HarmonogramUslugi.StartEksportu;
    uint32_t ostatniImport = HarmonogramUslugi.StartImportu;
    const pid_t proces = getpid();

    // A run with the memory check after it; true when the thread is to end.
    auto przebieg = [&](bool AEksport, bool ZPamiecia, uint32_t& Ostatni) {
        bool koniec = false;
        if (AEksport) Eksport();
        else Import();
        // A refused lock ends the thread only when the service was told not to wait; the memory
        // check is skipped then.
        if (!CzekajNaBlokade && !Wymiana->OdmowaBlokady().empty()) {
            FKoniecBoZajeta = true;
            return true;
        }
        // Checked after a failed run as well: a service whose runs keep
        // failing may grow all the same, and must restart at its limit.
        if (ZPamiecia) {
            try {
                // A failed measurement is handled inside SprawdzPamiec, so what arrives here is
                // mainly a restart that could not be launched. It is logged, and the check comes
                // again after a later run.
                koniec = SprawdzPamiec(proces);
            } catch (const Exception& e) {
                KomunikatWyjatku(&e, AEksport ? AnsiString("UWAGA: problem podczas wykonywania eksportu. ")
                                              : AnsiString("UWAGA: problem podczas wykonywania importu."));
            }
        }
        // Taken after the run and its memory check, so the interval counts from the end: with 300
        // seconds and a run of 200, starts lie about 500 seconds apart.
        Ostatni = SchedulerTick();
        return koniec;
    };

    while (!Terminated()) {
        const TNalezneWymiany n = NalezneWymiany(HarmonogramUslugi, SchedulerTick(), ostatniEksport, interwalEksportu,
                                                 ostatniImport, interwalImportu);
        bool eksport = n.Eksport, import = n.Import;
        // With both due, the more overdue goes first and without a memory check, since the other
        // follows directly with one. Clearing its flag keeps it from running twice.
        if (eksport && import) {
            if (n.ImportPierwszy) {
                if (przebieg(false, false, ostatniImport)) return;
                import = false;
            } else {
                if (przebieg(true, false, ostatniEksport)) return;
                eksport = false;
            }
        }
        if (eksport && !Terminated() && przebieg(true, true, ostatniEksport)) return;
        if (import && !Terminated() && przebieg(false, true, ostatniImport)) return;
        if (Terminated()) break;
        Sleep(1000);
    }
}

bool TFeldgateServiceThread::SprawdzPamiec(pid_t Proces) {
    bool nadmiar = false;
    try {
        nadmiar = PobierzUzyciePamieci(Proces, Ansi(" po wymianie danych "));
    } catch (...) {
        Komunikat(Ansi("Nie udało się pobrać informacji o użyciu pamięci."), plWarning);
        nadmiar = false;
    }
    if (!nadmiar) return false;
    Komunikat(Ansi("Ze względu na duże zużycie pamięci wykonuję restart usługi"), plSevere);
    // Without root the thread just ends with the flag set, and TFeldgateSrv::Uruchom turns that
    // into the exit status for a restart.
    if (!RestartPrzezMenedzeraUslug()) {
        FKoniecDlaRestartu = true;
        return true;
    }
    RestartUslugi();
    // Gives the service manager about 30 seconds to deliver the stop. If none comes, false sends
    // the thread back to its schedule.
    for (int i = 0; i < 30; ++i) {
        Sleep(1000);
        // Once collected, the child's number is forgotten, because the system may give it to
        // another process.
        if (FRestart > 0 && waitpid(FRestart, nullptr, WNOHANG) == FRestart) FRestart = -1;
        if (Terminated()) return true;
    }
    return false;
}

bool TFeldgateServiceThread::PobierzUzyciePamieci(pid_t Proces, const AnsiString& Etykieta) {
    const std::string status = CzytajPlik("/proc/" + std::to_string(Proces) + "/status");
    if (status.empty()) return false;
    TPamiecProcesu p;
    AnsiString tekst;
    bool nadmiar = false;
    // Without the required figures the text stays empty and the use does not count as excessive.
    if (CzytajPamiecProcesu(status, p)) {
        tekst = "Process ID: " + Liczba(Proces) + "\t" + Etykieta + Ansi("\tWorkingSetSize(użycie pamięci): ") +
                Liczba(p.ZestawRoboczy) + " B [" + Liczba(p.ZestawRoboczy / MiB) + " MB]" +
                Ansi("\tPeakWorkingSetSize(szczytowe użycie pamięci): ") + Liczba(p.SzczytZestawuRoboczego) + " B [" +
                Liczba(p.SzczytZestawuRoboczego / MiB) + " MB]" + Ansi("\tPagefileUsage(użycie pamięci wirtualnej: ") +
                Liczba(p.PamiecPrywatna) + " B [" + Liczba(p.PamiecPrywatna / MiB) + " MB]";
        nadmiar = CzyNadmiarPamieci(p, ProgPamieciMB);
    }
    Komunikat(Ansi("Użycie pamięci: ") + tekst, plFinest);

    // The figures from here on serve the log only. A missing entry is -1, which the division by
    // MiB turns into 0.
    const std::string info = CzytajPlik("/proc/meminfo");
    const long long razem = Wartosc(info, "MemTotal"), wolne = Wartosc(info, "MemAvailable");
    const long long swapRazem = Wartosc(info, "SwapTotal"), swapWolne = Wartosc(info, "SwapFree");
    // The address space of a 64-bit process: 128 TiB for user space.
    const long long przestrzen = 128LL * 1024 * 1024 * MiB;
    const long long zajetaPrzestrzen = Wartosc(status, "VmSize");
    // With 16000 MB in total and 4000 MB available this gives 75. The test avoids a division by
    // zero when the total is unknown.
    const long long obciazenie = razem > 0 ? (razem - wolne) * 100 / razem : 0;
    Komunikat(Ansi("Stan pamięci: ") + Liczba(obciazenie) + Ansi("% zajęte, fizyczna wolne ") + Liczba(wolne / MiB) +
                  "MB (max " + Liczba(razem / MiB) + "MB), wirtualna wolne " +
                  Liczba((przestrzen - (zajetaPrzestrzen < 0 ? 0 : zajetaPrzestrzen)) / MiB) + "MB (max " +
                  Liczba(przestrzen / MiB) + "MB), plik wymiany wolne " + Liczba(swapWolne / MiB) + "MB (max " +
                  Liczba(swapRazem / MiB) + "MB)",
              plFinest);
    return nadmiar;
}

bool TFeldgateServiceThread::RestartPrzezMenedzeraUslug() { return geteuid() == 0; }

bool TFeldgateServiceThread::RestartUslugi() {
    // The service manager stops this process (SIGTERM, which ends this
    // thread through the stop handler) and starts it again.
    const std::string jednostka = AnsiToUtf8(NazwaJednostki(Sufiks));
    const std::string folder = AnsiToUtf8(FolderProgramu());
    char systemctl[] = "systemctl";
    char restart[] = "restart";
    std::string j = jednostka;
    char* argv[] = {systemctl, restart, j.data(), nullptr};
    posix_spawn_file_actions_t akcje;
    posix_spawn_file_actions_init(&akcje);
    // The child starts in the program's folder. An unknown folder is left out, as changing to an
    // empty path would make the spawn fail.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&akcje, folder.c_str());
    pid_t pid = -1;
    // The error number is the return value, not errno. Zero says only that systemctl was launched;
    // how it ended is not examined.
    const int kod = posix_spawnp(&pid, "systemctl", &akcje, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&akcje);
    if (kod != 0)
        throw Exception(Ansi("Błąd wywolania restart service, kod bledu: ") + IntToStr(kod) + ", " + SciezkaProgramu() +
                        " restart, Usluga: " + NazwaUslugiZSufiksem(Sufiks));
    FRestart = pid;
    return true;
}

AnsiString TFeldgateServiceThread::AdresStrony(const AnsiString& Strona) {
    const AnsiString male = AnsiLowerCase(Strona);
    if (male.rfind("www", 0) == 0 || male.find("http") == AnsiString::npos) return "http://" + Strona;
    return Strona;
}
