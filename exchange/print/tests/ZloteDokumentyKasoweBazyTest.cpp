// The golden field table of the cash documents again, over documents stored
// in the demo database on SQLite and on PostgreSQL and read back: a cash
// receipt and a cash payment (type 51) of 1,234.56 with the currency list
// their print-kind choice prepares, and a bank compensation (type 121).
// Worked out by hand; the currency list (home-currency row last):
//
//   code  amount   rate     home amount  rate date   table
//   EUR   250.00   4.3000   1075.00      2026-03-02  "042/A/TK/2026"
//   USD    40.00   4.0000    160.00      2026-03-02  "042/A/TK/2026"
//   PLN   -        -         -0.44       -           -
//
// Without right 236 only a document that settles a purchase hides its
// amounts; the currency list's texts are no amounts of the document and
// print for every user.
#include "exchange/print/TKLVListaWalutWydruku.h"
#include "exchange/print/tests/WydrukBazyTestSupport.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

struct TDokumentKasowy {
    int Typ;
    const char* NrDok;
    bool ZListaWalut;
};

const TDokumentKasowy DokumentyKasowe[] = {
    {51, "KP/51/2026", true},
    {51, "KW/7/2026", true},
    {121, "KB/121/2026", false},
};

class ZloteDokumentyKasoweBazy : public TWydrukBazy {
protected:
    void SetUp() override {
        TWydrukBazy::SetUp();
        DodajWaluteDoListy(Lista, 2, "euro", "EUR", 250, 4.3L, 1075, EncodeDate(2026, 3, 2), "042/A/TK/2026", -1);
        DodajWaluteDoListy(Lista, 3, "dolar", "USD", 40, 4, 160, EncodeDate(2026, 3, 2), "042/A/TK/2026", -1);
        DodajWaluteDoListy(Lista, -1, Ansi("złoty"), "PLN", -0.44L, 1, -0.44L, 0, "", -1);
    }
    void TearDown() override {
        WyczyscListeWalut(&Lista);
        TWydrukBazy::TearDown();
    }
    // The printout of the stored document, with its currency list when its
    // print kind prepares one.
    TDmKLVWydrukDok& DrukujKasowy(const TDokumentKasowy& ADokument) {
        TDmKLVDokument* dok = ZapisanyDokument(ADokument.Typ, [&ADokument](TDmKLVDokument& n) {
            n.SetNrDok(ADokument.NrDok);
            n.SetData(EncodeDate(2026, 3, 2));
            n.SetRazem(1234.56);
            n.SetDoZaplaty(1234.56);
        });
        TDmKLVWydrukDok& m = Drukuj(dok);
        m.FSlownieJednostka = Ansi("zł");
        m.FSlownieCzescSetna = "gr";
        if (ADokument.ZListaWalut) m.FListaWalut = &Lista;
        return m;
    }
    static std::string R(TDmKLVWydrukDok& AModul, const std::string& ATekst) {
        AnsiString tekst = ATekst;
        TFlagi flagi;
        AModul.RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }
    static std::string Waluty(const TDokumentKasowy& ADokument, const char* AZListy) {
        return ADokument.ZListaWalut ? AZListy : "";
    }

    TKLVListaWalut Lista;
};

TEST_P(ZloteDokumentyKasoweBazy, FieldTextsPrintAsWorkedOut) {
    const std::string slownie = S(Ansi("tysiąc dwieście trzydzieści cztery zł 56 gr"));
    for (const TDokumentKasowy& d : DokumentyKasowe) {
        TDmKLVWydrukDok& m = DrukujKasowy(d);
        const std::string nr = d.NrDok;
        const struct {
            std::string Tekst, Wydruk;
        } pola[] = {
            {"%NrDok z %DataDok", nr + " z 2026-03-02"},
            {"%Kwota(DOZAPLATY) / %KwotaFormat(RAZEM)", "1234,56 / 1 234,56"},
            {"%KwotaSlownie(DOZAPLATY)", slownie},
            {"x %TytRamkaKth|", "|"},
            {"[%WalKody]", "[" + Waluty(d, "EUR\r\nUSD\r\nPLN") + "]"},
            {"[%WalKursy]", "[" + Waluty(d, "4,3000\r\n4,0000\r\n-") + "]"},
            {"[%WalDatyKursow]", "[" + Waluty(d, "2026-03-02\r\n2026-03-02\r\n-") + "]"},
            {"[%WalKwotyWal]", "[" + Waluty(d, "250,00\r\n40,00\r\n-") + "]"},
            {"[%WalKwotyPLN]", "[" + Waluty(d, "1 075,00\r\n160,00\r\n-0,44") + "]"},
            {"[%WalTabele]", "[" + Waluty(d, "042/A/TK/2026\r\n042/A/TK/2026\r\n-") + "]"},
            {"[%WalUnikalneTabele]", "[" + Waluty(d, "042/A/TK/2026") + "]"},
        };
        for (const auto& p : pola) EXPECT_EQ(R(m, p.Tekst), p.Wydruk) << nr << " " << p.Tekst;
    }
}

TEST_P(ZloteDokumentyKasoweBazy, WithoutRight236OnlyASettledPurchaseHidesTheAmounts) {
    Sesja->Baza->Uprawnienia.Odbierz(236);
    const std::string slownie = S(Ansi("tysiąc dwieście trzydzieści cztery zł 56 gr"));
    for (const TDokumentKasowy& d : DokumentyKasowe)
        for (const bool zakup : {false, true}) {
            TDmKLVWydrukDok& m = DrukujKasowy(d);
            m.FFakturaZakupowa = zakup;
            m.FWynikOkreslony = true;
            EXPECT_NEAR(static_cast<double>(m.WartoscPola("DOZAPLATY", 6, false)), 1234.56, 1e-9);
            EXPECT_EQ(m.FWynikOkreslony, !zakup) << d.NrDok << " settles a purchase " << zakup;
            EXPECT_EQ(R(m, "[%Kwota(RAZEM)][%KwotaSlownie(RAZEM)]"), zakup ? "[][]" : "[1234,56][" + slownie + "]")
                << d.NrDok;
            EXPECT_EQ(R(m, "[%WalKody]"), "[" + Waluty(d, "EUR\r\nUSD\r\nPLN") + "]") << d.NrDok;
        }
}

INSTANTIATE_TEST_SUITE_P(Engines, ZloteDokumentyKasoweBazy, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
