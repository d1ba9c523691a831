// The printed fields over the documents of the demo's full range, on SQLite
// and on PostgreSQL: every keyword prints what the database holds for it,
// never its own letters, a dash or nothing.
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/tests/BudowaDokumentuTestSupport.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/foundation/TBrlList.h"
#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintProject.h"
#include "library/print/TMPrintRow.h"
#include "library/print/TMPrintStyle.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "outside/business/TDmKLVPartieDokumentu.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

class PolaDanychDemo : public TWydrukBazy {
protected:
    bool PelnyZakres() const override { return true; }

    std::string Rozwin(TDmKLVWydrukDok& AModul, const AnsiString& ATekst) {
        AnsiString tekst = ATekst;
        TFlagi flagi;
        AModul.RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }
};

TEST_P(PolaDanychDemo, TheInvoicesSaleKindsEInvoiceAndPaymentDatePrintTheStoredValues) {
    TDmKLVWydrukDok& m = Drukuj(DokumentONumerze("FV/1/2026"));
    // The demo installation has the e-invoice handling on.
    ASSERT_TRUE(m.FKSeFWlaczony);
    const struct {
        const char* Pole;
        const char* Wynik;
    } przypadki[] = {
        {"[%RodzajKontraktu]", "[umowa sprzedaży]"},
        {"[%RodzajRachunkuKlienta]", "rachunek kredytowy]"},
        {"[%RodzajSprzedazy]", "dostawa wewnątrzwspólnotowa]"},
        {"[%TypSprzedazy]", "sprzedaż ratalna]"},
        {"[%TypSprzKlienta]", "klient hurtowy]"},
        {"[%StatusWysylkiKSeF]", "[przyjęta]"},
        {"[%RodzajWysylkiKSeF]", "[online]"},
        {"[%NrKSeF]", "[1111111111-20260111-ABCDEF-01]"},
        {"[%SzczegolyBladuKSeF]", "[Błąd schematu w pozycji 2]"},
        {"[%SzczegolyBleduKSeF]", "[Błąd schematu w pozycji 2]"},
        // The later of its two payments.
        {"[%DataPlatnosci]", "[2026-01-20]"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(Rozwin(m, p.Pole), p.Wynik) << p.Pole;
}

TEST_P(PolaDanychDemo, TheInvoicesLinesPrintTheirGoodsShelfAndCountry) {
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TDmKLVWydrukDok& m = Drukuj(DokumentONumerze("FV/1/2026"));
    for (int i = 0; i < 3; ++i) {
        const AnsiString tow = IntToStr(i + 1);
        const std::string oczekiwane = Jeden("select Lokalizacja from Towar where TowId = " + tow) + "|" +
                                       Jeden("select KrajPochodzenia from Towar where TowId = " + tow);
        EXPECT_EQ(Linia(m, "%PozLokalizacja|%PozKrajPochodzenia", i), oczekiwane) << tow;
        EXPECT_NE(oczekiwane, "|");
    }
}

// A correction of a delivery names the delivery and the invoice that
// settled it; a recipe calculation its product's main-component figures.
TEST_P(PolaDanychDemo, ACorrectionNamesItsDeliveryAndTheDeliverysInvoice) {
    TDmKLVWydrukDok& m = Drukuj(DokumentONumerze("PZK/1/2026"));
    m.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(Rozwin(m, "%Dostawa / %FakturaDostawy"), "PZ/1/2026 / FZ/17/2026");

    // 1 x 250 g / 1000 over 0.5 kg of main component: 50 %.
    TDmKLVWydrukDok& k = Drukuj(DokumentONumerze("KR/1/2026"));
    k.PrzygotujDaneTypuDokumentu();
    EXPECT_EQ(Rozwin(k, "%WydajnoscPrzypiekowa|%IloscGlSklKalkulacji"), "50|0,5");
    EXPECT_NEAR(static_cast<double>(k.FGramatura), 250, 1e-9);
    EXPECT_NEAR(static_cast<double>(k.FSumaIlosciDodatnich), 3, 1e-9);
}

// A calculation of a production run printed as its recipe shows the main
// component the run takes: 3 batches on a recipe of 2 take 0.75 kg where
// one takes 0.5.
TEST_P(PolaDanychDemo, ARecipePrintOfAProductionRunScalesTheMainComponent) {
    const struct {
        int JakoReceptura, Param1, Param2;
        const char* Wynik;
    } przypadki[] = {
        {1, 3, 2, "33,33|0,75"},
        {1, 0, 2, "100|0,25"},
        {1, 0, 0, "50|0,5"},
        {0, 3, 2, "50|0,5"},
    };
    for (const auto& p : przypadki) {
        Sesja->Exec("update Dok set WydrukJakoReceptura = " + IntToStr(p.JakoReceptura) + ", Param1 = " +
                    IntToStr(p.Param1) + ", Param2 = " + IntToStr(p.Param2) + " where NrDok = 'KR/1/2026'");
        TDmKLVWydrukDok& k = Drukuj(DokumentONumerze("KR/1/2026"));
        k.PrzygotujDaneTypuDokumentu();
        EXPECT_EQ(Rozwin(k, "%WydajnoscPrzypiekowa|%IloscGlSklKalkulacji"), p.Wynik)
            << p.JakoReceptura << " " << p.Param1 << " " << p.Param2;
    }
}

// A shop's correction of a delivery names the shop's own delivery, which
// the head office keeps among that shop's copies.
TEST_P(PolaDanychDemo, AShopsCorrectionNamesTheShopsDelivery) {
    Sesja->Exec(
        "insert into SklepDok (SklepId, SklepDokId, TypDok, NrDok, Data, KontrId, PoprzedniSklepId, "
        "PoprzedniSklepDokId) values (3, 70, 1, 'PZ/S3/7', '2026-02-01 00:00:00', -1, null, null), "
        "(3, 71, 4, 'PZK/S3/1', '2026-02-02 00:00:00', -1, 3, 70), "
        "(3, 72, 4, 'PZK/S3/2', '2026-02-03 00:00:00', -1, 3, 99)");
    auto korekta = [&](int ASklepDokId) {
        auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        dok->OdczytajKopieZeSklepu(3, ASklepDokId, false);
        Dokumenty.push_back(std::move(dok));
        TDmKLVWydrukDok& m = Drukuj(Dokumenty.back().get());
        m.PrzygotujDaneTypuDokumentu();
        return Rozwin(m, "[%Dostawa]");
    };
    EXPECT_EQ(korekta(71), "[PZ/S3/7]");
    // A delivery the head office has no copy of is a read error.
    EXPECT_ANY_THROW(korekta(72));
}

// The header band of a template gets the company's BDO line below its
// first filled field, once, however often the template is loaded.
TEST_P(PolaDanychDemo, TheHeaderBandGetsTheBDONumberLine) {
    const std::string sciezka = ::testing::TempDir() + "/naglowek-bdo-" + GetParam() + ".rvp";
    std::remove(sciezka.c_str());
    {
        TMPrintProject projekt(nullptr);
        projekt.SetPath(sciezka.c_str());
        auto naglowek = MakeBand(2, 3);
        AddField(naglowek.get(), 1, 1, 0, 0, "%NrDok")->SetName("Numer");
        AddField(naglowek.get(), 0, 0, 1, 1, "Sprzedawca")->SetName("Sprzedawca");
        AddField(naglowek.get(), 0, 1, 2, 2, "")->SetName("Linia");
        projekt.WriteBand(naglowek.get(), "GNaglowek");
    }
    for (int raz = 0; raz < 2; ++raz) {
        TDmKLVWydrukDok& m = Drukuj(DokumentONumerze("FV/1/2026"));
        m.WczytajPasma(sciezka.c_str());
        TMPrintBand& pasmo = m.Pasmo("GNaglowek");
        const TMPrintField* pole = pasmo.FindField("FirmaNrRejBDO");
        ASSERT_NE(pole, nullptr);
        EXPECT_EQ(S(pole->GetLines()->Text()), "Numer rejestrowy BDO: 000123456\r\n");
        // Below the seller's field, which is the leftmost, above the rule.
        EXPECT_EQ(pole->ColBegin(), pasmo.Columns()->GetColumns(0));
        EXPECT_EQ(pole->ColEnd(), pasmo.Columns()->GetColumns(1));
        ASSERT_EQ(pole->RowBegin(), pasmo.FindRow("_P_NrRejBDO"));
        EXPECT_EQ(pole->RowBegin()->Index(), 2);
        EXPECT_EQ(pasmo.FindField("Linia")->RowBegin()->Index(), 3);
        EXPECT_EQ(pole->Style()->Name(), "Arial_NrRejBDO");
        EXPECT_EQ(pole->Style()->Font()->Size(), 9);
        // The first field was expanded before the line came.
        EXPECT_EQ(S(pasmo.FindField("Numer")->GetLines()->Text()), "FV/1/2026\r\n");
    }
    std::remove(sciezka.c_str());
}

// An invoice for a receipt with a fee names the batches its receipt
// position took goods from; empty batch numbers and other movements of the
// batch do not count.
TEST_P(PolaDanychDemo, AnInvoiceForAReceiptNamesTheReceiptPositionsBatches) {
    AnsiString sql;
    TDmKLVWydrukDok::ZapytanieONumeryPartii(12, 3, sql);
    EXPECT_EQ(S(sql),
              "select P.NrPartii from PrtMag P, RozPrtMag R\r\nwhere P.PMId = R.PMId and P.TowId = R.TowId and "
              "R.DokId = 12 and Kolejnosc = 3\r\n and R.Znaczenie = 0");

    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TDmKLVWydrukDok& m = Drukuj(DokumentONumerze("FP/1/2026"));
    m.FPrezentacjaOplat = 1;
    const std::string sciezka = ::testing::TempDir() + "/linie-partii-" + GetParam() + ".rvp";
    std::remove(sciezka.c_str());
    {
        TMPrintProject projekt(nullptr);
        projekt.SetPath(sciezka.c_str());
        auto linie = MakeBand(1, 1);
        AddField(linie.get(), 0, 0, 0, 0, "%PozNazwa");
        projekt.WriteBand(linie.get(), "GLinie");
    }
    m.WczytajPasma(sciezka.c_str());
    ASSERT_EQ(m.FNumeryPartii.size(), 1u);
    EXPECT_EQ(Linia(m, "Towar: %PozPowNumeryPartii", 0), "Numery partii: PRT-0001, PRT-0002");

    // Without the fees shown the batches are not read.
    TDmKLVWydrukDok& bez = Drukuj(DokumentONumerze("FP/1/2026"));
    bez.FNumeryPartii[1] = {"stale"};
    bez.WczytajPasma(sciezka.c_str());
    EXPECT_EQ(S(bez.FNumeryPartii[1].at(0)), "stale");
    std::remove(sciezka.c_str());
}

// The company moved on the 10th of January: an invoice of the 9th, printed
// now, still shows the old street; one of the 11th the new one.
TEST_P(PolaDanychDemo, ADocumentPrintsTheCompanysAddressOfItsOwnDay) {
    TDmKLVWydrukDok& przed = Drukuj(DokumentONumerze("FP/1/2026"));
    przed.WczytajDaneDokumentu();
    EXPECT_EQ(Rozwin(przed, "%FirmaUlica, %FirmaKod"), "ul. Stara 1, 00-001");
    TDmKLVWydrukDok& po = Drukuj(DokumentONumerze("FV/1/2026"));
    po.WczytajDaneDokumentu();
    TDmKLVKontrahent firma(nullptr, Wykazy);
    firma.Odczytaj(std::stoi(Jeden("select SklepId from Instalacja")));
    EXPECT_EQ(Rozwin(po, "%FirmaUlica"), S(firma.GetUlicaPoStaremu()));
    EXPECT_EQ(S(firma.GetUlica()).find("Stara"), std::string::npos);
}

// The e-invoice receipt prints its description once and a line per
// invoice it confirms; an interest note a line per computed interest.
TEST_P(PolaDanychDemo, TheEInvoiceReceiptAndTheInterestNotePrintTheirRecords) {
    const std::string katalog = eksporttest::CzystyKatalog("wzory-upo-" + GetParam());
    auto zbuduj = [&](TDmKLVDokument* ADok, const std::vector<TPasmoWzoru>& APasma, bool AUPO) {
        ADok->WydrukUPO = AUPO;
        ZapiszWzor(katalog + "/wzor.rvp", APasma);
        TDmKLVWydrukDok& m = Drukuj(ADok);
        m.PrzygotujDaneTypuDokumentu();
        m.WczytajPasma((katalog + "/wzor.rvp").c_str());
        auto dok = std::make_unique<TMPrintDocument>(false);
        m.ZbudujDokument(dok.get());
        return Obrazy(*dok);
    };
    using V = std::vector<std::string>;
    auto teksty = [](const std::vector<TObraz>& AObrazy, const std::string& APasmo) {
        V t;
        for (const TObraz& o : AObrazy)
            if (o.Pasmo == APasmo) t.push_back(o.Tekst);
        return t;
    };

    const auto upo = zbuduj(
        DokumentONumerze("FV/1/2026"),
        {{"BUPOzKSeFOpis", {{"Opis", "%UKFNazwaPodmiotuPrzyjmujacego %UKFNumerReferencyjny %UKFKodFormularza"}}},
         {"BUPOzKSeFLinie", {{"Linia", "%UKFLP. %UKFNumerFaktury %UKFNumerKSeFDokumentu %UKFDataPrzyjeciaDokumentu"}}}},
        true);
    EXPECT_EQ(teksty(upo, "GUPOzKSeFOpis"), (V{"Ministerstwo Finansów 20260111-SE-0A1B2C3D4E-01 FA (2)"}));
    const V linie = teksty(upo, "GUPOzKSeFLinie");
    ASSERT_EQ(linie.size(), 2u);
    EXPECT_EQ(linie[0].rfind("1. FV/0/2026 1111111111-20260110-0FEDCB-02 2026-01-10 15:05", 0), 0u) << linie[0];
    EXPECT_EQ(linie[1].rfind("2. FV/1/2026 1111111111-20260111-ABCDEF-01 2026-01-11 10:20", 0), 0u) << linie[1];

    // Printed as itself the invoice shows no receipt.
    EXPECT_TRUE(
        teksty(zbuduj(DokumentONumerze("FV/1/2026"), {{"BUPOzKSeFOpis", {{"Opis", "UPO"}}}}, false), "GUPOzKSeFOpis")
            .empty());

    const auto nota =
        zbuduj(DokumentONumerze("NO/1/2026"),
               {{"BOdsetki", {{"_W_", "%ODLP %ODNrDok %ODDni dni %ODZadluzenie %ODOdsetki %ODNazwa"}}}}, false);
    EXPECT_EQ(teksty(nota, "GOdsetki"), (V{"1 FV/0/2026 10 dni 100,00 0,31 odsetki ustawowe",
                                           "2 FV/1/2026 20 dni 1000,00 5,86 odsetki ustawowe"}));
}

// A position's own batches, each number once, replace what the field
// held before them; a position without batches prints the field as it is.
TEST_P(PolaDanychDemo, APositionNamesTheBatchesItTakesGoodsFrom) {
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TDmKLVWydrukDok& m = Drukuj(DokumentONumerze("FV/1/2026"));
    for (const char* numer : {"P-1", "", "P-2", "P-1"}) {
        TKLVWierszPartii partia;
        partia.NrPartii = numer;
        m.FPartie->Dodaj(0, partia);
    }
    EXPECT_EQ(Linia(m, "Partie: %PozOrygPowNumeryPartii.", 0), "Numery partii: P-1, P-2.");
    EXPECT_EQ(Linia(m, "Partie: %PozOrygPowNumeryPartii.", 1), "Partie: .");
}

// A document of the warehouse that issues in a branch's name names the
// branch as its issuer, with the data it was issued with; a document of the
// main warehouse names the company's own shop.
TEST_P(PolaDanychDemo, TheIssuerFollowsTheWarehouseAndTheDataTheDocumentWasIssuedWith) {
    Wykazy->WczytajKonfiguracje();
    ASSERT_TRUE(Wykazy->WystawcaWgMagazynu);
    TDmKLVWydrukDok& oddzial = Drukuj(DokumentONumerze("FV/2/2026"));
    oddzial.WczytajDaneDokumentu();
    EXPECT_EQ(Rozwin(oddzial, "%SklepNazwa|%SklepUlica|%SklepNIP"), "Oddział Północ|ul. Portowa 7|5250000003");
    EXPECT_EQ(oddzial.FSklep->GetId(), 3);

    TDmKLVWydrukDok& centrala = Drukuj(DokumentONumerze("FV/1/2026"));
    centrala.WczytajDaneDokumentu();
    EXPECT_EQ(centrala.FSklep->GetId(), std::stoi(Jeden("select SklepId from Instalacja")));
}

// At a head office a central document of the warehouse a shop uses is
// issued by that shop; a single-shop database, or a warehouse no shop uses,
// names the company's own shop.
TEST_P(PolaDanychDemo, AHeadOfficeNamesTheShopThatUsesTheDocumentsWarehouse) {
    Sesja->Exec("delete from Parametr where Nr = 749");
    Sesja->Exec("update Magazyn set SklepId = 3 where MagId = 2");
    const int wlasny = std::stoi(Jeden("select SklepId from Instalacja"));
    auto wystawca = [&](const char* ANr) {
        TDmKLVWydrukDok& m = Drukuj(DokumentONumerze(ANr));
        m.WczytajDaneDokumentu();
        return std::make_pair(m.FSklep->GetId(), Rozwin(m, "%SklepNazwa"));
    };
    Wykazy->WczytajKonfiguracje();
    EXPECT_FALSE(Wykazy->TrybCentrali);
    EXPECT_EQ(wystawca("FV/2/2026").first, wlasny);

    Sesja->Exec("update Instalacja set TrybCentrali = 1");
    Wykazy->WczytajKonfiguracje();
    EXPECT_TRUE(Wykazy->TrybCentrali);
    // With the data the invoice was issued with.
    EXPECT_EQ(wystawca("FV/2/2026"), std::make_pair(3, std::string("Oddział Północ")));
    EXPECT_EQ(wystawca("FV/1/2026").first, wlasny);
}

// The user confirms the goods the price list offers, adding goods 4, which
// the invoice does not hold.
struct TWyborTowarow {
    TWyborTowarow() {
        TDmKLVListaElementow::OknoWyboru = [](TDmKLVListaElementow&, TBrlSetOfIntegers& AWybrane) {
            AWybrane.Add(4);
            return true;
        };
    }
    ~TWyborTowarow() { TDmKLVListaElementow::OknoWyboru = nullptr; }
};

TEST_P(PolaDanychDemo, APriceListFromTheInvoicePrintsALinePerPickedGoods) {
    UstawStawkiVat({{1, 23}});
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    TDmKLVDokument* faktura = DokumentONumerze("FV/1/2026");
    const TWyborTowarow wybor;
    auto linie = [&](TDmKLVWydrukDok& m) {
        std::string wynik;
        TKLVBuforTowarow* bufor = Wykazy->GetBuforTowarow();
        for (size_t i = 0; i < m.FWierszeCennika->size(); ++i) {
            const int towId = (*m.FWierszeCennika)[i].TowId;
            TKLVTekstPola tekst = TKLVTekstPola::Szablon("%CenLP %CenIlosc(ILOSC) x %CenKwota(CENAN);");
            m.FWierszCennika = static_cast<int>(i);
            bufor->ZablokujNaTowarze(towId);
            m.PoleCennika(nullptr, tekst, static_cast<int>(i) + 1, towId);
            bufor->Odblokuj();
            wynik += "[" + std::to_string(towId) + "] " + S(tekst.Tekst);
        }
        return wynik;
    };
    auto nazwyWKolejnosci = [&](const char* AIdy) {
        return OdbcTestEngines::QueryRaw(
            GetParam(), AnsiString("select TowId from Towar where TowId in (") + AIdy + ") order by Nazwa");
    };

    // The invoice's own prices: goods 4 is not on it and stays off the list.
    Modul = std::make_unique<TDmKLVWydrukDok>(faktura, true);
    Modul->FPoziomCennika = 0;
    Modul->PrzygotujCennikZDokumentu();
    // Goods n stands on the invoice n times at 10 x n.
    std::string oczekiwane;
    int lp = 0;
    for (const auto& wiersz : nazwyWKolejnosci("1, 2, 3")) {
        const std::string tow = *wiersz[0];
        oczekiwane += "[" + tow + "] " + std::to_string(++lp) + " " + tow + " x " + tow + "0,00;";
    }
    EXPECT_EQ(linie(*Modul), oczekiwane);
    // 10 + 2 x 20 + 3 x 30 net, at 23 %.
    EXPECT_NEAR(static_cast<double>(Modul->FSumaCennika1), 140, 1e-9);
    EXPECT_NEAR(static_cast<double>(Modul->FSumaCennika2), 172.2, 1e-9);

    // The wholesale level lists goods 4 as well, with no quantity, and every
    // line at the goods' own wholesale price.
    Modul = std::make_unique<TDmKLVWydrukDok>(faktura, true);
    Modul->FPoziomCennika = 2;
    Modul->PrzygotujCennikZDokumentu();
    ASSERT_EQ(Modul->FWierszeCennika->size(), 4u);
    const auto kolejnosc = nazwyWKolejnosci("1, 2, 3, 4");
    for (size_t i = 0; i < 4; ++i) {
        const TKLVWierszCennika& w = (*Modul->FWierszeCennika)[i];
        EXPECT_EQ(w.TowId, std::stoi(*kolejnosc[i][0])) << i;
        EXPECT_NEAR(static_cast<double>(w.Cena),
                    std::stod(Jeden("select CenaHurt from Towar where TowId = " + IntToStr(w.TowId))), 1e-9);
        EXPECT_EQ(static_cast<double>(w.Ilosc), w.TowId == 4 ? 0 : w.TowId) << w.TowId;
    }
}

// Without anyone to pick the goods the price list does not print at all.
TEST_P(PolaDanychDemo, APriceListWhosePickIsCancelledEndsSilently) {
    TDmKLVDokument* faktura = DokumentONumerze("FV/1/2026");
    Modul = std::make_unique<TDmKLVWydrukDok>(faktura, true);
    EXPECT_THROW(Modul->PrzygotujCennikZDokumentu(), EAbort);
}

INSTANTIATE_TEST_SUITE_P(Engines, PolaDanychDemo, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
