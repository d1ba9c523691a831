#pragma once
// The printout module over documents of a real retail database, on SQLite
// and on PostgreSQL: the export tests' demo database, a session on it, and
// stored documents read back the way the printout receives them.
#include "exchange/export/tests/EksportBazyTestSupport.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/connection/TKLVBuforTowarow.h"

namespace wydruktest {

class TWydrukBazy : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        setenv("KELVORA_POLACZENIA", eksporttest::ConnectionsFile(GetParam()).c_str(), 1);
        eksporttest::NowaBazaDemo(GetParam(), 20, PelnyZakres());
        Sesja = std::make_unique<eksporttest::TSesjaEksportu>(
            GetParam(), eksporttest::CzystyKatalog(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        Wykazy = Sesja->Wykazy.get();
    }
    // The demo's full range, whose documents fill every printed field.
    virtual bool PelnyZakres() const { return false; }
    void TearDown() override {
        Modul.reset();
        Dokumenty.clear();
        Sesja.reset();
    }

    // A stored invoice to customer 2 with three positions of goods 1 to 3,
    // read back the way the printout receives it.
    TDmKLVDokument* ZapisanaFaktura() {
        auto nowy = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        nowy->OtworzNowy();
        nowy->SetTypDok(33);
        nowy->SetKontrId(2);
        nowy->SetNrDok("FV/1/2026");
        for (int tow = 1; tow <= 3; ++tow) {
            nowy->GetPozycje()->Dodaj(tow);
            nowy->GetPozycje()->UstawJakPZ(10, tow * 1.5, 0, 0);
        }
        nowy->ZapiszZmiany();
        auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        dok->Odczytaj(nowy->GetId());
        Dokumenty.push_back(std::move(nowy));
        Dokumenty.push_back(std::move(dok));
        return Dokumenty.back().get();
    }
    // A new document of type ATyp for AUstaw to fill, stored and read back
    // the way the printout receives it.
    template <typename F>
    TDmKLVDokument* ZapisanyDokument(int ATyp, F AUstaw) {
        auto nowy = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        nowy->OtworzNowy();
        nowy->SetTypDok(ATyp);
        AUstaw(*nowy);
        nowy->ZapiszZmiany();
        auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        dok->Odczytaj(nowy->GetId());
        Dokumenty.push_back(std::move(nowy));
        Dokumenty.push_back(std::move(dok));
        return Dokumenty.back().get();
    }
    // A stored document by its number, read the way the printout receives it.
    TDmKLVDokument* DokumentONumerze(const AnsiString& ANrDok) {
        auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        dok->Odczytaj(std::stoi(Jeden("select DokId from Dok where NrDok = '" + ANrDok + "'")));
        Dokumenty.push_back(std::move(dok));
        return Dokumenty.back().get();
    }
    TDmKLVWydrukDok& Drukuj(TDmKLVDokument* ADok) {
        Modul = std::make_unique<TDmKLVWydrukDok>(ADok, false);
        Modul->FOkna = &Okna;
        return *Modul;
    }
    // The line of position AIndeks as the lines-band handler expands it.
    std::string Linia(TDmKLVWydrukDok& AModul, const AnsiString& ATekst, int AIndeks) {
        AModul.GetPozycje()->SetIndeks(AIndeks);
        const int towId = AModul.GetPozycje()->GetTowId();
        TKLVBuforTowarow* bufor = Wykazy->GetBuforTowarow();
        bufor->ZablokujNaTowarze(towId);
        AnsiString tekst = ATekst;
        AModul.PolePozycji(nullptr, tekst, AIndeks + 1, towId);
        bufor->Odblokuj();
        return S(tekst);
    }
    std::string Jeden(const AnsiString& ASql) {
        const auto wiersze = OdbcTestEngines::QueryRaw(GetParam(), ASql);
        if (wiersze.empty() || !wiersze[0][0]) return "<brak>";
        return *wiersze[0][0];
    }

    std::unique_ptr<eksporttest::TSesjaEksportu> Sesja;
    TDmKLVWDWykazy* Wykazy = nullptr;
    std::vector<std::unique_ptr<TDmKLVDokument>> Dokumenty;
    std::unique_ptr<TDmKLVWydrukDok> Modul;
    TOknaSkrypt Okna;
};

}  // namespace wydruktest
