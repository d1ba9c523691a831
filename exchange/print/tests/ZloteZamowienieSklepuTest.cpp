// A golden field table of a web-shop order (type 49) with an additional
// delivery address in its texts, over customer 2 of the demo database on
// SQLite and on PostgreSQL: the address fields come from the order's texts
// (every field but the whole address and the street line is the address's
// name), a natural person's only with right 268, a company's always; an
// order that is not the web shop's, or lacks the shop's text or the
// address, falls back to the customer's own address list, here empty.
//
//   texts 188..193: "Ewa Lis - dom", "Ogrodowa", "5", "12", "00-950", "Warszawa"
//   whole address:  "Ogrodowa 5/12 00-950 Warszawa"; street line "Ogrodowa 5/12"
//   document: net 100.00, tax 23.00, total 123.00
#include "exchange/print/tests/WydrukBazyTestSupport.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

constexpr int TekstSklepu = 178;

class ZloteZamowienieSklepu : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        Sesja->Exec("delete from KontrAdres where KontrId = 2");
        Sesja->Exec("delete from KontrOpis where KontrId = 2 and Znaczenie = 61");
        NoweZamowienie();
    }
    void TearDown() override {
        Kth.reset();
        TWydrukBazy::TearDown();
    }
    void NoweZamowienie() {
        Dok = Dokumenty.emplace_back(std::make_unique<TDmKLVDokument>(nullptr, Wykazy)).get();
        Dok->OtworzNowy();
        Dok->SetTypDok(49);
        Dok->SetNrDok("ZS/49/2026");
        Dok->SetKontrId(2);
        Dok->SetPlatnikId(2);
        Dok->SetLiczba("Netto", 100);
        Dok->SetLiczba("Podatek", 23);
        Dok->SetLiczba("Razem", 123);
        Dok->SetDokZeSklepuInt(true);
        Dok->SetTekst(TekstSklepu, Ansi("zamówienie 5512"));
        const char* adres[] = {"Ewa Lis - dom", "Ogrodowa", "5", "12", "00-950", "Warszawa"};
        for (int i = 0; i < 6; ++i) Dok->SetTekst(188 + i, adres[i]);
    }
    // The printout over the order with customer 2, a natural person or a
    // company, for a user with or without right 268.
    TDmKLVWydrukDok& DrukujDla(bool AOsobaFizyczna, bool APrawo268) {
        Sesja->Exec(AnsiString("update Kontrahent set OsobaFizyczna = ") + (AOsobaFizyczna ? "1" : "0") +
                    " where KontrId = 2");
        Kth = std::make_unique<TDmKLVKontrahent>(nullptr, Wykazy);
        Kth->Odczytaj(2);
        TDmKLVWydrukDok& m = Drukuj(Dok);
        m.FKontrahent = Kth.get();
        m.FPrawo268 = APrawo268;
        return m;
    }
    static std::string R(TDmKLVWydrukDok& AModul, const char* ATekst) {
        AnsiString tekst = Ansi(ATekst);
        TFlagi flagi;
        AModul.RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }

    TDmKLVDokument* Dok = nullptr;
    std::unique_ptr<TDmKLVKontrahent> Kth;
};

TEST_P(ZloteZamowienieSklepu, AddressFieldsComeFromTheOrdersTexts) {
    struct {
        const char* Tekst;
        const char* Wydruk;
        bool Osobowe;  // empty for a natural person without right 268
    } const pola[] = {
        {"[%KthAdresyAdres()]", "[Ogrodowa 5/12 00-950 Warszawa]", true},
        {"[%KthAdresyUlica()]", "[Ogrodowa 5/12]", true},
        {"[%KthAdresyNazwa()]", "[Ewa Lis - dom]", true},
        {"[%KthAdresyKod()]", "[Ewa Lis - dom]", true},
        {"[%KthAdresyMiejscowosc(3)]", "[Ewa Lis - dom]", true},
        {"[%KthAdresyKomentarz()]", "[Ewa Lis - dom]", false},
    };
    const struct {
        bool OsobaFizyczna, Prawo268, Puste;
    } uzytkownicy[] = {{true, true, false}, {true, false, true}, {false, false, false}};
    for (const auto& u : uzytkownicy) {
        TDmKLVWydrukDok& m = DrukujDla(u.OsobaFizyczna, u.Prawo268);
        EXPECT_TRUE(m.CzyZamowienieSklepuZAdresemDodatkowym());
        for (const auto& p : pola) {
            const std::string oczekiwany = u.Puste && p.Osobowe ? "[]" : S(Ansi(p.Wydruk));
            EXPECT_EQ(R(m, p.Tekst), oczekiwany)
                << p.Tekst << " person " << u.OsobaFizyczna << " right 268 " << u.Prawo268;
        }
    }
}

TEST_P(ZloteZamowienieSklepu, DocumentFieldsPrintAsWorkedOut) {
    TDmKLVWydrukDok& m = DrukujDla(false, true);
    EXPECT_EQ(R(m, "%NrDok: %Kwota(NETTO) + %Kwota(PODATEK) = %Kwota(RAZEM)"), "ZS/49/2026: 100,00 + 23,00 = 123,00");
    EXPECT_EQ(R(m, "x %TytRamkaKth"), S(Ansi("zamawiający/płatnik")));
    EXPECT_EQ(R(m, "x %TytRamkaSkl|"), "|");
    Dok->SetPlatnikId(9);
    EXPECT_EQ(R(m, "x %TytRamkaKth"), S(Ansi("płatnik")));
}

TEST_P(ZloteZamowienieSklepu, AnOrderThatIsNotTheShopsWithAddressUsesTheCustomersAddresses) {
    const struct {
        const char* Przypadek;
        void (*Zmien)(TDmKLVDokument*);
    } przypadki[] = {
        {"typed in at the desk", [](TDmKLVDokument* d) { d->SetDokZeSklepuInt(false); }},
        {"without the shop's text", [](TDmKLVDokument* d) { d->SetTekst(TekstSklepu, "   "); }},
        {"without an address",
         [](TDmKLVDokument* d) {
             for (int z = 188; z <= 193; ++z) d->SetTekst(z, " ");
         }},
        {"an invoice", [](TDmKLVDokument* d) { d->SetTypDok(33); }},
    };
    for (const auto& p : przypadki) {
        NoweZamowienie();
        p.Zmien(Dok);
        TDmKLVWydrukDok& m = DrukujDla(false, true);
        EXPECT_FALSE(m.CzyZamowienieSklepuZAdresemDodatkowym()) << p.Przypadek;
        EXPECT_EQ(R(m, "[%KthAdresyAdres()|%KthAdresyKomentarz()]"), "[|]") << p.Przypadek;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ZloteZamowienieSklepu, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
