#pragma once
// What the record module tests on both engines share: the connections file
// (a connection per test engine, named as the engine, "sqlite" or
// "postgresql", in a folder of the test program's own) and a session on a
// small demo database with the lists hub over it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/testsupport/PlikPolaczenSilnikow.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

inline std::string PlikPolaczenSilnikow(const std::string& ASilnik) {
    static const std::string folder = [] {
        std::string path = "/tmp/klv-moduly-XXXXXX";
        if (!mkdtemp(path.data())) throw std::runtime_error("no temporary folder");
        return path;
    }();
    return ZapiszPlikPolaczenSilnikow(folder + "/polaczenia-" + ASilnik + ".ini", ASilnik);
}

// Every test begins on a demo database made afresh with the given numbers of
// goods and customers and no orders (or on what WypelnijBaze makes instead),
// the session connected to it by the test engine's name.
class TModulyNaBazieDemo : public testing::TestWithParam<std::string> {
protected:
    TModulyNaBazieDemo(int ATowary, int AKontrahenci) : FTowary(ATowary), FKontrahenci(AKontrahenci) {}

    void SetUp() override {
        setenv("KELVORA_POLACZENIA", PlikPolaczenSilnikow(GetParam()).c_str(), 1);
        WypelnijBaze();
        Baza = std::make_unique<TKLVBazaDanych>(21, "1.0", 0);
        Baza->PolaczBezOkna(GetParam(), "", true);
        Biblioteki = std::make_unique<TKLVBiblioteki>(21);
        Wykazy = std::make_unique<TDmKLVWDWykazy>(nullptr, Biblioteki.get(), Baza.get(), nullptr);
    }
    void TearDown() override {
        Wykazy.reset();
        Baza->Odlacz();
        unsetenv("KELVORA_POLACZENIA");
    }

    TKLVSilnik Silnik() const { return GetParam() == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql; }
    // The schema made afresh and filled with the demo's data.
    virtual void WypelnijBaze() {
        auto link = OdbcTestEngines::NewConnectedLink(GetParam());
        UsunSchemat(link.get(), Silnik());
        UtworzSchemat(link.get(), Silnik());
        TKLVLicznikiDemo counts;
        counts.Towary = FTowary;
        counts.Kontrahenci = FKontrahenci;
        counts.Zamowienia = 0;
        WypelnijDanymiDemo(link.get(), Silnik(), counts);
    }

    std::unique_ptr<TKLVBazaDanych> Baza;
    std::unique_ptr<TKLVBiblioteki> Biblioteki;
    std::unique_ptr<TDmKLVWDWykazy> Wykazy;

private:
    int FTowary;
    int FKontrahenci;
};
