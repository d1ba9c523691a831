#pragma once
// Installation and removal of the service as a systemd unit. The unit file
// is written into the unit folder (a setting: /etc/systemd/system unless
// set, so that tests install into a folder of their own) and systemd is
// told through the systemctl program found on the PATH, started with an
// argument vector. Every outcome is shown through TxTools::MsgBox.
//
// The unit runs the service as a system user of its own ("kelvora", made by
// the installation through systemd-sysusers when it is missing, so the
// exchange folders can be given to it) in systemd's sandbox: no new
// privileges, the system read-only, homes read-only, a private /tmp, only
// local and internet sockets, and write access only to its state and log
// folders (/var/lib/kelvora, /var/log/kelvora) and to the folders the
// installation names (the exchange folders of the configuration, a SQLite
// database's folder). The connections file is handed to it by systemd as a
// credential, so it stays readable by its owner alone. The installation also
// puts a logrotate rule for the services' logs into /etc/logrotate.d (once,
// shared by every service; kept when a service is removed; a system without
// that folder gets none and is told its logs will not be rotated). A service
// that ends itself for a memory restart (KodWyjsciaRestartuPamieci) or fails
// is started again after a pause, but for one whose configuration can never
// work (KodWyjsciaBleduKonfiguracji): that unit stays failed. An
// installation that fails undoes what it made (the unit, the rule, the
// user) and says in a line of its own which step failed.
//
// A unit's name is matched without regard to letter case, as a
// connection's name is: installing refuses a second unit that differs only
// in case, removing finds the unit however its name is cased.

#include <vector>

#include "platform/Text.h"

// The unit folder and its setting; an empty text restores the default.
AnsiString KatalogJednostekSystemd();
void UstawKatalogJednostekSystemd(const AnsiString& Katalog);

// The root of the system the service is installed into: empty for the
// running system; else a folder holding another system's tree (an image
// being prepared, a test's folder). With a root, the unit goes to
// <root>/etc/systemd/system unless the unit folder is set, the service's
// user is made in <root>/etc/passwd, the unit is enabled offline
// (systemctl --root) and the running systemd is told nothing.
AnsiString KatalogGlownySystemu();
void UstawKatalogGlownySystemu(const AnsiString& Katalog);

// The service's command line for a database: the program, "-nazwa=" with
// the service suffix, "-BAZA=", "-IDENT=" unless the user is empty (the
// connection's Uzytkownik= then applies), "-srv" and, with a delay of 0 or
// more, "-CZEKAJ=" (a negative one leaves the service's default).
std::vector<AnsiString> LiniaPolecenUslugi(const AnsiString& Program, const AnsiString& Baza, const AnsiString& Ident,
                                           int Czekaj);
// "FeldgateSrv_" with the database name as the service suffix encodes it.
AnsiString NazwaUslugiBazy(const AnsiString& Baza);
// "FeldgateSrv - " + database + " - wymiana danych ze sklepem internetowym".
AnsiString OpisUslugiBazy(const AnsiString& Baza);

// The system user the unit runs the service as.
extern const char UzytkownikUslugi[];

// What the unit lets the service reach besides its own folders: the folders
// it may write and the connections file systemd hands it (empty: the file
// the installing program reads, TKLVPolaczenia::SciezkaPliku) and the
// folder of a SQLite database, which the unit waits to be mounted.
struct TDostepUslugi {
    std::vector<AnsiString> FolderyZapisu;
    AnsiString PlikPolaczen;
    AnsiString FolderBazy;
};
// What the next installations write into their units.
void UstawDostepUslugi(const TDostepUslugi& Dostep);

// The unit file's text.
AnsiString TekstJednostki(const AnsiString& NazwaWyswietlana, const std::vector<AnsiString>& LiniaPolecen,
                          const AnsiString& Opis, const TDostepUslugi& Dostep = {});

// The quote switch has no meaning for an argument vector: it is accepted
// and the arguments are passed as they are.
bool ZainstalujUsluge(const AnsiString& NazwaUslugi, const AnsiString& NazwaWyswietlana,
                      const std::vector<AnsiString>& LiniaPolecen, bool Cudzyslow, const AnsiString& Opis);
bool UsunUsluge(const AnsiString& NazwaUslugi, const AnsiString& NazwaWyswietlana);
