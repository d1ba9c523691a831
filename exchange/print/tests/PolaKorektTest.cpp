// The keywords of a document's reasons, the corrected customer and payer
// data, the receipt and document texts, flights, production figures and the
// discount, over documents held in memory.
#include <algorithm>

#include "exchange/print/TKLVSlowaKluczowe.h"
#include "exchange/print/tests/WydrukTestSupport.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

// Expands keyword texts against an in-memory document and compares the result with literals. Each
// test calls Drukuj first, because m is null until then; the call makes a document of the given
// type, points m at its printout and hands the document back. Tests then change the document's
// texts or the printout's members, and R expands a copy of the keyword text through m, so values
// set after Drukuj still reach the output. A test that loops over types calls Drukuj for each row,
// which moves m to another document. R can also report whether the text was handled, which
// separates an empty result from an unknown keyword.
struct TPolaKorekt : ::testing::Test {
    TWydruk w;
    TFlagi flagi;
    TDmKLVWydrukDok* m = nullptr;

    TDmKLVDokument* Drukuj(int ATyp) {
        TDmKLVDokument* dok = w.NowyDokument(ATyp);
        m = &w.Drukuj(dok);
        return dok;
    }
    std::string R(const AnsiString& ATekst, bool* AObsluzono = nullptr) {
        AnsiString tekst = ATekst;
        const bool wynik = m->RozwinTekstPola(tekst, flagi, false);
        if (AObsluzono != nullptr) *AObsluzono = wynik;
        return S(tekst);
    }
};

TEST(SlowaKluczoweKorekt, StandBetweenThePaymentKeywordsAndTheAmounts) {
    const auto& slowa = SlowaKluczoweTekstu();
    // Gives the index of a keyword in the table, or -1 when it is absent, so that a missing name
    // fails the checks below instead of reading past the end.
    auto miejsce = [&](const char* ANazwa) {
        const auto it =
            std::find_if(slowa.begin(), slowa.end(), [&](const TKLVOpisSlowa& o) { return o.Nazwa == ANazwa; });
        return it == slowa.end() ? -1 : static_cast<int>(it - slowa.begin());
    };
    const char* kolejne[] = {"OznaczenieDowoduZakupu",
                             "Osoba",
                             "Powod1",
                             "ZobowNaleznNaWydruku",
                             "KorPowod",
                             "PKorPlatnikNIP",
                             "DotyczyDok",
                             "StopkaDokumentu",
                             "Tekst1Opis",
                             "TekstKth1{",
                             "TekstNrDokZewn",
                             "Lotnisko",
                             "NrKartyKlienta",
                             "KrajTransakcji",
                             "NazwaKrajuTransakcji",
                             "WydajnoscPrzypiekowa",
                             "NrFakturOryginalnych",
                             "RbProc",
                             "KwotaSlownie("};
    // Only neighbours are compared, which is enough to fix the whole order, and other keywords may
    // stand between them. A missing left name fails the first check; a missing last name gives -1
    // and fails the second, since no index is below it.
    for (size_t i = 1; i < std::size(kolejne); ++i) {
        EXPECT_GE(miejsce(kolejne[i - 1]), 0) << kolejne[i - 1];
        EXPECT_LT(miejsce(kolejne[i - 1]), miejsce(kolejne[i])) << kolejne[i - 1] << " before " << kolejne[i];
    }
}

// Text 144 comes first and text 17 second, joined by a comma and a blank. The separator appears
// only when both are filled: type 4 with an empty text 144 prints just "uszkodzony". Type 1 leaves
// text 144 out even when text 17 is empty, so its last row prints nothing.
TEST_F(TPolaKorekt, TheFirstReasonJoinsTheCorrectionReasonOnlyOnCorrectionKinds) {
    struct {
        int Typ;
        const char* Tekst144;
        const char* Tekst17;
        const char* Wynik;
    } const przypadki[] = {
        {4, "zwrot", "uszkodzony", "zwrot, uszkodzony"},
        {4, "", "uszkodzony", "uszkodzony"},
        {32, "zwrot", "", "zwrot"},
        {26, "zwrot", "uszkodzony", "zwrot, uszkodzony"},
        {1, "zwrot", "uszkodzony", "uszkodzony"},
        {1, "zwrot", "", ""},
    };
    for (const auto& p : przypadki) {
        TDmKLVDokument* dok = Drukuj(p.Typ);
        dok->SetTekst(144, p.Tekst144);
        dok->SetTekst(17, p.Tekst17);
        EXPECT_EQ(R("[%Powod1]"), std::string("[") + p.Wynik + "]") << p.Typ << " " << p.Tekst144;
    }
}

// The two parameters differ in every row but the last, so a row shows which one counts. With 1 and
// 2, type 33 prints the wording for 1, while type 5 prints the wording for 2. The value 3 on type
// 33 gives an empty but handled result; type 1 leaves the keyword in the text and reports it as
// not handled.
TEST_F(TPolaKorekt, LiabilitiesAndReceivablesAreKnownOnlyOnSettlingKinds) {
    struct {
        int Typ;
        int Param396;
        int Param397;
        const char* Wynik;
        bool Obsluzono;
    } const przypadki[] = {
        {33, 1, 2, "[należności]", true}, {33, 2, 1, "[zobowiązania i należności]", true},
        {33, 3, 1, "[]", true},           {5, 1, 2, "[zobowiązania i należności]", true},
        {49, 0, 1, "[należności]", true}, {1, 1, 1, "[%ZobowNaleznNaWydruku]", false},
    };
    for (const auto& p : przypadki) {
        Drukuj(p.Typ);
        m->FParam396 = p.Param396;
        m->FParam397 = p.Param397;
        bool obsluzono = false;
        // The expected text has Polish letters, so it goes through Ansi and S to be compared in
        // the same encoding as the result of R.
        EXPECT_EQ(R("[%ZobowNaleznNaWydruku]", &obsluzono), S(Ansi(p.Wynik))) << p.Typ;
        EXPECT_EQ(obsluzono, p.Obsluzono) << p.Typ;
    }
}

// The PrKor keywords read the customer record in FKontrahentKorygowany, the PKor ones read texts
// 88, 92 and 93 of the document. Without permission a filled name is replaced by a fixed phrase,
// while the address and the tax number print nothing.
TEST_F(TPolaKorekt, CorrectedPartiesHideTheirDataWithoutPermission) {
    TDmKLVDokument* dok = Drukuj(34);
    TDmKLVKontrahent* kth = w.NowyKontrahent();
    kth->SetNazwa("Anna Nowak");
    kth->SetTekst("Ulica", "Polna");
    kth->SetTekst("NrDomu", "3");
    // The flat number and the post office are empty on purpose: the address must close up to
    // "Polna 3 00-950 Warszawa" with no doubled blanks.
    kth->SetTekst("NrLokalu", "");
    kth->SetTekst("Poczta", "");
    kth->SetTekst("KodPocztowy", "00-950");
    kth->SetTekst("Miasto", "Warszawa");
    kth->SetTekst("NIP", "5250001009");
    TDmKLVKontrahent* bezNazwy = w.NowyKontrahent();
    bezNazwy->SetNazwa("");
    dok->SetTekst(88, "Jan Kowal");
    dok->SetTekst(92, Ansi("Leśna 1"));
    dok->SetTekst(93, "1234563218");
    const std::string pola = "%PrKorNazwa|%PrKorAdres|%PrKorNIP|%PKorNazwa|%PKorAdres|%PKorNIP";

    m->FKontrahentKorygowany = kth;
    EXPECT_EQ(R(pola), S(Ansi("Anna Nowak|Polna 3 00-950 Warszawa|5250001009|Jan Kowal|Leśna 1|1234563218")));
    m->FPokazKontrahentaKorygowanego = false;
    m->FPokazKontrahenta = false;
    EXPECT_EQ(R(pola), "<osoba fizyczna>|||<osoba fizyczna>||");
    // An empty name stays empty whatever the permission.
    m->FKontrahentKorygowany = bezNazwy;
    dok->SetTekst(88, "");
    EXPECT_EQ(R(pola), "|||||");
    // A null customer record is allowed: the name prints nothing, and the heading of the reason
    // still prints because it does not depend on the record.
    m->FKontrahentKorygowany = nullptr;
    EXPECT_EQ(R("[%KorPowod][%PrKorNazwa]"), "[Korekta danych odbiorcy:][]");
}

// FMaDanePlatnika chooses the source: texts 157, 161 and 162 when true, the customer's 88, 92 and
// 93 when false. Without permission the address and number are blank for either source, but the
// name is masked only if text 157 is filled. So "Jan Kowal" prints openly while text 157 is empty
// and is masked once it holds "Firma".
TEST_F(TPolaKorekt, TheDocumentsPayerIsItsCustomerWithoutPayerData) {
    TDmKLVDokument* dok = Drukuj(34);
    dok->SetTekst(88, "Jan Kowal");
    dok->SetTekst(92, "Polna 3");
    dok->SetTekst(93, "111");
    const std::string pola = "%PKorPlatnikNazwa|%PKorPlatnikAdres|%PKorPlatnikNIP";
    struct {
        bool MaDane;
        bool Pokaz;
        const char* Nazwa157;
        const char* Wynik;
    } const przypadki[] = {
        {false, true, "", "Jan Kowal|Polna 3|111"},
        // The payer's own name text decides, even when it is not printed.
        {false, false, "", "Jan Kowal||"},
        {false, false, "Firma", "<osoba fizyczna>||"},
        {true, true, "Firma", "Firma|Rynek 1|222"},
        {true, false, "Firma", "<osoba fizyczna>||"},
        {true, false, "", "||"},
    };
    for (const auto& p : przypadki) {
        dok->SetTekst(157, p.Nazwa157);
        // The payer's address and number are filled in every row, so the first row proves that the
        // flag, not the presence of these texts, selects the source.
        dok->SetTekst(161, "Rynek 1");
        dok->SetTekst(162, "222");
        m->FMaDanePlatnika = p.MaDane;
        m->FPokazPlatnika = p.Pokaz;
        EXPECT_EQ(R(pola), p.Wynik) << p.MaDane << p.Pokaz << p.Nazwa157;
    }
}

// Every source gets a different value, so a keyword wired to the wrong one shows up. Names mislead
// here: %NrParagonu prints text 29 ("P/12"), while the member FNrParagonu is printed by
// %NumerSystemowy ("S9").
TEST_F(TPolaKorekt, DocumentTextsAndPreparedTexts) {
    TDmKLVDokument* dok = Drukuj(8);
    dok->SetTekst(32, "Ewa");
    dok->SetTekst(18, "drugi");
    dok->SetTekst(29, "P/12");
    dok->SetTekst(30, "Z/7");
    dok->SetTekst(19, "mroz");
    dok->SetTekst(28, "FV/3");
    dok->SetTekst(111, "DE");
    dok->SetInt("InterpretacjaZwrotu", 1);
    dok->SetInt("StatusPlanuProdukcji", 3);
    m->FNrUnikatowe = "U1";
    m->FLotnisko = "WAW Okecie";
    m->FNrLotu = "LO 3";
    m->FNrKartyPokladowej = "B7";
    m->FNrParagonu = "S9";
    m->FNrParagonuFiskalnego = "F8";
    m->FNrParagonowZDatami = "P/12 z 2026-01-02";
    m->FTekstNrKarty = "K5";
    m->FNazwaKrajuTransakcji = "Niemcy";
    m->FZaleglePlatnosci = "FV/1";
    m->FNazwaOdsetek = "odsetki";
    m->FKomentarzOdsetek = "ustawowe";
    EXPECT_EQ(R("%Osoba|%Powod2|%NrParagonu|%NrUnikatowyKasy|%InterpretacjaParagonu|%ZamOdb|%Zamrozenia|%DotyczyDok"),
              "Ewa|drugi|P/12|U1|zwrot do paragonu|Z/7|mroz|FV/3");
    EXPECT_EQ(R("%Lotnisko|%NrLotu|%NrKartyPokladowej|%NumerSystemowy|%NrFiskPar|%NrParagonowZDatami|%NrKartyKlienta"),
              "WAW Okecie|LO 3|B7|S9|F8|P/12 z 2026-01-02|K5");
    EXPECT_EQ(R("%KrajTransakcji|%NazwaKrajuTransakcji|%FaktZblizTermPlatn|%StatusPlanuProdukcji|%NazwaOdsetek|"
                "%KomentarzOdsetek"),
              "DE|Niemcy|FV/1|zrealizowany|odsetki|ustawowe");
}

// The grammage and the main ingredient's quantity keep up to three decimals, the yield up to two:
// 1.23456 gives "1,235" and "1,23". Zeros at the end go together with a bare comma, so 2 prints as
// "2", and zero itself still prints "0".
TEST_F(TPolaKorekt, ProductionFiguresDropTrailingZeros) {
    Drukuj(115);
    struct {
        long double Wartosc;
        const char* Gramatura;
        const char* Wydajnosc;
    } const przypadki[] = {
        {2.5L, "2,5", "2,5"},
        {2, "2", "2"},
        {1.23456L, "1,235", "1,23"},
        {0, "0", "0"},
    };
    for (const auto& p : przypadki) {
        m->FGramatura = p.Wartosc;
        m->FIloscGlownegoSkladnika = p.Wartosc;
        m->FProcentGlownegoSkladnika = p.Wartosc;
        EXPECT_EQ(R("%GramaturaProduktu|%IloscGlSklKalkulacji|%WydajnoscPrzypiekowa"),
                  std::string(p.Gramatura) + "|" + p.Gramatura + "|" + p.Wydajnosc);
    }
}

TEST_F(TPolaKorekt, TheDiscountPrintsAsItsModifierEditsIt) {
    TDmKLVDokument* dok = Drukuj(33);
    // The discount is stored as a fraction: 0.125 is printed as 12.5 percent, here with both
    // decimals kept.
    dok->SetLiczba("RabatProcentowy", 0.125);
    EXPECT_EQ(R("[%RbProc]"), "[12,50%]");
}

}  // namespace
