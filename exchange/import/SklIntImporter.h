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
// cannot be written is reported once and left where it is, and the run goes
// on with the next file. A name already taken by an older reject file, a
// link under it or a name too long for the file system never keeps a file
// from being answered: it then gets a free numbered name beside it.
//
// A file is taken only when it is complete: a symbolic link under an order
// file's name is never read; a file that the runs have not seen unchanged
// for the settle time (SkIntKLVKonfig::CzasUstaleniaPlikuZamowien, measured
// on the service's own tick, never against the file's times), that some
// process still holds open for writing (asked of the kernel by a read lease
// where the service may take one: detail/PlikZamowien_p.h) or that
// changed while it was read waits for the next run, and so does one that is
// empty or cut short until it has stood unchanged for twelve settle
// times; only then is it set aside with its reason, and never while it is
// still growing. A file whose first element is well-formed and closed is
// complete: when it is no order file it is set aside at once. No file is
// set aside while it is open for writing.
//
// Every order is stored with the file that wrote it (XmlImport.h), so a
// file left in the folder by anything (a kill at any moment, a fault of the
// database, a reject file that a full disk refused, a takeover by another
// service, the folder copied elsewhere and the setting pointed at it) is
// finished by whoever reads it next: its own orders count as
// done and are not refused, and each order is wholly written or not at all.
#include <functional>
#include <memory>
#include <set>

#include "exchange/app/TOnKomunikat.h"
#include "platform/Exception.h"
#include "platform/Text.h"

namespace klv_import {
struct TPlikZamowien;
struct TStanPliku;
class TObserwacjePlikow;
}  // namespace klv_import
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
    void ImportujPlik(XmlImport& Import, const AnsiString& Sciezka);
    // True with the file read when it is an order file ready to import;
    // otherwise it says why it waits or was set aside.
    bool WezPlik(const AnsiString& Sciezka, klv_import::TPlikZamowien& Plik);
    // How long an empty or unparseable file may still be in the writing.
    double WiekNiekompletnegoPliku() const;
    // False, logged once, when no reject file could be written: the order
    // file stays.
    bool ZapiszPlikOdrzuconych(XmlImport& Import, const AnsiString& Sciezka);
    // Moved to its reject name unless it changed since it was read as AStan
    // (the uploader is still at it).
    void OdlozBlednyPlik(const AnsiString& Sciezka, const klv_import::TStanPliku& AStan);
    void KopiujDoArchiwum(const AnsiString& Sciezka);
    // A file's lasting trouble is logged at its first run, not every few
    // seconds after.
    void ZglosRaz(const AnsiString& Sciezka, const AnsiString& Tekst);
    // That files of other users are taken by the settle time alone, and
    // which capability the service needs to tell a paused upload.
    void OstrzezBezPrawaDzierzawy(const AnsiString& Sciezka);

    int FZapisane = 0;
    std::set<AnsiString> FZgloszone;
    // The names of the files this run's FTP download fetched.
    std::set<AnsiString> FPobrane;
    // What the runs saw of each waiting file, for its settle time.
    std::unique_ptr<klv_import::TObserwacjePlikow> FObserwacje;
};
