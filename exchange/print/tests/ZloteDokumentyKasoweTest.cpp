// A golden field table of the cash documents: a cash receipt and a cash
// payment (type 51) and a bank compensation (type 121) of 1,234.56, their
// number, amount and amount in words, worked out by hand; their rights row
// hides the amounts from a user without right 236 only when the document
// settles a purchase.
#include "exchange/print/tests/WydrukTestSupport.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

struct TDokumentKasowy {
    int Typ;
    const char* NrDok;
};

class ZloteDokumentyKasowe : public ::testing::TestWithParam<TDokumentKasowy> {
protected:
    void SetUp() override {
        dok = w.NowyDokument(GetParam().Typ);
        dok->SetNrDok(GetParam().NrDok);
        dok->SetLiczba("Razem", 1234.56);
        dok->SetDoZaplaty(1234.56);
    }
    TDmKLVWydrukDok& Drukuj() {
        TDmKLVWydrukDok& m = w.Drukuj(dok);
        m.FSlownieJednostka = Ansi("zł");
        m.FSlownieCzescSetna = "gr";
        return m;
    }
    static std::string R(TDmKLVWydrukDok& AModul, const char* ATekst) {
        AnsiString tekst = Ansi(ATekst);
        TFlagi flagi;
        AModul.RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }

    TWydruk w;
    TDmKLVDokument* dok = nullptr;
};

TEST_P(ZloteDokumentyKasowe, FieldTextsPrintAsWorkedOut) {
    TDmKLVWydrukDok& m = Drukuj();
    EXPECT_EQ(R(m, "%NrDok: %Kwota(DOZAPLATY) / %KwotaFormat(RAZEM)"),
              std::string(GetParam().NrDok) + ": 1234,56 / 1 234,56");
    EXPECT_EQ(R(m, "%KwotaSlownie(DOZAPLATY)"), S(Ansi("tysiąc dwieście trzydzieści cztery zł 56 gr")));
    // No frame titles for cash documents: each clears what stands before it.
    EXPECT_EQ(R(m, "x %TytRamkaKth|"), "|");
    EXPECT_EQ(R(m, "x %TytRamkaSkl|"), "|");
}

TEST_P(ZloteDokumentyKasowe, WithoutRight236OnlyASettledPurchaseHidesTheAmounts) {
    w.Baza.Uprawnienia.Odbierz(236);
    for (const bool zakup : {false, true}) {
        TDmKLVWydrukDok& m = Drukuj();
        m.FFakturaZakupowa = zakup;
        m.FWynikOkreslony = true;
        EXPECT_NEAR(static_cast<double>(m.WartoscPola("DOZAPLATY", 6, false)), 1234.56, 1e-9);
        EXPECT_EQ(m.FWynikOkreslony, !zakup) << "settles a purchase " << zakup;
        EXPECT_EQ(R(m, "[%Kwota(RAZEM)]"), zakup ? "[]" : "[1234,56]");
    }
}

INSTANTIATE_TEST_SUITE_P(Typy, ZloteDokumentyKasowe,
                         ::testing::Values(TDokumentKasowy{51, "KP/51/2026"}, TDokumentKasowy{51, "KW/7/2026"},
                                           TDokumentKasowy{121, "KB/121/2026"}),
                         [](const auto& AInfo) {
                             return "Typ" + std::to_string(AInfo.param.Typ) + "_" + std::to_string(AInfo.index);
                         });

}  // namespace
