// The record modules' reads kept by the lists hub from one module to the
// next, as an import makes new modules for every order: a record by its
// id, a customer's descriptions and addresses, a block of announced goods
// and the VAT rates. Every read answers what the database holds at that
// moment, whoever changed the values, under the columns its table has then;
// between two reads none holds the database (another writer with no
// patience writes at once); and two modules of one table keep their own
// records.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/business/tests/PolaczeniaTestowe.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"

namespace {

// The columns of an order position's goods, as the import announces them.
const char* const KolumnyPozycji =
    "TowId, Nazwa, VatId, TypTowaru, SledzeniePartii, CenaDet, CenaHurt, CenaNoc, CenaDod";

class OdczytyZachowaneTest : public TModulyNaBazieDemo {
protected:
    OdczytyZachowaneTest() : TModulyNaBazieDemo(30, 6) {}

    // Another program's statement, on a connection of its own that waits
    // for no lock (on SQLite a busy time-out of a millisecond): a read of
    // the session that still held the database would make it fail.
    void InnyProgram(const std::string& ASQL) {
        std::string text = OdbcTestEngines::ConnectString(GetParam());
        const size_t timeout = text.find("Timeout=10000");
        if (timeout != std::string::npos) text.replace(timeout, 13, "Timeout=1");
        TMOdbcLink link(nullptr);
        link.OnGetConnectString = [text](TMOdbcLink*, AnsiString& AText, const AnsiString&, const AnsiString&,
                                         const AnsiString&, TMOdbcConnectOption&, SQLHWND&) { AText = text; };
        try {
            link.SetConnected(true);
            link.ExecSQL(ASQL, nullptr);
        } catch (const Exception& e) {
            ADD_FAILURE() << "another program could not run " << ASQL << ": " << e.GetAnsiMessage();
        }
    }

    // What one order reads, with modules of its own: the customer with its
    // descriptions and delivery address, and the goods of its positions.
    std::string Zamowienie(int AKontrId, const std::vector<int>& ATowary) {
        TDmKLVKontrahent kontrahent(nullptr, Wykazy.get());
        kontrahent.Odczytaj(AKontrId);
        std::string seen = "customer " + kontrahent.GetNazwa() + " [" + kontrahent.GetTekst("NIP") + "] desc78 [" +
                           kontrahent.GetOpisy(78) + "] address [" + kontrahent.GetPoleAdresu(0, 2) + "]\n";
        TDmKLVTowar towar(nullptr, Wykazy.get());
        towar.ZapowiedzOdczyty(ATowary, KolumnyPozycji);
        for (int id : ATowary) {
            towar.Odczytaj(id);
            seen += "goods " + std::to_string(id) + " " + towar.GetNazwa() + " " + std::to_string(towar.GetCenaDet()) +
                    " vat " + std::to_string(towar.GetVatId()) + " rate " +
                    std::to_string(towar.GetStawkiVatZTabeli()->at(towar.GetVatId())) + "\n";
        }
        return seen;
    }
};

TEST_P(OdczytyZachowaneTest, EachOrderReadsWhatTheDatabaseHoldsNowAndLeavesItFree) {
    // Customer 4 has a delivery address and no shop code (description 78).
    const std::vector<int> goods = {4, 2, 9, 2};
    const std::string first = Zamowienie(4, goods);
    EXPECT_NE(first.find("customer Klient 3 ["), std::string::npos) << first;
    EXPECT_NE(first.find("desc78 [] address [Polna]"), std::string::npos) << first;
    EXPECT_EQ(Zamowienie(4, goods), first) << "read again unchanged";

    // Another program changes the customer, its descriptions and address,
    // the goods and a VAT rate between two orders, writing at once.
    InnyProgram("update Kontrahent set Nazwa = 'Zmieniony' where KontrId = 4");
    InnyProgram("insert into KontrOpis (KontrId, Znaczenie, Nr, Tekst) values (4, 78, 0, 'WS-NOWY')");
    InnyProgram("update KontrAdres set Tekst = 'Nowa' where KontrId = 4 and Nr = 0 and Pole = 2");
    InnyProgram("update Towar set Nazwa = 'Nowa nazwa', CenaDet = 7.25 where TowId = 2");
    InnyProgram("update Vat set Stawka = 2100 where VatId = (select VatId from Towar where TowId = 9)");
    const std::string second = Zamowienie(4, goods);
    EXPECT_NE(second.find("customer Zmieniony ["), std::string::npos) << second;
    EXPECT_NE(second.find("desc78 [WS-NOWY] address [Nowa]"), std::string::npos) << second;
    EXPECT_NE(second.find("goods 2 Nowa nazwa 7.250000"), std::string::npos) << second;
    ASSERT_NE(second.find("goods 9 "), std::string::npos) << second;
    EXPECT_NE(second.substr(second.find("goods 9 ")).find("rate 2100\n"), std::string::npos) << second;
    // Another customer and other goods on the same kept reads.
    const std::string other = Zamowienie(5, {1, 30});
    EXPECT_NE(other.find("customer Klient 4 ["), std::string::npos) << other;
    EXPECT_NE(other.find("desc78 [WS-4] address []"), std::string::npos) << other;
    EXPECT_NE(other.find("goods 30 "), std::string::npos) << other;
}

// A column renamed or added between two orders (by the session, as an
// upgrade of the schema would): the next record holds the columns of now,
// each value under its own name, on the same text of the read.
TEST_P(OdczytyZachowaneTest, ARecordReadAfterItsTableChangedHasTheColumnsOfNow) {
    const std::string before = Zamowienie(4, {3});
    TDmKLVKontrahent przed(nullptr, Wykazy.get());
    przed.Odczytaj(4);
    const AnsiString miasto = przed.GetTekst("Miasto");
    ASSERT_FALSE(miasto.empty());

    Baza->ExecSQL("alter table Kontrahent rename column Miasto to Miejscowosc");
    TDmKLVKontrahent poZmianieNazwy(nullptr, Wykazy.get());
    poZmianieNazwy.Odczytaj(4);
    EXPECT_FALSE(poZmianieNazwy.CzyJestPole("Miasto"));
    ASSERT_TRUE(poZmianieNazwy.CzyJestPole("Miejscowosc"));
    EXPECT_EQ(poZmianieNazwy.GetTekst("Miejscowosc"), miasto);
    EXPECT_EQ(poZmianieNazwy.GetNazwa(), przed.GetNazwa());
    EXPECT_EQ(poZmianieNazwy.GetTekst("NIP"), przed.GetTekst("NIP"));

    Baza->ExecSQL("alter table Kontrahent add column Dopisana varchar(20)");
    Baza->ExecSQL("update Kontrahent set Dopisana = 'nowa kolumna' where KontrId = 4");
    TDmKLVKontrahent poDopisaniu(nullptr, Wykazy.get());
    poDopisaniu.Odczytaj(4);
    EXPECT_EQ(poDopisaniu.GetTekst("Dopisana"), "nowa kolumna");
    EXPECT_EQ(poDopisaniu.GetTekst("Miejscowosc"), miasto);
    EXPECT_EQ(poDopisaniu.GetNazwa(), przed.GetNazwa());
    // The goods' kept block is untouched by it.
    EXPECT_EQ(Zamowienie(4, {3}).substr(before.find("goods")), before.substr(before.find("goods")));
}

// Modules of one table share the hub's read, not its rows: each keeps the
// record it read, its fields and descriptions, while another reads.
TEST_P(OdczytyZachowaneTest, TwoModulesOfOneTableKeepTheirOwnRecords) {
    TDmKLVKontrahent a(nullptr, Wykazy.get()), b(nullptr, Wykazy.get());
    a.Odczytaj(4);
    const AnsiString nazwaA = a.GetNazwa(), opisA = a.GetOpisy(61), adresA = a.GetPoleAdresu(0, 1);
    ASSERT_FALSE(opisA.empty());
    ASSERT_FALSE(adresA.empty());
    b.Odczytaj(5);
    EXPECT_NE(b.GetNazwa(), nazwaA);
    EXPECT_TRUE(b.GetPoleAdresu(0, 1).empty());
    EXPECT_EQ(a.GetNazwa(), nazwaA);
    EXPECT_EQ(a.GetOpisy(61), opisA);
    EXPECT_EQ(a.GetPoleAdresu(0, 1), adresA);
    EXPECT_EQ(a.GetId(), 4);
    // A change of one module's record is its own.
    a.SetTekst("Nazwa", "tylko a");
    b.Odczytaj(4);
    EXPECT_EQ(b.GetNazwa(), nazwaA);
    EXPECT_EQ(a.GetNazwa(), "tylko a");

    TDmKLVTowar t1(nullptr, Wykazy.get()), t2(nullptr, Wykazy.get());
    t1.ZapowiedzOdczyty({5, 6}, KolumnyPozycji);
    t2.ZapowiedzOdczyty({7, 8}, KolumnyPozycji);
    t1.Odczytaj(5);
    t2.Odczytaj(7);
    const AnsiString nazwa5 = t1.GetNazwa();
    t2.Odczytaj(8);
    t1.Odczytaj(6);
    t1.Odczytaj(5);
    EXPECT_EQ(t1.GetNazwa(), nazwa5);
    EXPECT_EQ(t2.GetId(), 8);
}

INSTANTIATE_TEST_SUITE_P(Engines, OdczytyZachowaneTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
