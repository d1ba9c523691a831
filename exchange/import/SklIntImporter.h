#pragma once
// The web-shop order importer of one exchange session.
//
// One run (WykonajImport) fetches the shop's order files from the FTP
// server when so configured, unpacks packed ones, and then handles every
// order file waiting in the import folder, one by one: its orders are
// written into the retail database, each in one transaction of its own
// (XmlImport.h); the refused ones go into a reject file "err_" + the file's
// name beside it; the file is copied to the archive and deleted. A file that
// is no order file is moved to the reject file's name and kept.
//
// A run survives what one file or one order does: a failing order is
// refused with its reason, a file that cannot be read or whose reject file
// cannot be written is reported and left where it is, and the run goes on
// with the next file. A name already taken by an older reject file never
// keeps a file from being set aside: it then gets a free name beside it.
//
// A fault of the database (XmlImport.h) ends the run instead: the file
// being read stays as it was, the exception goes on to the session, and
// the next run reads the file again. The importer remembers which orders of
// that file were already written, so the next run takes them as done
// instead of refusing them as present.
//
// A run killed at any moment leaves every order wholly written or not at
// all; the file it was reading stays and is read again by the next run,
// whose writer refuses the orders already written as present.
#include <functional>
#include <map>
#include <set>

#include "exchange/app/TOnKomunikat.h"
#include "platform/Exception.h"
#include "platform/Text.h"

class SkIntKLVKonfig;
class TDmKLVWDWykazy;
class TStrings;
class XmlImport;

class SklIntImporter {
public:
    SklIntImporter(TDmKLVWDWykazy* AWykazy, SkIntKLVKonfig* AKonfig, TOnKomunikat AOnKomunikat);
    ~SklIntImporter();
    SklIntImporter(const SklIntImporter&) = delete;
    SklIntImporter& operator=(const SklIntImporter&) = delete;

    // One run; true when the list of order files was walked to its end,
    // false when no file waited or unpacking failed.
    bool WykonajImport();
    void Loguj(const AnsiString& Tekst, int Poziom);
    void LogujWyjatek(const Exception* Wyjatek, const AnsiString& Tekst);
    bool OdbierzZFTP();
    bool RozpakujPliki(TStrings* Lista);

    // How many orders the last run wrote and refused (for the caller's
    // summary).
    int ZapisaneZamowienia() const { return FZapisane; }

    TDmKLVWDWykazy* Wykazy;
    SkIntKLVKonfig* Konfig;
    TOnKomunikat OnKomunikat;
    AnsiString NazwaDanychDostawy;
    AnsiString NazwaDanychFaktury;
    // The service's stop request, asked between order files: the files not
    // read yet wait for the next run.
    std::function<bool()> CzyZatrzymac;

private:
    bool Zatrzymano();
    // False, logged with the reason, for a file above the size setting.
    bool RozmiarDozwolony(const AnsiString& Sciezka);
    void ImportujPlik(XmlImport& Import, const AnsiString& Sciezka);
    void OdlozBlednyPlik(const AnsiString& Sciezka);
    void KopiujDoArchiwum(const AnsiString& Sciezka);

    int FZapisane = 0;
    // Per file stopped by a database fault: the shop order ids written
    // from it before the fault.
    std::map<AnsiString, std::set<int>> FPrzerwanePliki;
};
