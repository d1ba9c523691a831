// The band conditions that read stored data, on SQLite and on PostgreSQL:
// an invoice prints its packaging settlement only when it settles a
// document of kind 1 or 120, and asking leaves the settled list where it
// stood; an e-invoice (its test reads the configuration) takes the
// e-invoice variant of the first description band.
#include <filesystem>

#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintProject.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/TDmKLVListaDokumentowBase.h"

using namespace wydruktest;

namespace {

// The tests run once for each engine name passed at the bottom of the file. Settlement rows go
// into the database as plain SQL, so the conditions are checked against stored data and not
// against objects prepared in memory.
class WarunkiPasm : public TWydrukBazy {
protected:
    // Settlement rows of the invoice, one per settled document's kind.
    void Rozlicza(TDmKLVDokument* ADok, std::initializer_list<int> ATypy) {
        // The counter numbers the rows and also makes up the settled document's id. For {21, 1}
        // the rows are Nr 0 with id 100 and kind 21, then Nr 1 with id 101 and kind 1.
        int nr = 0;
        for (int typ : ATypy) {
            Sesja->Exec(
                "insert into DokRozliczenie (DokId, SklepId, Nr, RozDokId, RozSklepId, RozTypDok, Rozliczenie, "
                "DodRozliczenie, PomRozliczenie, ZaCo, KomentarzWB) values (" +
                IntToStr(ADok->GetId()) + ", -1, " + IntToStr(nr) + ", " + IntToStr(100 + nr) + ", -1, " +
                IntToStr(typ) + ", 1, 0, 0, '', '')");
            ++nr;
        }
    }
};

}  // namespace

TEST_P(WarunkiPasm, PackagingSettlementNeedsASettledDocumentOfItsKinds) {
    struct TPrzypadek {
        int TypDok;
        std::initializer_list<int> Rozliczane;
        bool Oczekiwane;
    };
    // One matching row is enough, wherever it stands: {21, 1} gives true through its second row.
    // The last case settles a document of kind 1 and still expects false, because print type 34
    // does not qualify.
    const TPrzypadek przypadki[] = {
        {33, {21, 1}, true}, {36, {120}, true}, {33, {21, 35}, false}, {33, {}, false}, {34, {1}, false},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(testing::Message() << "type " << p.TypDok << ", " << p.Rozliczane.size() << " settled");
        // Rows left by the previous case must not count in this one.
        Sesja->Exec("delete from DokRozliczenie");
        TDmKLVDokument* dok = ZapisanaFaktura();
        Rozlicza(dok, p.Rozliczane);
        TDmKLVWydrukDok& m = Drukuj(dok);
        // The type is changed on the print module only, after Drukuj, so every case can start from
        // the same kind of saved invoice.
        m.FTypDok = p.TypDok;
        TDmKLVListaDokumentowBase* lista = dok->GetDokumentyRozliczane();
        // A list with rows is put on its first one, so that a position moved by the question would
        // show in the comparison below.
        if (lista->GetIlosc() > 0) lista->SetPozycja(0);
        const int przed = lista->GetPozycja();
        EXPECT_EQ(m.CzyRozliczaFakture(), p.Oczekiwane);
        EXPECT_EQ(lista->GetPozycja(), przed);
    }
}

TEST_P(WarunkiPasm, AnEInvoiceTakesItsOwnDescriptionBandInEachMode) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array. Afterwards
    // it holds the real folder name, which the clean-up at the end uses.
    char wzorzec[] = "/tmp/feldgate-pasma-XXXXXX";
    ASSERT_NE(mkdtemp(wzorzec), nullptr);
    const std::string sciezka = std::string(wzorzec) + "/wzor.rvp";
    {
        // The inner scope destroys the writing project before the module opens the same file.
        TMPrintProject projekt(nullptr);
        projekt.SetPath(sciezka.c_str());
        // Each band's only text is its own name, so the text read back tells which band was
        // chosen. The variant follows the plain band in one mode and precedes it in the other, so
        // a choice by file order would fail in one of them.
        for (const char* nazwa : {"GOpis1", "GOpis1_KSeF", "TOpis1_KSeF", "TOpis1"}) {
            auto pasmo = MakeBand(1, 1);
            AddField(pasmo.get(), 0, 0, 0, 0, nazwa);
            projekt.WriteBand(pasmo.get(), nazwa);
        }
    }
    auto otrzymal = [](TDmKLVWydrukDok& m, const char* AKomponent) {
        return Trim(m.Pasmo(AKomponent).Fields()->GetFields(0)->GetLines()->Text());
    };
    TDmKLVWydrukDok& m = Drukuj(ZapisanaFaktura());
    // The flag has to be set before loading, because the variant is chosen while the bands are
    // read.
    m.FKSeFWlaczony = true;
    m.WczytajPasma(sciezka.c_str());
    EXPECT_EQ(otrzymal(m, "GOpis1"), "GOpis1_KSeF");
    EXPECT_EQ(otrzymal(m, "TOpis1"), "TOpis1_KSeF");

    // The flag is not set for this second print, so the same file now gives the plain band
    // although the variant is in it.
    TDmKLVWydrukDok& bez = Drukuj(Dokumenty.back().get());
    bez.WczytajPasma(sciezka.c_str());
    EXPECT_EQ(otrzymal(bez, "GOpis1"), "GOpis1");
    std::filesystem::remove_all(wzorzec);
}

INSTANTIATE_TEST_SUITE_P(Engines, WarunkiPasm, ::testing::ValuesIn(OdbcTestEngines::Names()));
