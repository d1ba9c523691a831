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
    const AnsiString pdfEmail = TDmKLVDrukarka::ZapisanyKatalogAutoPDF();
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
