#pragma once
// The names the service is known by: its unit, its log file and the suffix
// of its command line, all made from the database name by one rule, so that
// the installation and the running service always agree.
//
// A service name holds letters, digits and underscores only. A database
// name may hold more ("Sklep-2", "Sklep.1", "Moja baza"): every other byte
// becomes "_x" and two upper-case hex digits, which the suffix rule of the
// command line (which ends at a blank or a '-') reads back whole.

#include "platform/Text.h"

// "_" + the encoded database name: the command line's "-nazwa=" value.
AnsiString SufiksUslugi(const AnsiString& NazwaBazy);
// Whether the suffix may be part of a service name.
bool CzyPoprawnySufiks(const AnsiString& Sufiks);
// "FeldgateSrv" + suffix.
AnsiString NazwaUslugiZSufiksem(const AnsiString& Sufiks);
// The unit file's name: the service name and ".service".
AnsiString NazwaJednostki(const AnsiString& Sufiks);
// The service log's file name: "Feldgate" + suffix + ".log".
AnsiString NazwaPlikuLogu(const AnsiString& Sufiks);
