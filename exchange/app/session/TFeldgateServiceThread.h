#pragma once
// The service's worker thread: start delay (which a stop ends at once), the
// connect loop (a retry every 60 seconds while the database may come back;
// the end of the thread on a configuration that can never work), the
// session's set-up, then a one-second scheduler that starts
// export and import runs when their intervals have passed, checks the
// process's memory after runs and restarts its own service when it grew too
// large. All database work of the service happens here.

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>

#include "exchange/app/TOnKomunikat.h"
#include "platform/Exception.h"
#include "platform/TThread.h"
#include "platform/Text.h"

class WymianaDanych;

// The process's memory figures, in bytes.
struct TPamiecProcesu {
    long long ZestawRoboczy = 0;           // resident set (VmRSS)
    long long SzczytZestawuRoboczego = 0;  // its peak (VmHWM)
    long long PamiecPrywatna = 0;          // anonymous resident plus swapped out (RssAnon + VmSwap)
};
// Reads the figures from the text of /proc/<pid>/status; false when a
// figure is missing.
bool CzytajPamiecProcesu(const std::string& Status, TPamiecProcesu& Pamiec);
// Memory use is excessive when the working set or the private memory, in
// whole MiB, is above the threshold (1400: from 1401 MiB on).
bool CzyNadmiarPamieci(const TPamiecProcesu& Pamiec, int ProgMB);

// The exit status of a service that ends itself for a memory restart: its
// unit starts it again on that status (RestartForceExitStatus).
constexpr int KodWyjsciaRestartuPamieci = 75;
// The exit status of a service whose configuration can never work (a
// connections file that is missing or open to others, an unknown connection
// or user, no user named at all, a database that is not on its server or a
// SQLite file that is not there, a refused login): EX_CONFIG, which systemd
// shows as "CONFIG"; the unit does not restart it.
constexpr int KodWyjsciaBleduKonfiguracji = 78;

class TFeldgateServiceThread : public TThread {
    BRL_CLASS(TFeldgateServiceThread, TThread)
    TFeldgateServiceThread();
    ~TFeldgateServiceThread() override;

    bool Inicjuj(const AnsiString& ASufiks, const AnsiString& ABaza, const AnsiString& AWersja,
                 TOnKomunikat AOnKomunikat, int ACzekaj, const AnsiString& AIdent);

    void Komunikat(const AnsiString& Tekst, int Poziom);
    void KomunikatWyjatku(const Exception* Wyjatek, const AnsiString& Kontekst);
    void OdwiedzStrone();
    bool SprawdzPamiec(pid_t Proces);
    bool PobierzUzyciePamieci(pid_t Proces, const AnsiString& Etykieta);
    bool RestartUslugi();
    // Who restarts the service when its memory grew too large: a service
    // that runs as root asks the service manager to restart its unit; one
    // that runs as a user of its own may not, so it ends itself with
    // KodWyjsciaRestartuPamieci and its unit starts it again.
    static bool RestartPrzezMenedzeraUslug();
    // Whether the thread ended for such a restart of the process's own.
    bool KoniecDlaRestartu() const { return FKoniecDlaRestartu; }
    // Whether the thread ended because another process holds the exchange
    // and this service was told not to wait for it (CzekajNaBlokade).
    bool KoniecBoZajeta() const { return FKoniecBoZajeta; }
    // Whether the thread ended because the connection can never be made as
    // configured (EKLVBladKonfiguracji): retrying would only fill the log.
    bool KoniecBledemKonfiguracji() const { return FKoniecBledemKonfiguracji; }
    // The address the page visit asks for: "http://" in front of one that
    // starts with "www" or holds no "http".
    static AnsiString AdresStrony(const AnsiString& Strona);

    int Czekaj = 0;
    AnsiString Sufiks;
    AnsiString Baza;
    AnsiString Ident;
    AnsiString Wersja;
    TOnKomunikat OnKomunikat;
    WymianaDanych* Wymiana = nullptr;
    // Memory use above this many whole MiB is excessive.
    int ProgPamieciMB = 1400;
    // False for a service started by hand: it ends when another process
    // holds the exchange instead of waiting for it. Set before Inicjuj.
    bool CzekajNaBlokade = true;
    // Called when Execute has ended, however it ended.
    std::function<void()> OnZakonczony;

protected:
    void Execute() override;

private:
    void Pracuj();
    // Polacz of the session; false, logged, when it raised.
    bool PolaczZBaza();
    void Harmonogram();
    // One run; false when it failed (logged).
    bool Eksport();
    bool Import();
    // Sleeps up to ASekund seconds in steps of KrokCzekaniaMs, so that a stop
    // request ends the wait at once; false on a stop request.
    bool CzekajSekund(int ASekund);
    static constexpr uint32_t KrokCzekaniaMs = 100;
    pid_t FRestart = -1;
    std::atomic<bool> FKoniecDlaRestartu{false};
    std::atomic<bool> FKoniecBoZajeta{false};
    std::atomic<bool> FKoniecBledemKonfiguracji{false};
};
