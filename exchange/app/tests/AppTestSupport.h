#pragma once
// Shared by the exchange program's tests: a fresh folder per test, whole
// files written and read as bytes, a stand-in program written as a shell
// script, an environment variable set for a while, and a retail database
// with the program's session on it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

class TFolderTestu {
public:
    TFolderTestu() {
        char wzor[] = "/tmp/feldgate-app-XXXXXX";
        if (mkdtemp(wzor)) FSciezka = wzor;
        EXPECT_FALSE(FSciezka.empty());
    }
    ~TFolderTestu() {
        std::error_code ec;
        std::filesystem::remove_all(FSciezka, ec);
    }
    TFolderTestu(const TFolderTestu&) = delete;
    TFolderTestu& operator=(const TFolderTestu&) = delete;

    const std::string& Sciezka() const { return FSciezka; }
    std::string Plik(const std::string& nazwa) const { return FSciezka + "/" + nazwa; }

private:
    std::string FSciezka;
};

inline void ZapiszBajty(const std::string& sciezka, const std::string& bajty) {
    std::ofstream out(sciezka, std::ios::binary | std::ios::trunc);
    out << bajty;
}

inline std::string CzytajBajty(const std::string& sciezka) {
    std::ifstream in(sciezka, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An executable shell script at the path.
inline void ZapiszSkrypt(const std::string& sciezka, const std::string& tresc) {
    ZapiszBajty(sciezka, "#!/bin/sh\n" + tresc + "\n");
    chmod(sciezka.c_str(), 0755);
}

// Sets an environment variable for the life of the object.
class TZmiennaSrodowiska {
public:
    TZmiennaSrodowiska(const char* nazwa, const std::string& wartosc) : FNazwa(nazwa) {
        if (const char* stara = getenv(nazwa)) {
            FBylaUstawiona = true;
            FStara = stara;
        }
        setenv(nazwa, wartosc.c_str(), 1);
    }
    ~TZmiennaSrodowiska() {
        if (FBylaUstawiona) setenv(FNazwa, FStara.c_str(), 1);
        else unsetenv(FNazwa);
    }
    TZmiennaSrodowiska(const TZmiennaSrodowiska&) = delete;
    TZmiennaSrodowiska& operator=(const TZmiennaSrodowiska&) = delete;

private:
    const char* FNazwa;
    bool FBylaUstawiona = false;
    std::string FStara;
};

// --- A retail database on each test engine -----------------------------------

// A fresh retail schema with a little demo data on the engine ("sqlite" or
// "postgresql"), a connections file naming it "Test", and the exchange
// program's database session and hub connected to it, as the program has
// them.
class TBazaTestu {
public:
    explicit TBazaTestu(const std::string& silnik)
        : FSilnik(silnik == "postgresql" ? TKLVSilnik::Postgresql : TKLVSilnik::Sqlite),
          FNazwaSilnika(silnik),
          FPlikPolaczen(FFolder.Plik("polaczenia.ini")),
          FPolaczenia("KELVORA_POLACZENIA", FPlikPolaczen),
          Biblioteki(21) {
        {
            auto link = OdbcTestEngines::NewConnectedLink(silnik);
            UsunSchemat(link.get(), FSilnik);
            UtworzSchemat(link.get(), FSilnik);
            TKLVLicznikiDemo liczniki;
            liczniki.Towary = 3;
            liczniki.Kontrahenci = 3;
            liczniki.Zamowienia = 0;
            WypelnijDanymiDemo(link.get(), FSilnik, liczniki);
        }
        std::string wpis = "[Polaczenia]\nDomyslne=Test\n\n[Test]\n";
        if (FSilnik == TKLVSilnik::Sqlite) {
            wpis += "Silnik=sqlite\nPlik=" + OdbcTestEngines::SqliteDatabasePath() + "\n";
        } else {
            const auto& pg = OdbcTestEngines::Postgres();
            wpis += "Silnik=postgresql\nSerwer=" + pg.Host + "\nPort=" + std::to_string(pg.Port) +
                    "\nBaza=" + pg.Database + "\nLogin=" + pg.User + "\nHaslo=" + pg.Password + "\n";
        }
        ZapiszBajty(FPlikPolaczen, wpis);
        chmod(FPlikPolaczen.c_str(), 0600);
        Baza = std::make_unique<TKLVBazaDanych>(21, "test", 0);
        Baza->PolaczBezOkna("Test", "", true);
        Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, &Biblioteki, Baza.get(), nullptr);
    }

    TKLVSilnik Silnik() const { return FSilnik; }
    const std::string& NazwaSilnika() const { return FNazwaSilnika; }
    std::string Plik(const std::string& nazwa) const { return FFolder.Plik(nazwa); }

    // A statement or a query on a connection of the test's own, beside the
    // session (for SQLite, only while the session holds no transaction).
    // The rows come as system text: SQLite's file holds UTF-8.
    void Wykonaj(const AnsiString& sql) const { OdbcTestEngines::Exec(FNazwaSilnika, sql); }
    std::vector<OdbcTestEngines::TRawRow> Zapytaj(const AnsiString& sql) const {
        auto wiersze = OdbcTestEngines::QueryRaw(FNazwaSilnika, sql);
        if (FSilnik == TKLVSilnik::Sqlite)
            for (auto& wiersz : wiersze)
                for (auto& wartosc : wiersz)
                    if (wartosc) wartosc = Utf8ToAnsi(*wartosc);
        return wiersze;
    }

private:
    TKLVSilnik FSilnik;
    std::string FNazwaSilnika;
    TFolderTestu FFolder;
    std::string FPlikPolaczen;
    TZmiennaSrodowiska FPolaczenia;

public:
    TKLVBiblioteki Biblioteki;
    std::unique_ptr<TKLVBazaDanych> Baza;
    std::unique_ptr<TDmKLVWDWykazy> Wykazy;
};

// The exchange program's database session and hub on a connection of the
// connections file, by its name, with the hub's configuration read: what a
// second program (a child the test kills, another service) has of the
// database.
struct TPolaczenieTestu {
    explicit TPolaczenieTestu(const AnsiString& Nazwa) : Biblioteki(21) {
        Baza.PolaczBezOkna(Nazwa, "", true);
        Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, &Biblioteki, &Baza, nullptr);
        Wykazy->WczytajKonfiguracje();
    }
    TKLVBazaDanych Baza{21, "test", 0};
    TKLVBiblioteki Biblioteki;
    std::unique_ptr<TDmKLVWDWykazy> Wykazy;
};
