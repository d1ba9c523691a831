#pragma once
// Installation and removal of the service as a systemd unit. The unit file
// is written into the unit folder (a setting: /etc/systemd/system unless
// set, so that tests install into a folder of their own) and systemd is
// told through the systemctl program found on the PATH, started with an
// argument vector. Every outcome is shown through TxTools::MsgBox.

#include <vector>

#include "platform/Text.h"

// The unit folder and its setting; an empty text restores the default.
AnsiString KatalogJednostekSystemd();
void UstawKatalogJednostekSystemd(const AnsiString& Katalog);

// The service's command line for a database: the program, "-nazwa=" with
// the service suffix, "-BAZA=", "-IDENT=", "-srv" and, with a delay above
// 0, "-CZEKAJ=".
std::vector<AnsiString> LiniaPolecenUslugi(const AnsiString& Program, const AnsiString& Baza,
                                           const AnsiString& Ident, int Czekaj);
// "FeldgateSrv_" with the database name as the service suffix encodes it.
AnsiString NazwaUslugiBazy(const AnsiString& Baza);
// "FeldgateSrv - " + database + " - wymiana danych ze sklepem internetowym".
AnsiString OpisUslugiBazy(const AnsiString& Baza);

// The unit file's text.
AnsiString TekstJednostki(const AnsiString& NazwaWyswietlana, const std::vector<AnsiString>& LiniaPolecen,
                          const AnsiString& Opis);

// The quote switch has no meaning for an argument vector: it is accepted
// and the arguments are passed as they are.
bool ZainstalujUsluge(const AnsiString& NazwaUslugi, const AnsiString& NazwaWyswietlana,
                      const std::vector<AnsiString>& LiniaPolecen, bool Cudzyslow, const AnsiString& Opis);
bool UsunUsluge(const AnsiString& NazwaUslugi, const AnsiString& NazwaWyswietlana);
