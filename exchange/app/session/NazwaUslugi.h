#pragma once
// The names the service is known by: its unit, its log file and the suffix
// of its command line, all made from the database name by one rule, so that
// the installation and the running service always agree.
//
// A suffix the installation makes holds letters, digits and underscores
// only. A database name may hold more ("Sklep-2", "Sklep.1", "Moja baza"):
// every other byte, the underscore included, becomes "_x" and two
// upper-case hex digits, so that distinct names always give distinct
// services ("Sklep-2" gives _Sklep_x2D2, "Sklep_x2D2" gives _Sklep_x5Fx2D2).
// A suffix given by hand may also carry what else a unit name may: '-',
// '.' and ':'.

#include "platform/Text.h"

// The longest suffix of a service: its unit and log file names stay well
// inside a file name's 255 bytes.
constexpr size_t MaksDlugoscSufiksu = 200;
// The longest database name a service is made for: every character may
// become four of the suffix, which must still fit.
constexpr size_t MaksDlugoscNazwyBazy = (MaksDlugoscSufiksu - 1) / 4;

// "_" + the encoded database name: the command line's "-nazwa=" value.
AnsiString SufiksUslugi(const AnsiString& NazwaBazy);
// Empty when a service can be made for the database name, else the one
// line that says why not (a name longer than MaksDlugoscNazwyBazy).
AnsiString BladNazwyBazyUslugi(const AnsiString& NazwaBazy);
// Whether the suffix may be part of a service name: a unit name's
// characters but '\\', at most MaksDlugoscSufiksu of them.
bool CzyPoprawnySufiks(const AnsiString& Sufiks);
// Whether a whole service name may name a unit: the same characters, and
// short enough for its ".service" file.
bool CzyPoprawnaNazwaUslugi(const AnsiString& Nazwa);
// "FeldgateSrv" + suffix.
AnsiString NazwaUslugiZSufiksem(const AnsiString& Sufiks);
// The unit file's name: the service name and ".service".
AnsiString NazwaJednostki(const AnsiString& Sufiks);
// The service log's file name: "Feldgate" + suffix + ".log".
AnsiString NazwaPlikuLogu(const AnsiString& Sufiks);
