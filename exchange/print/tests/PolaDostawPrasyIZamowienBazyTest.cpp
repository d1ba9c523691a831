// The position fields that only some documents carry, over documents
// stored on SQLite and on PostgreSQL: a press delivery's issues, a return
// naming the delivery it settles, a fuel sale's dispenser and hose, a
// generated order's stock and proposal, and an invoice's batch numbers.
#include "exchange/print/TKLVWierszPartii.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVPartieDokumentu.h"
#include "outside/business/TKLVDaneZGenZam.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace wydruktest;

namespace {

class PolaDostawPrasy : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    }
    void TearDown() override {
        Wykazy->GetBuforTowarow()->Odblokuj();
        TWydrukBazy::TearDown();
    }

    // A stored document of kind ATyp with a position per goods (quantity
    // 10 each), read back; AIlosciMinus gives returns.
    TDmKLVDokument* Zapisany(int ATyp, const AnsiString& ANr, std::vector<int> ATowary, bool AZwrot = false,
                             TDateTime AData = 0) {
        return ZapisanyDokument(ATyp, [&](TDmKLVDokument& d) {
            d.SetNrDok(ANr);
            if (AData != 0) d.SetData(AData);
            for (int tow : ATowary) {
                d.GetPozycje()->Dodaj(tow);
                d.GetPozycje()->UstawJakPZ(2, AZwrot ? 0 : 10, AZwrot ? 10 : 0, 0);
            }
        });
    }
    void Dodatkowe(int ADokId, int AKolejnosc, int ARodzaj, const char* AWydanie, const char* ADystrybutor,
                   const char* AWaz, int AIleRozliczen) {
        Sesja->Exec(
            "insert into PozDokDodatkowe (DokId, SklepId, Kolejnosc, Rodzaj, NrWydaniaIDodatek, Dystrybutor, "
            "KodWeza, IleRozliczen) values (" +
            IntToStr(ADokId) + ", -1, " + IntToStr(AKolejnosc) + ", " + IntToStr(ARodzaj) + ", '" + AWydanie + "', '" +
            ADystrybutor + "', '" + AWaz + "', " + IntToStr(AIleRozliczen) + ")");
    }
    TDmKLVDokument* Odczytany(int AId) {
        auto dok = std::make_unique<TDmKLVDokument>(nullptr, Wykazy);
        dok->Odczytaj(AId);
        Dokumenty.push_back(std::move(dok));
        return Dokumenty.back().get();
    }
    struct TWiersz {
        const char* Tekst;
        int Indeks;
        std::string Wynik;
    };
    void Sprawdz(TDmKLVWydrukDok& AModul, const std::vector<TWiersz>& AWiersze) {
        for (const TWiersz& w : AWiersze)
            EXPECT_EQ(Linia(AModul, w.Tekst, w.Indeks), w.Wynik) << w.Tekst << " " << w.Indeks;
    }
};

const char* const WszystkieDostawy =
    "%PozNrWyd|%PozDodatek|%PozNrDostawy|%PozDataDostawy|%PozDzienDostawy.%PozMiesiacDostawy.%PozRok2Dostawy."
    "%PozRok4Dostawy";

// A delivery prints each issue of its own; a return the delivery it
// settles, with that delivery's issue; a position of another kind of data,
// one without data or without settlements, and another kind of document
// print nothing.
TEST_P(PolaDostawPrasy, APressDeliveryAndTheReturnThatSettlesIt) {
    const TDateTime dzien = EncodeDate(2026, 3, 9);
    TDmKLVDokument* dostawa = Zapisany(81, "DP/1", {1, 2, 3}, false, dzien);
    Dodatkowe(dostawa->GetId(), 1, 0, "12/Dodatek TV", "", "", 0);
    Dodatkowe(dostawa->GetId(), 2, 1, "13/Zbiorczy", "", "", 0);
    TDmKLVDokument* zwrot = Zapisany(82, "ZP/1", {1, 2}, true);
    Dodatkowe(zwrot->GetId(), 1, 0, "", "", "", 1);
    Dodatkowe(zwrot->GetId(), 2, 0, "", "", "", 0);
    Sesja->Exec("insert into PozDokRozliczeniePartii (DokId, SklepId, Kolejnosc, Nr, PrtDokId, PrtKolejnosc) values (" +
                IntToStr(zwrot->GetId()) + ", -1, 1, 0, " + IntToStr(dostawa->GetId()) + ", 1)");
    const std::string data = S(TdtTools(dzien).ToString(TdtTools::fmt4YDate));

    TDmKLVWydrukDok& d = Drukuj(Odczytany(dostawa->GetId()));
    Sprawdz(d, {{WszystkieDostawy, 0, "12|Dodatek TV|||..."},
                {WszystkieDostawy, 1, "||||..."},
                {WszystkieDostawy, 2, "||||..."}});

    TDmKLVWydrukDok& z = Drukuj(Odczytany(zwrot->GetId()));
    Sprawdz(z,
            {{WszystkieDostawy, 0, "12|Dodatek TV|DP/1|" + data + "|09.03.26.2026"}, {WszystkieDostawy, 1, "||||..."}});
    // The delivery is read once and kept.
    ASSERT_EQ(z.FDostawyPrasy.size(), 1u);
    EXPECT_EQ(S(z.FDostawyPrasy[0].NrDostawy), "DP/1");
    Sesja->Exec("update Dok set NrDok = 'DP/X' where DokId = " + IntToStr(dostawa->GetId()));
    EXPECT_EQ(Linia(z, "%PozNrDostawy", 0), "DP/1");

    // A return of a delivery gone prints nothing.
    Sesja->Exec("delete from Dok where DokId = " + IntToStr(dostawa->GetId()));
    TDmKLVWydrukDok& bez = Drukuj(Odczytany(zwrot->GetId()));
    EXPECT_EQ(Linia(bez, WszystkieDostawy, 0), "||||...");

    // An invoice with the same data is no press document.
    TDmKLVDokument* faktura = Zapisany(33, "FV/9", {1});
    Dodatkowe(faktura->GetId(), 1, 0, "12/Dodatek TV", "", "", 0);
    EXPECT_EQ(Linia(Drukuj(Odczytany(faktura->GetId())), WszystkieDostawy, 0), "||||...");
}

// A sale of fuel names the dispenser and hose of its own position; a
// position without such data, and a document of another kind, the tank and
// hose state its position text describes.
TEST_P(PolaDostawPrasy, AFuelSaleNamesItsOwnDispenserAndHose) {
    for (int typ : {21, 5, 33, 10, 92}) {
        TDmKLVDokument* d = ZapisanyDokument(typ, [](TDmKLVDokument& ADok) {
            for (int tow : {1, 2}) {
                ADok.GetPozycje()->Dodaj(tow);
                ADok.GetPozycje()->UstawJakPZ(6, 10, 0, 0);
            }
            ADok.GetPozycje()->SetTekstyPoz(91, "KodZbiornika=Z1;Dystrybutor=STAN;KodWeza=W-STAN");
        });
        Dodatkowe(d->GetId(), 1, 0, "", "D2", "W5", 0);
        TDmKLVWydrukDok& m = Drukuj(Odczytany(d->GetId()));
        const bool sprzedaz = typ != 92;
        Sprawdz(m, {{"[%PozDystrybutor|%PozKodWeza]", 0, sprzedaz ? "[D2|W5]" : "[|]"},
                    {"[%PozDystrybutor|%PozKodWeza]", 1, "[STAN|W-STAN]"}});
    }
}

// A generated order's position: the days of stock the ordered quantity
// gives and the proposal in the goods' quantity format, each replacing the
// label before it; a position without the data, or with data that does not
// decode, prints the sign of missing data.
TEST_P(PolaDostawPrasy, AGeneratedOrderPrintsItsStockDaysAndProposal) {
    Sesja->Exec("update Towar set FormatIlosci = 1 where TowId = 1");
    Sesja->Exec("update Towar set FormatIlosci = null where TowId = 2");
    Wykazy->WczytajWszystkieTowaryDoBufora(false, 0);
    // Stock 40, 5 a day, 10 on order, 2 days to delivery; 60 proposed, 30
    // ordered: (40 + 10 + 30 - 5 x 2) / 5 = 14 days.
    const double wartosci[7] = {40, 5, 10, 0, 0, 30, 2};
    TDmKLVDokument* zam = ZapisanyDokument(49, [&](TDmKLVDokument& d) {
        for (int tow : {1, 2, 3, 4}) {
            d.GetPozycje()->Dodaj(tow);
            d.GetPozycje()->UstawJakPZ(1, tow == 2 ? 0.5 : 30, 0, 0);
        }
        d.GetPozycje()->SetIndeks(0);
        d.GetPozycje()->SetTekstyPoz(KLV_ZNTX_POZ_DANE_GEN_ZAM, ZakodujDaneZGenZam(wartosci, 60.25));
        d.GetPozycje()->SetIndeks(1);
        d.GetPozycje()->SetTekstyPoz(KLV_ZNTX_POZ_DANE_GEN_ZAM, ZakodujDaneZGenZam(wartosci, 1234.5));
        d.GetPozycje()->SetIndeks(3);
        d.GetPozycje()->SetTekstyPoz(KLV_ZNTX_POZ_DANE_GEN_ZAM, "40;5;10");
    });
    TDmKLVWydrukDok& m = Drukuj(zam);
    Sprawdz(m, {{"Zapas: %PozDniZapasuPoZam dni", 0, "14 dni"},
                {"Ilość: %PozIloscProponowana szt.", 0, "60,3 szt."},
                {"Ilość: %PozIloscProponowanaFormat szt.", 0, "60,3 szt."},
                // Half a unit ordered: (40 + 10 + 0,5 - 10) / 5 is 8,1.
                {"Zapas: %PozDniZapasuPoZam dni", 1, "8 dni"},
                // The second replaces what the first printed; goods 2 has
                // no quantity format of its own.
                {"Ilość: %PozIloscProponowana|%PozIloscProponowanaFormat", 1, "1 234,500"},
                {"%PozIloscProponowana", 1, "1234,5"},
                {"Zapas: %PozDniZapasuPoZam dni", 2, "- dni"},
                {"Ilość: %PozIloscProponowana szt.", 2, "- szt."},
                {"Zapas: %PozDniZapasuPoZam dni", 3, "- dni"},
                {"Ilość: %PozIloscProponowana szt.", 3, "- szt."}});
}

// Every kind of document but a receipt invoice names the batches its
// position takes goods from, each as often as it was taken.
TEST_P(PolaDostawPrasy, ABatchListedPositionOfAnyKindNamesItsBatches) {
    for (int typ : {33, 21, 6}) {
        TDmKLVDokument* d = Zapisany(typ, "D/1", {1, 2});
        TDmKLVWydrukDok& m = Drukuj(Odczytany(d->GetId()));
        for (const char* numer : {"P-1", "", "P-2", "P-1"}) {
            TKLVWierszPartii partia;
            partia.NrPartii = numer;
            m.FPartie->Dodaj(0, partia);
        }
        Sprawdz(m, {{"Partie: %PozPowNumeryPartii.", 0, "Numery partii: P-1, P-2, P-1."},
                    {"Partie: %PozPowNumeryPartii.", 1, "Partie: ."}});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PolaDostawPrasy, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
