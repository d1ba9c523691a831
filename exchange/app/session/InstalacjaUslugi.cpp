#include "exchange/app/session/InstalacjaUslugi.h"

#include <algorithm>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/NazwaUslugi.h"
#include "exchange/app/session/UslugaSystemd.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "platform/FileSystem.h"

namespace {

constexpr int MB_BLAD = 16;

// The path as the unit names it: system separators, no trailing one.
AnsiString SciezkaFolderu(const AnsiString& Folder) {
    std::string s = SystemPath(Trim(Folder));
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return Utf8ToAnsi(s);
}

// What the configuration must name before its service can run, as the
// window's fields call it: every export writes into the exchange folder and
// then its sent-state file, and a service whose folders were never set would
// write them into the root folder, which its sandbox keeps read-only.
// Empty when nothing is missing.
AnsiString BrakiKonfiguracjiUslugi(const SkIntKLVKonfig& K) {
    std::vector<AnsiString> braki;
    if (Trim(K.KatExportu).empty() || (K.WykonujImport && Trim(K.KatImportu).empty()))
        braki.push_back(Ansi("\"Katalog wymiany danych\""));
    if (Trim(K.KatStanow).empty()) braki.push_back(Ansi("\"Katalog pliku stanów aktualnych\""));
    if (braki.empty()) return AnsiString();
    AnsiString tekst = Ansi("Konfiguracja wymiany połączenia \"") + K.NazwaPolacznia + Ansi("\" nie wskazuje: ");
    for (size_t i = 0; i < braki.size(); ++i) tekst += (i ? ", " : "") + braki[i];
    return tekst + Ansi(" - ustaw w programie okienkowym (zakładka Konfiguracja) i zapisz (\"Zapisz konfig\")");
}

AnsiString FolderPliku(const AnsiString& Plik) {
    const std::string s = SystemPath(Trim(Plik));
    const size_t ukosnik = s.rfind('/');
    if (ukosnik == std::string::npos) return AnsiString();
    return Utf8ToAnsi(ukosnik == 0 ? std::string("/") : s.substr(0, ukosnik));
}

}  // namespace

std::vector<AnsiString> FolderyZapisuUslugi(const SkIntKLVKonfig& K, const AnsiString& PlikBazy) {
    std::vector<AnsiString> foldery;
    auto dodaj = [&foldery](const AnsiString& Folder) {
        if (Trim(Folder).empty()) return;
        if (std::find(foldery.begin(), foldery.end(), Folder) == foldery.end()) foldery.push_back(Folder);
    };
    // The mailed documents are printed into the printer setting's folder.
    // That setting is the user's, not the database's: it may name another
    // database's folder, so only a configuration that mails names it.
    const AnsiString pdfEmail = K.WysylajPotwPdfEMail ? TDmKLVDrukarka::ZapisanyKatalogAutoPDF() : AnsiString();
    for (const AnsiString* f :
         {&K.KatImportu, &K.KatExportu, &K.KatArchiwum, &K.KatStanow, &K.KatLokalnyPotwPdf, &pdfEmail})
        if (!Trim(*f).empty()) dodaj(SciezkaFolderu(*f));
    if (!Trim(PlikBazy).empty()) dodaj(FolderPliku(PlikBazy));
    return foldery;
}

bool ZainstalujUslugeBazy(const SkIntKLVKonfig& K, const AnsiString& PlikBazy, const AnsiString& ProgramUslugi,
                          int Czekaj) {
    const AnsiString bladNazwy = BladNazwyBazyUslugi(K.NazwaPolacznia);
    if (!bladNazwy.empty()) {
        TxTools::MsgBox(bladNazwy, Ansi("Błąd"), MB_BLAD);
        return false;
    }
    const AnsiString braki = BrakiKonfiguracjiUslugi(K);
    if (!braki.empty()) {
        TxTools::MsgBox(braki, Ansi("Błąd"), MB_BLAD);
        return false;
    }
    TDostepUslugi dostep;
    dostep.FolderyZapisu = FolderyZapisuUslugi(K, PlikBazy);
    if (!Trim(PlikBazy).empty()) dostep.FolderBazy = FolderPliku(PlikBazy);
    for (const AnsiString& folder : dostep.FolderyZapisu) {
        // The sandbox lets the service write named absolute paths only, and
        // a folder made later would belong to whoever made it.
        if (folder.empty() || folder[0] != '/' || !DirectoryExists(folder)) {
            TxTools::MsgBox(Ansi("Nie ma katalogu, do którego usługa ma zapisywać (podaj ścieżkę bezwzględną "
                                 "istniejącego katalogu): ") +
                                folder,
                            Ansi("Błąd"), MB_BLAD);
            return false;
        }
    }
    UstawDostepUslugi(dostep);
    const std::vector<AnsiString> linia = LiniaPolecenUslugi(ProgramUslugi, K.NazwaPolacznia, K.Uzytkownik, Czekaj);
    const AnsiString nazwa = NazwaUslugiBazy(K.NazwaPolacznia);
    return ZainstalujUsluge(nazwa, nazwa, linia, false, OpisUslugiBazy(K.NazwaPolacznia));
}

bool UsunUslugeBazy(const AnsiString& Baza) {
    // No limit here: a unit an older installation made for a longer name
    // can still be removed.
    const AnsiString nazwa = NazwaUslugiBazy(Baza);
    return UsunUsluge(nazwa, nazwa);
}
