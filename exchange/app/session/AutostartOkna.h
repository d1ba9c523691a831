#pragma once
// The window program's autostart entry: an XDG autostart file
// "Feldgate_<connection>.desktop" in the user's autostart folder whose
// command line starts the window program on that database,
//   "<program>" BAZA=<connection> IDENT=<user> CZEKAJ=<seconds>
// quoted as desktop entries quote their command lines. The older entry
// "Feldgate.desktop", made without the database, goes at every write and
// removal. The connection name reaches the file name only as one plain
// name: a name with a separator, "..", or a control character is refused.
// Failures raise Exception, for the caller to pass on.

#include "platform/Text.h"

// $XDG_CONFIG_HOME/autostart, else $HOME/.config/autostart.
AnsiString FolderAutostartu();

class TAutostartOkna {
public:
    explicit TAutostartOkna(const AnsiString& AFolder = FolderAutostartu()) : FFolder(AFolder) {}

    // The entry's path for the connection; raises for a refused name.
    AnsiString Plik(const AnsiString& NazwaPolacznia) const;

    // Writes the entry anew (the folder made when missing) through an atomic
    // writer.
    void Zapisz(const AnsiString& Program, const AnsiString& NazwaPolacznia, const AnsiString& Uzytkownik,
                int Czekaj) const;
    void Usun(const AnsiString& NazwaPolacznia) const;
    // Whether the entry exists; when its command line holds "CZEKAJ=" (any
    // case, not at its start) followed by digits, Czekaj takes their number
    // (30 when they make no valid number). Czekaj is left alone otherwise.
    bool Odczytaj(const AnsiString& NazwaPolacznia, int& Czekaj) const;

    // The command line as the entry's Exec value holds it.
    static AnsiString LiniaExec(const AnsiString& Program, const AnsiString& NazwaPolacznia,
                                const AnsiString& Uzytkownik, int Czekaj);

private:
    AnsiString FFolder;
};
