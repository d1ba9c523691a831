#pragma once
// The service: its start parameters from the command line, the worker
// thread it owns, and the service log beside the program, to which every
// log line of the service goes.
//
// On this system the service manager is systemd: the process started with
// the service switch is the service. Uruchom runs it in the foreground
// until SIGTERM (or SIGINT) arrives, which is the service stop; a worker
// thread that ends by itself ends the process as a stopped service.

#include <atomic>
#include <memory>
#include <vector>

#include "exchange/app/TOnKomunikat.h"
#include "platform/SyncObjs.h"
#include "platform/Text.h"

class TFeldgateServiceThread;

class TFeldgateSrv {
public:
    TFeldgateSrv();
    ~TFeldgateSrv();
    TFeldgateSrv(const TFeldgateSrv&) = delete;
    TFeldgateSrv& operator=(const TFeldgateSrv&) = delete;

    // The start parameters: the raw text after the program name and the
    // parsed parameters. Raises when the suffix cannot be part of the
    // service's name.
    void CzytajParametry(const AnsiString& LiniaPolecen, const std::vector<AnsiString>& Parametry);
    // The "-cpar" form; true with both values non-empty.
    static bool CzytajParametrCpar(const AnsiString& LiniaPolecen, AnsiString& Baza, AnsiString& Ident);

    void OtworzPlikLogu();
    // One line of the service log; the show flag is ignored. A line that
    // cannot be written is lost: logging never stops the run it records.
    void DodajKomunikat(const AnsiString& Tekst, int Poziom, bool Pokaz);
    // The line as the log holds it (without its line end).
    static AnsiString LiniaLogu(const AnsiString& Tekst, int Poziom, int Rok, int Miesiac, int Dzien, int Godzina,
                                int Minuta, int Sekunda);

    bool ServiceStart();
    // Whether a person started the service on a terminal: its standard
    // error is one, and no service manager started it (systemd sets
    // INVOCATION_ID in every unit it starts).
    static bool UruchomionaRecznie();
    void ServiceStop();
    void WatekZakonczony();

    // Runs the service until it is stopped; the process's exit code.
    int Uruchom();

    AnsiString Nazwa = "FeldgateSrv";
    AnsiString Sufiks;
    AnsiString Baza;
    AnsiString Ident;
    int Czekaj = 30;
    // Where the log file goes: the log folder (FolderDanych.h) unless set.
    AnsiString FolderLogu;
    // The memory threshold in whole MiB handed to the worker thread.
    int ProgPamieciMB = 1400;
    AnsiString SciezkaLogu() const;

private:
    TCriticalSection SekcjaLogu;
    bool FLogOtwarty = false;
    // The start failed on a configuration that can never work.
    bool FStartBledemKonfiguracji = false;
    std::unique_ptr<TFeldgateServiceThread> Watek;
    std::atomic<bool> FWatekZakonczony{false};
};
