#pragma once
// The user's connections file: the retail databases this user reaches, by
// name, and which of them is the default. A text file of sections:
//
//   [Polaczenia]
//   Domyslne=Demo
//
//   [Demo]
//   Silnik=sqlite
//   Plik=/home/anna/.local/share/kelvora/demo.sqlite
//
//   [Centrala]
//   Silnik=postgresql
//   Serwer=127.0.0.1
//   Port=5432
//   Baza=kelvora
//   Login=kelvora
//   Haslo=...
//   Uzytkownik=admin
//
// "Login" and "Haslo" are the database server's account; "Uzytkownik" is the
// retail user the session logs in as when the caller names none. Because the
// file may hold a password, a file that others than its owner may read is
// refused for a connection that carries one (as a client's password file
// is), and no error text ever quotes a password.
//
// The file is UTF-8, as every editor here writes it; a file whose sections,
// keys or values are not well-formed UTF-8 (written earlier, in
// Windows-1250) is read as Windows-1250. Comments (";" or "#" first) never
// decide it. A line whose name or value holds a character that Windows-1250
// has not is refused: it would name another connection or file.
//
// Where the file is: the environment variable KELVORA_POLACZENIA when set
// (then the file must exist), else polaczenia.ini in the user's
// configuration folder ($XDG_CONFIG_HOME/kelvora, ~/.config/kelvora), which
// is created with the demo connection for a new user.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "outside/connection/TKLVDialektSQL.h"
#include "platform/Text.h"

struct TKLVPolaczenie {
    AnsiString Nazwa;
    TKLVSilnik Silnik = TKLVSilnik::Sqlite;
    AnsiString Plik;    // sqlite: the database file
    AnsiString Serwer;  // postgresql: host name or address
    int Port = 5432;
    AnsiString Baza;        // postgresql: database name
    AnsiString Login;       // postgresql: server account
    AnsiString Haslo;       // postgresql: its password, may be empty
    AnsiString Uzytkownik;  // retail user when the caller names none
    // The ODBC connect string, password included: for the link only.
    std::string ConnectString() const;
};

class TKLVPolaczenia {
public:
    // The file's path (see above).
    static AnsiString SciezkaPliku();
    // The demo database of a new user: demo.sqlite in the user's data
    // folder ($XDG_DATA_HOME/kelvora, ~/.local/share/kelvora).
    static AnsiString SciezkaBazyDemo();

    // Reads the file of SciezkaPliku(), creating it first for a new user.
    // EKLVExceptionBase when it is missing (named by the environment),
    // unreadable or malformed.
    static TKLVPolaczenia Wczytaj();
    // Reads the given file; it must exist.
    static TKLVPolaczenia WczytajPlik(const AnsiString& ASciezka);

    const AnsiString& GetDomyslne() const { return FDomyslne; }
    // What the file holds that nothing reads (an unknown key: a typing
    // mistake would otherwise go unnoticed), one text each with its line.
    const std::vector<AnsiString>& Ostrzezenia() const { return FOstrzezenia; }
    // The named connection (names compared without regard to case).
    // EKLVExceptionBase for an unknown name (naming, for a file read as
    // Windows-1250, the line that made it so), or for a connection with a
    // password in a file that others may read.
    TKLVPolaczenie Znajdz(const AnsiString& ANazwa) const;

private:
    AnsiString FSciezka;
    AnsiString FDomyslne;
    bool FCzytelnyDlaInnych = false;
    int FWierszWindows1250 = 0;                         // the line that is not UTF-8; 0: read as UTF-8
    std::map<std::string, TKLVPolaczenie> FPolaczenia;  // by lower-case name
    std::vector<AnsiString> FOstrzezenia;
};
