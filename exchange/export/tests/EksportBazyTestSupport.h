#pragma once
// The export run against a real retail database: the demo database made
// afresh for every test on the tests' SQLite file or their self-started
// PostgreSQL, reached by name through a connections file as the program
// reaches it, with the hub, the configuration and the list definition the
// session would build, and an exporter writing UTF-8 list files into a
// scratch folder.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/testsupport/PlikPolaczenSilnikow.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"
#include "platform/SysUtils.h"
#include "platform/testsupport/TZapisLogu.h"

namespace eksporttest {

// The test program's own folder, removed when the program ends (by the
// process that made it, not by a forked child's exit): ctest starts a
// program per test, and each left its folder behind.
inline std::string Folder() {
    struct TFolder {
        std::string Path = "/tmp/klv-eksport-XXXXXX";
        pid_t Owner = getpid();
        TFolder() {
            if (!mkdtemp(Path.data())) throw std::runtime_error("no temporary folder");
        }
        ~TFolder() {
            std::error_code ignored;
            if (getpid() == Owner) std::filesystem::remove_all(Path, ignored);
        }
    };
    static const TFolder folder;
    return folder.Path;
}

// A connections file naming the SQLite test database and, for a test on
// PostgreSQL (and by default), the PostgreSQL server's.
inline std::string ConnectionsFile(const std::string& Engine = "postgresql") {
    return ZapiszPlikPolaczenSilnikow(Folder() + "/polaczenia.ini", Engine);
}

inline TKLVSilnik Silnik(const std::string& Engine) {
    return Engine == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
}

// A fresh demo database: the dictionaries and the classification in full,
// a few goods and customers.
// An empty folder of that name (a "/" in it becomes "_") below the tests'
// folder, emptied first when an earlier run left it.
inline std::string CzystyKatalog(std::string Nazwa) {
    std::replace(Nazwa.begin(), Nazwa.end(), '/', '_');
    const std::string katalog = Folder() + "/" + Nazwa;
    (void)!system(("rm -rf '" + katalog + "'").c_str());
    mkdir(katalog.c_str(), 0755);
    return katalog;
}

inline void NowaBazaDemo(const std::string& Engine, int Towary = 20, bool PelnyZakres = false) {
    auto link = OdbcTestEngines::NewConnectedLink(Engine);
    UsunSchemat(link.get(), Silnik(Engine));
    UtworzSchemat(link.get(), Silnik(Engine));
    TKLVLicznikiDemo liczniki;
    liczniki.Towary = Towary;
    liczniki.Kontrahenci = 5;
    liczniki.Zamowienia = 0;
    liczniki.PelnyZakres = PelnyZakres;
    WypelnijDanymiDemo(link.get(), Silnik(Engine), liczniki);
}

inline std::string Tresc(const std::string& Sciezka) {
    std::ifstream plik(Sciezka, std::ios::binary);
    std::stringstream s;
    s << plik.rdbuf();
    return s.str();
}

// A file's lines without the transmission id, which holds the time of the run.
inline std::string BezZnacznikaCzasu(const std::string& Tekst) {
    std::istringstream s(Tekst);
    std::string linia, wynik;
    while (std::getline(s, linia))
        if (linia.find("<transmisja_id>") == std::string::npos) wynik += linia + "\n";
    return wynik;
}

inline void Zapisz(const std::string& Sciezka, const std::string& Tekst) {
    std::ofstream(Sciezka, std::ios::binary | std::ios::trunc) << Tekst;
}

// The files of a folder whose names end so, sorted.
inline std::vector<std::string> Pliki(const std::string& Katalog, const std::string& Koncowka = ".xml") {
    std::vector<std::string> wynik;
    if (DIR* d = opendir(Katalog.c_str())) {
        while (dirent* w = readdir(d)) {
            const std::string nazwa = w->d_name;
            if (nazwa.size() > Koncowka.size() &&
                nazwa.compare(nazwa.size() - Koncowka.size(), Koncowka.size(), Koncowka) == 0)
                wynik.push_back(Katalog + "/" + nazwa);
        }
        closedir(d);
    }
    std::sort(wynik.begin(), wynik.end());
    return wynik;
}

// The connection, hub, configuration, definition and exporter of one
// session on the engine; a new exporter stands for a restart.
class TSesjaEksportu : public testsupport::TZapisLogu {
public:
    TSesjaEksportu(const std::string& Engine, const std::string& Katalog) {
        Baza = std::make_unique<TKLVBazaDanych>(21, "1.0", 0);
        Baza->PolaczBezOkna(Engine, "", true);
        Biblioteki = std::make_unique<TKLVBiblioteki>(21);
        Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, Biblioteki.get(), Baza.get(), nullptr);
        Konfig.CzasWczytaniaKonfiguracji = Now();
        Wykazy->WczytajKonfiguracje();
        Konfig.Wczytaj(Wykazy.get());
        Konfig.KatExportu = Katalog + "/eksport";
        Konfig.KatStanow = Katalog + "/stan";
        mkdir(Konfig.KatExportu.c_str(), 0755);
        mkdir(Konfig.KatStanow.c_str(), 0755);
        Konfig.PolskieZnaki = 7;
        Konfig.CoIleSprawdzWykazy = 1;
        Konfig.WyslijNaFTP = false;
        Konfig.KopiaDoArchiwum = false;
        Konfig.WykonujImport = false;
        ZbudujDefinicjeWykazow(&Definicja, false);
    }
    ~TSesjaEksportu() {
        Eksporter.reset();
        Wykazy.reset();
        Baza->Odlacz();
    }

    // A new exporter with the sent state loaded, as the session sets it up.
    SklIntEksporter& NowyEksporter() {
        Eksporter.reset();
        Log.clear();
        Eksporter = std::make_unique<SklIntEksporter>(Wykazy.get(), &Konfig, Zapisuj([this](const AnsiString& T) {
                                                          if (PoWierszu) PoWierszu(T);
                                                      }),
                                                      &Definicja, nullptr, nullptr);
        Eksporter->WczytajStan();
        return *Eksporter;
    }
    void Exec(const AnsiString& SQL) { Baza->ExecSQL(SQL); }
    std::string SciezkaStanu() const { return Konfig.KatStanow + "/Stan.xml"; }

    std::unique_ptr<TKLVBazaDanych> Baza;
    std::unique_ptr<TKLVBiblioteki> Biblioteki;
    std::unique_ptr<TDmKLVWDWykazy> Wykazy;
    SkIntKLVKonfig Konfig;
    DefinicjePol Definicja;
    std::unique_ptr<SklIntEksporter> Eksporter;
    // Told of every log line as it is written (a test's kill point).
    std::function<void(const AnsiString&)> PoWierszu;
};

// What one run wrote: its list file, parsed, and taken out of the export
// folder so that the next run's file stands alone.
struct TPlikWykazow {
    std::string Sciezka;
    pugi::xml_document Dokument;

    pugi::xml_node Wykazy() const { return Dokument.child("dane").child("wykazy"); }
    pugi::xml_node Sklep() const { return Dokument.child("dane").child("dane_sklepu"); }
    // The ids of a list's records, read from their id element.
    std::vector<int> Idy(const char* Lista, const char* Id) const {
        std::vector<int> wynik;
        for (pugi::xml_node r : Wykazy().child(Lista).children()) wynik.push_back(r.child(Id).text().as_int(-999));
        return wynik;
    }
    std::vector<std::string> Listy() const {
        std::vector<std::string> wynik;
        for (pugi::xml_node l : Wykazy().children()) wynik.push_back(l.name());
        return wynik;
    }
};

}  // namespace eksporttest
