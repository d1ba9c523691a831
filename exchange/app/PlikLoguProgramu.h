#pragma once
// The program's own log files, one rule for both: the service's
// "Feldgate<suffix>.log" and the window program's "Feldgate.log", each in
// the data folder for logs (FolderDanych.h: beside the program when the
// program may write there). One line per message, every level, ended by
// CR LF:
//   dd-mm-yy|hh:nn:ss|LEVEL  |text
// with the year modulo 1000 (2026 -> 26, 2100 -> 100). The text loses every
// CR LF pair and is cut before its first "|", so a line always has its four
// columns; the paths it shows are written with "/". A program start ("Uruchomiono program") is set off from what an
// earlier start wrote by an empty line. Each line opens, appends and closes
// the file, never through a link; a line that cannot be written is lost,
// never a run or the window. Lines are UTF-8.

#include "platform/SysUtils.h"
#include "platform/Text.h"

inline constexpr const char* NazwaPlikuLoguOkna = "Feldgate.log";

class TPlikLoguProgramu {
public:
    // The window program's file in the data folder for logs.
    TPlikLoguProgramu();
    // The file at a path of the caller's.
    explicit TPlikLoguProgramu(const AnsiString& ASciezka) : FSciezka(ASciezka) {}

    // Creates the file when it is missing; false when it cannot be opened
    // for appending.
    bool Otworz();
    // Appends the message's line; a failure is absorbed.
    void Zapisz(const AnsiString& Tekst, int Poziom);

    const AnsiString& Sciezka() const { return FSciezka; }

    // The text as the file holds it: CR LF pairs removed, cut at "|", its
    // paths written with "/".
    static AnsiString PrzygotujTekst(const AnsiString& Tekst);
    // The text with every "\" of the paths it shows (each from a "/" to the
    // next blank, quote or closing bracket) turned into "/".
    static AnsiString SciezkiZUkosnikami(const AnsiString& Tekst);
    // The whole line, without its line end.
    static AnsiString Linia(TDateTime Kiedy, int Poziom, const AnsiString& Tekst);

private:
    AnsiString FSciezka;
};
