#pragma once
// The program's own log files, one rule for both: the service's
// "Feldgate<suffix>.log" and the window program's "Feldgate.log", each in
// the data folder for logs (FolderDanych.h: beside the program when the
// program runs from its build tree). One line per line of a message, every
// level, ended by LF as text files on this system are:
//   dd-mm-yy|hh:nn:ss|LEVEL  |text
// with the year modulo 1000 (2026 -> 26, 2100 -> 100). The text is whatever
// follows the third "|", whole, a "|" of its own included; a message of
// several lines (an error with its causes) gives a line for each, every one
// with the date, time and level, so no line of the file lacks its columns
// and nothing of the message is lost; the paths it shows are written with
// "/". A program start ("Uruchomiono program") is set off from what an
// earlier start wrote by an empty line. Each line opens, appends and closes
// the file, never through a link; a line that cannot be written is lost,
// never a run or the window. Lines are UTF-8.

#include <vector>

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

    // The text's lines as the file holds them: broken at LF (and CR LF),
    // a lone CR made a blank, empty lines left out; one empty line for an
    // empty text.
    static std::vector<AnsiString> LinieTekstu(const AnsiString& Tekst);
    // The text with every "\" of the paths it shows (each from a "/" to the
    // next blank, quote or closing bracket) turned into "/", but for the
    // "\xHH" that writes a byte of a name there.
    static AnsiString SciezkiZUkosnikami(const AnsiString& Tekst);
    // The message's lines as the file holds them, joined by LF, without the
    // last line end.
    static AnsiString Linia(TDateTime Kiedy, int Poziom, const AnsiString& Tekst);

private:
    AnsiString FSciezka;
};
