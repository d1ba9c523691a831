/*
 * Opens a test database on the chosen engine, keeps it behind a pointer for as long as the object
 * lives, writes one configuration into it at construction and reads it back on demand.
 */
#include "exchange/app/window/tests/BazaOkna.h"

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/tests/AppTestSupport.h"

std::vector<std::string> SilnikiOkna() { return OdbcTestEngines::Names(); }

struct TBazaOkna::TDane {
    explicit TDane(const std::string& silnik) : Baza(silnik) {}
    TBazaTestu Baza;
};

TBazaOkna::TBazaOkna(const std::string& folder, const std::string& silnik,
                     const std::function<void(SkIntKLVKonfig&)>& Ustaw)
    : FDane(std::make_unique<TDane>(silnik)) {
    SkIntKLVKonfig k;
    // Reading first lets the fields not set below keep what the database gave.
    k.Wczytaj(FDane->Baza.Wykazy.get());
    k.KatExportu = folder;
    k.KatStanow = folder;
    k.KatImportu = folder;
    k.NazwaPolacznia = "Test";
    k.Uzytkownik = "admin";
    k.CoIleEksport = 1;
    k.CoIleSekundEksport = 0;
    k.CoIleImport = 10;
    k.CoIleSekundImport = 0;
    // Runs last, so the caller's values win over the ones above.
    if (Ustaw) Ustaw(k);
    EXPECT_TRUE(k.Zapisz(FDane->Baza.Wykazy.get()));
}

TBazaOkna::~TBazaOkna() = default;

void TBazaOkna::Wczytaj(SkIntKLVKonfig& k) const { k.Wczytaj(FDane->Baza.Wykazy.get()); }
