// The expressions a printout keeps parsed: a kept expression answers only
// for its own text, its names for the context they are evaluated in, and
// everything the document and the session hold (its columns, its type, the
// user's rights) is read again at every evaluation.
#include "exchange/print/detail/TKLVWyrazeniaPamietane_p.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVListaDokDoZaplaty.h"

using namespace wydruktest;

namespace {

struct TWyrazeniaPamietane : ::testing::Test {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVWydrukDok& m = w.Drukuj(dok);

    TWyrazeniaPamietane() {
        dok->SetLiczba("Netto", 100);
        dok->SetLiczba("Podatek", 23);
    }

    // The value of the expression after APozycja of ATekst; AKoniec gets
    // where the reader stopped.
    long double Oblicz(const AnsiString& ATekst, int ATyp = 6, int APozycja = -1, int* AKoniec = nullptr,
                       bool* AWerdykt = nullptr) {
        long double wynik = -999;
        const bool werdykt = m.ObliczWyrazenie(wynik, ATekst, APozycja, ATyp);
        if (AKoniec != nullptr) *AKoniec = APozycja;
        if (AWerdykt != nullptr) *AWerdykt = werdykt;
        return wynik;
    }
    AnsiString Pole(AnsiString ATekst) {
        TDmKLVWydrukDok::TFlagiRozwiniecia flagi;
        m.RozwinTekstPola(ATekst, flagi, false);
        return ATekst;
    }
};

TEST_F(TWyrazeniaPamietane, AnExpressionAnswersOnlyForItsOwnText) {
    // Texts that share a beginning, an end or a middle with another, read
    // from different places of their fields; each is evaluated three times,
    // its neighbours in between, so that a kept expression that answered
    // for another text would show.
    const struct {
        const char* Tekst;
        int Od;
        long double Wynik;
        int Koniec;
    } przypadki[] = {
        {"NETTO+1)", -1, 101, 7},
        {"NETTO+10)", -1, 110, 8},
        {"NETTO+1)+5)", -1, 101, 7},
        {"(NETTO+1))", -1, 101, 9},
        {"(NETTO+1)*2)", -1, 202, 11},
        {"Kwota(NETTO+1)", 5, 101, 13},
        {"xx(NETTO+1)yy", 2, 101, 10},
        {"netto+1)", -1, 101, 7},
        {"NETTO +1)", -1, 101, 8},
        {"NETTO-1)", -1, 99, 7},
        {"PODATEK+1)", -1, 24, 9},
        {"MIN(NETTO;PODATEK))", -1, 23, 18},
        {"MAX(NETTO;PODATEK))", -1, 100, 18},
        {"RND(NETTO/3;1))", -1, 33.3L, 14},
        {"RND(NETTO/3;2))", -1, 33.33L, 14},
    };
    for (int runda = 0; runda < 3; ++runda)
        for (const auto& p : przypadki) {
            int koniec = -2;
            EXPECT_EQ(Oblicz(p.Tekst, 6, p.Od, &koniec), p.Wynik) << p.Tekst << " round " << runda;
            EXPECT_EQ(koniec, p.Koniec) << p.Tekst << " round " << runda;
        }
}

TEST_F(TWyrazeniaPamietane, AFieldWhoseTextChangesInPlacePrintsItsNewText) {
    AnsiString tekst = "%Kwota(NETTO+1)";
    EXPECT_EQ(Pole(tekst), "101,00");
    tekst[12] = '*';
    EXPECT_EQ(Pole(tekst), "100,00");
    tekst[13] = '2';
    EXPECT_EQ(Pole(tekst), "200,00");
    tekst.replace(7, 5, "PODATEK");
    EXPECT_EQ(Pole(tekst), "46,00");
}

TEST_F(TWyrazeniaPamietane, ANameIsResolvedInTheContextOfEachEvaluation) {
    DodajPozycje(dok, 1, 10, 2, 0, 2300, 1);
    m.FStawkiDoWydruku.Add(0);
    TKLVListaDokDoZaplaty* lista = dok->GetListaDokDoZaplatyWgWalut();
    lista->Dodaj({true, 100, 40, {}, 0, 0, 0});
    for (int runda = 0; runda < 2; ++runda) {
        // The document's net, the VAT rows', the current position's.
        EXPECT_EQ(Oblicz("NETTO)", 6), 100) << runda;
        EXPECT_EQ(Oblicz("NETTO)", 19), 20) << runda;
        EXPECT_EQ(Oblicz("NETTO)", 10), 20) << runda;
        // A position band reaches the document's names through "HDR_".
        EXPECT_EQ(Oblicz("NETTO+HDR_NETTO)", 10), 120) << runda;
        // A name one context knows and another does not.
        EXPECT_EQ(Oblicz("POZOSTALONALEZNOSCI)", 26), 40) << runda;
        bool przyczyna = false;
        EXPECT_EQ(KodBledu([&] { Oblicz("POZOSTALONALEZNOSCI)", 6); }, nullptr, &przyczyna), 4006) << runda;
        EXPECT_TRUE(przyczyna);
        EXPECT_EQ(KodBledu([&] { Oblicz("HDR_NETTO)", 6); }), 4006) << runda;
        EXPECT_EQ(KodBledu([&] { Oblicz("HDR_SALDO)", 10); }), 4006) << runda;
    }
}

TEST_F(TWyrazeniaPamietane, TheDocumentsColumnsAndTypeAreReadAtEveryEvaluation) {
    const AnsiString tekst = "NETTO+PODATEK)";
    EXPECT_EQ(Oblicz(tekst), 123);
    // New columns sort in before every column the names read, so each of
    // them now stands elsewhere in the record.
    for (const char* nazwa : {"Aa", "Ab", "Ba", "Kwota7", "Nb", "Netta", "Pa"}) dok->SetLiczba(nazwa, 1);
    EXPECT_EQ(Oblicz(tekst), 123);
    dok->SetLiczba("Netto", 200);
    EXPECT_EQ(Oblicz(tekst), 223);
    // A packaging return prints its amounts negated: the sign follows the
    // type the document has now.
    dok->SetTypDok(1);
    dok->SetInt("RodzajObrOpak", 1);
    EXPECT_EQ(Oblicz(tekst), -223);
    dok->SetTypDok(33);
    EXPECT_EQ(Oblicz(tekst), 223);
}

TEST_F(TWyrazeniaPamietane, ARightWithdrawnOrGivenBackCountsAtTheNextEvaluation) {
    dok->SetLiczba("NettoMag", 70);
    const AnsiString tekst = "NETTOMAG+NETTO)";
    const struct {
        bool Prawo;
        bool Werdykt;
    } kroki[] = {{true, true}, {false, false}, {false, false}, {true, true}, {false, false}};
    for (const auto& k : kroki) {
        if (k.Prawo) w.Baza.Uprawnienia.Nadaj(234);
        else w.Baza.Uprawnienia.Odbierz(234);
        bool werdykt = !k.Werdykt;
        EXPECT_EQ(Oblicz(tekst, 6, -1, nullptr, &werdykt), 170);
        EXPECT_EQ(werdykt, k.Werdykt) << "right " << k.Prawo;
        EXPECT_EQ(Pole("%Kwota(" + tekst), k.Werdykt ? "170,00" : "") << "right " << k.Prawo;
    }
}

TEST_F(TWyrazeniaPamietane, AnExpressionThatFailsFailsAgainWithTheSameError) {
    const char* zle[] = {"NETTO+SALDO)", "NETTO/(PODATEK-23))", "NETTO 1)", "NETTO+"};
    for (const char* tekst : zle) {
        AnsiString pierwszy, drugi;
        bool przyczyna1 = false, przyczyna2 = false;
        const int kod1 = KodBledu([&] { Oblicz(tekst); }, &pierwszy, &przyczyna1);
        const int kod2 = KodBledu([&] { Oblicz(tekst); }, &drugi, &przyczyna2);
        EXPECT_EQ(kod1, 4006) << tekst;
        EXPECT_EQ(kod2, kod1) << tekst;
        EXPECT_EQ(drugi, pierwszy) << tekst;
        EXPECT_EQ(przyczyna2, przyczyna1) << tekst;
    }
    // The name that failed as an unknown one is known once it is right.
    EXPECT_EQ(Oblicz("NETTO+PODATEK)"), 123);
}

TEST_F(TWyrazeniaPamietane, ExpressionsPastTheKeptOnesAreEvaluatedAsWell) {
    const int ponad = static_cast<int>(TKLVPamiecWyrazen::MaksWyrazen) + 50;
    for (int i = 0; i < ponad; ++i) ASSERT_EQ(Oblicz("NETTO+" + IntToStr(i) + ")"), 100 + i) << i;
    // Both a kept one and one past the limit, again.
    EXPECT_EQ(Oblicz("NETTO+0)"), 100);
    EXPECT_EQ(Oblicz("NETTO+" + IntToStr(ponad - 1) + ")"), 100 + ponad - 1);
    // Long ones too, whose items do not fit the evaluation's copy on the
    // stack.
    AnsiString dluga = "NETTO";
    for (int i = 0; i < 150; ++i) dluga += "+1";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Oblicz("(" + dluga + ")*" + IntToStr(i) + ")"), 250 * i);
}

TEST_F(TWyrazeniaPamietane, ExpressionsPastTheKeptTextAreEvaluatedAsWell) {
    // Each about 900 bytes: 300 of them hold more text than is kept.
    AnsiString nazwy = "NETTO";
    for (int i = 1; i < 150; ++i) nazwy += "+NETTO";
    for (int runda = 0; runda < 2; ++runda)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(Oblicz(nazwy + "+" + IntToStr(i) + ")"), 15000 + i) << i << " round " << runda;
}

}  // namespace
