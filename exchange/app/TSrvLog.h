#pragma once
// Log levels and the rotating log file for unattended use.
//
// Every log line of the program carries a level from 0 (SEVERE) to 4
// (FINEST) and prints the level's name padded to 7 characters.
//
// TSrvLog names its file by day, week or month (or keeps one file), rolls a
// file over when it grows past a maximum size (renaming it with a time
// stamp, or shifting numbered files when more than one is kept), can copy
// SEVERE lines into a separate error file, drops lines above its level and
// writes UTF-8 lines ended by LF. It never reports a failure: a log that
// cannot be opened drops its lines, and a line that cannot be written is
// lost, so that logging never stops the work it records.
//
// Settings take effect at the next line: Ustaw stores them and marks the
// log for opening, and Zapisz opens before it writes. Lines, and the opening
// a line triggers, are serialised by the log's lock.

#include <functional>
#include <memory>

#include "library/foundation/TMFile.h"
#include "platform/SyncObjs.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

constexpr int KLV_LOG_SEVERE = 0;
constexpr int KLV_LOG_WARNING = 1;
constexpr int KLV_LOG_INFO = 2;
constexpr int KLV_LOG_FINE = 3;
constexpr int KLV_LOG_FINEST = 4;

// "SEVERE", "WARNING", "INFO", "FINE", "FINEST"; empty for any other level.
// Padded: blanks appended up to 7 characters.
AnsiString NazwaPoziomuLogu(int Poziom, bool Wyrownany);

class TSrvLog {
public:
    // The largest file the log lets grow, and the limit of an error file
    // found at opening.
    static constexpr int MaksymalnyRozmiar = 104857600;

    TSrvLog();
    ~TSrvLog();
    TSrvLog(const TSrvLog&) = delete;
    TSrvLog& operator=(const TSrvLog&) = delete;

    // Stores the settings and marks the log for opening before the next line.
    void Ustaw(const AnsiString& AFolder, int ATryb, const AnsiString& APrzyrostek, bool AOsobnyPlikBledow,
               int AMaksRozmiar, int ALiczbaPlikow, int APoziom, bool AZamykajPoZapisie);

    void Zapisz(int APoziom, const AnsiString& Tekst);
    bool Otworz(const AnsiString& AFolder, int ATryb, const AnsiString& APrzyrostek, bool AOsobnyPlikBledow,
                int AMaksRozmiar, int ALiczbaPlikow);
    void UstawTryb(int ATryb);
    // The current or time-stamped main or error file; sets DataNazwy.
    AnsiString NazwaPliku(bool ZeZnacznikiem, bool DlaBledow);
    // Numbered file 0, after shifting the numbered files when asked.
    AnsiString PrzesunPliki(bool Przesun);

    std::unique_ptr<TMFile> Plik;
    std::unique_ptr<TMFile> PlikBledow;
    AnsiString Folder;
    AnsiString NazwaBazowa;
    TDateTime DataNazwy = 0;
    int Tryb = 0;  // 1 daily, 2 weekly, 3 monthly, else one file
    TCriticalSection Blokada;
    bool ZamykajPoZapisie = false;
    bool OsobnyPlikBledow = false;
    bool DoOtwarcia = false;
    AnsiString FolderUstawiony;  // empty: the log folder (FolderDanych.h)
    AnsiString Przyrostek;
    int Poziom = KLV_LOG_FINEST;
    bool Konfigurator = false;  // "SrvKonf", one file, no error file
    int MaksRozmiar = MaksymalnyRozmiar;
    int LiczbaPlikow = 1;

    // The local time the names and lines are made with; tests set a clock.
    std::function<TDateTime()> Zegar = [] { return Now(); };

private:
    AnsiString Numerowany(int Numer) const;
    AnsiString Odlozony(TDateTime Teraz) const;
    void Przesun();
    // Closes and frees the file, renames it to `Na` unless empty, and opens
    // a new one at its path; the end of the file is the position.
    static void Odnow(std::unique_ptr<TMFile>& APlik, const AnsiString& Na);
    static std::unique_ptr<TMFile> OtworzNaKoncu(const AnsiString& Sciezka);
};
