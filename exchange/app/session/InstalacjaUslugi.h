#pragma once
// One database's service, installed and removed by the same code from the
// main window's buttons and from a server's shell (feldgate -instaluj,
// feldgate -usun): the service's names and command line come from the
// connection's name, and the folders its unit lets it write come from the
// exchange configuration, so that a service installed either way writes
// where the configuration says. UslugaSystemd.h does the rest and shows
// every outcome through TxTools::MsgBox: a box in the window, a line on the
// terminal.

#include <vector>

#include "platform/Text.h"

class SkIntKLVKonfig;

// The folders the service of this configuration writes, as absolute system
// paths, each once: the import, export, archive, state-file and local PDF
// folders that are set, the folder the mailed documents are printed into
// when the configuration mails them (the printer setting
// TDmKLVDrukarka::ZapisanyKatalogAutoPDF, the user's, so one that another
// database's configuration stored is not named otherwise) and the
// folder of a SQLite database file (the driver writes its journal beside
// the file; empty for a server database).
std::vector<AnsiString> FolderyZapisuUslugi(const SkIntKLVKonfig& K, const AnsiString& PlikBazy);

// Installs the service of the configuration's connection (NazwaPolacznia)
// working as its user (Uzytkownik), with the start delay in seconds, started
// as the program at ProgramUslugi. A folder of FolderyZapisuUslugi that is
// not an absolute path of an existing folder fails the installation, named
// in its message, before anything is written; so does a connection name
// longer than a service name can carry (BladNazwyBazyUslugi), and a
// configuration that names no exchange folder or no folder of the sent-state
// file (never configured), in one line naming the window's fields to set.
bool ZainstalujUslugeBazy(const SkIntKLVKonfig& K, const AnsiString& PlikBazy, const AnsiString& ProgramUslugi,
                          int Czekaj);
// Removes the service of the connection.
bool UsunUslugeBazy(const AnsiString& Baza);
