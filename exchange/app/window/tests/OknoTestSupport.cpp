/*
 * Stores a configuration for the window's tests in a demo database: the saved values are read
 * first, then the folders, user and intervals are replaced, so the remaining settings keep their
 * demo values.
 */
#include "exchange/app/window/tests/OknoTestSupport.h"

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/tests/AppTestSupport.h"

struct TBazaOkna::TDane {
    TBazaTestu Baza{"sqlite"};
};

TBazaOkna::TBazaOkna(const std::string& folder) : FDane(std::make_unique<TDane>()) {
    SkIntKLVKonfig k;
    k.Wczytaj(FDane->Baza.Wykazy.get());
    k.KatExportu = folder;
    k.KatStanow = folder;
    k.KatImportu = folder;
    k.NazwaPolacznia = "Test";
    k.Uzytkownik = "admin";
    k.CoIleEksport = 0;
    k.CoIleSekundEksport = 60;
    k.CoIleImport = 10;
    k.CoIleSekundImport = 0;
    EXPECT_TRUE(k.Zapisz(FDane->Baza.Wykazy.get()));
}

TBazaOkna::~TBazaOkna() = default;
