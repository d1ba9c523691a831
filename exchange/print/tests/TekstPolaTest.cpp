// The text resolver: the scan, the keyword table's order, the written-back
// forms and their flags in document and price-list mode, nested blocks, and
// values that stay literal however often a text is expanded.
#include "exchange/print/TKLVSlowaKluczowe.h"
#include "exchange/print/TKLVTekstPola.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "outside/business/TKLVSzczegoloweFormyPlatnosci.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

// Holds one document with Netto 100 and Podatek 23, its customer, and the print object that does
// the expanding. Members initialise in declaration order, so w must stay first: dok, kth and m are
// all built from it.
struct TTeksty : ::testing::Test {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVKontrahent* kth = w.NowyKontrahent();
    // A pointer rather than a reference, because tests switch to another print object midway; R
    // expands with whichever one m points at when it is called.
    TDmKLVWydrukDok* m = &w.Drukuj(dok);
    TFlagi flagi;

    void SetUp() override {
        dok->SetNrDok("FV/7/2026");
        dok->SetData(EncodeDate(2007, 4, 9));
        dok->SetLiczba("Netto", 100);
        dok->SetLiczba("Podatek", 23);
        kth->SetNazwa("Jan Kowalski");
        m->FKontrahent = kth;
    }
    // Moves the test to price-list mode. The customer is assigned again because SetUp gave it only
    // to the print object m pointed at then. There is no way back within a test, so document-mode
    // checks have to come first.
    void Cennik() {
        m = &w.Drukuj(dok, true);
        m->FKontrahent = kth;
    }
    // The expansion, with the result flag.
    std::string R(const AnsiString& ATekst, bool* AObsluzono = nullptr, bool AZagniezdzony = false) {
        // RozwinTekstPola rewrites its argument in place, so it works on a copy and the caller's
        // text stays as it was.
        AnsiString tekst = ATekst;
        // The flags land in the shared flagi member. A test must read them before its next call to
        // R, since they describe the latest expansion only.
        const bool wynik = m->RozwinTekstPola(tekst, flagi, AZagniezdzony);
        if (AObsluzono != nullptr) *AObsluzono = wynik;
        return S(tekst);
    }
};

// Keywords match by their beginning, so order decides which entry wins. If "AB" stood before
// "ABC", the text "%ABC" would be taken as "AB" with a literal "C" left over, just as
// "%NrDokument" prints the number followed by "ument". A longer name therefore has to stand before
// the shorter one that begins it.
TEST(SlowaKluczowe, NoKeywordStandsAfterAKeywordThatBeginsIt) {
    const auto& slowa = SlowaKluczoweTekstu();
    // Both loops would pass on an empty table without checking a thing, so the size is asserted
    // first.
    ASSERT_GT(slowa.size(), 400u);
    for (size_t i = 0; i < slowa.size(); ++i) {
        // Looks at earlier entries only: a longer keyword standing before its own beginning is the
        // wanted order.
        for (size_t j = 0; j < i; ++j) {
            const AnsiString& wczesniejsze = slowa[j].Nazwa;
            const AnsiString& pozniejsze = slowa[i].Nazwa;
            // The customer prefixes match only with one of the customer's
            // field names behind them (none begins with "Platnik").
            if (wczesniejsze == "Kth" && pozniejsze == "KthPlatnik") continue;
            // A keyword tested only on some document kinds leaves the
            // others to the entries after it.
            if (slowa[j].Warunkowe) continue;
            // True when the later name starts with the earlier one. Two equal names count as well,
            // so a keyword entered twice fails too.
            const bool zaslania = pozniejsze.compare(0, wczesniejsze.size(), wczesniejsze) == 0;
            const bool zaslaniaFormat = slowa[j].Format && wczesniejsze.find('(') == AnsiString::npos &&
                                        pozniejsze.compare(0, wczesniejsze.size() + 6, wczesniejsze + "Format") == 0;
            EXPECT_FALSE(zaslania || zaslaniaFormat) << S(wczesniejsze) << " hides " << S(pozniejsze);
        }
    }
}

// The entries marked TylkoNaZewnatrz must form one unbroken run from "Strona" to the end of the
// table. A keyword that should also work inside a block therefore belongs before "Strona".
TEST(SlowaKluczowe, OnlyThePageCopyAndConditionStretchIsSkippedInsideABlock) {
    const auto& slowa = SlowaKluczoweTekstu();
    // The table's size stands for "none found"; the assertion after the loop stops the test before
    // that value is used as an index.
    size_t pierwszy = slowa.size();
    for (size_t i = 0; i < slowa.size(); ++i)
        if (slowa[i].TylkoNaZewnatrz && pierwszy == slowa.size()) pierwszy = i;
    ASSERT_LT(pierwszy, slowa.size());
    EXPECT_EQ(slowa[pierwszy].Nazwa, "Strona");
    EXPECT_EQ(slowa[pierwszy - 1].Nazwa, "CenKwota(");
    for (size_t i = pierwszy; i < slowa.size(); ++i) EXPECT_TRUE(slowa[i].TylkoNaZewnatrz) << S(slowa[i].Nazwa);
}

TEST_F(TTeksty, ScansPercentSignsAndLeavesUnknownKeywordsAsWritten) {
    // In "%%NrDok" no keyword follows the first percent sign, so it stays and the scan goes on
    // from the second. "%KthNieznane" stays whole because the prefix alone is no match, and
    // "%nrdok" because case counts. The amounts come from the fixture: 100 + 23 gives 123,00 and
    // 100 * 100 gives 10 000,00, while 1/3 is cut to three decimals and Prec shows four.
    const struct {
        const char* Tekst;
        const char* Wynik;
        bool Obsluzono;
    } przypadki[] = {
        {"bez pola", "bez pola", false},
        {"%Nieznane i %", "%Nieznane i %", false},
        {"%%NrDok", "%FV/7/2026", true},
        {"%NrDokument", "FV/7/2026ument", true},
        {"[%nrdok]", "[%nrdok]", false},
        {"%Rok2Dok/%Rok4Dok %DzienDok.%MiesiacDok", "07/2007 09.04", true},
        {"%KthNazwa!", "Jan Kowalski!", true},
        {"%KthNieznane", "%KthNieznane", false},
        {"%Kwota(NETTO+PODATEK) zl", "123,00 zl", true},
        {"%KwotaFormat(NETTO*100)", "10 000,00", true},
        {"%Ilosc(1/3)", "0,333", true},
        {"%Prec(2.5)", "2,5000", true},
        {"%KwotaSlownie(NETTO)", "sto 00", true},
    };
    for (const auto& p : przypadki) {
        // Starts at the opposite of the expected result, so the check would fail if R stopped
        // writing the flag.
        bool obsluzono = !p.Obsluzono;
        EXPECT_EQ(R(p.Tekst, &obsluzono), p.Wynik) << p.Tekst;
        EXPECT_EQ(obsluzono, p.Obsluzono) << p.Tekst;
    }
}

// The sale and auxiliary dates are optional: one never given prints "-"
// in each keyword of its family, one given prints as the document's own.
TEST_F(TTeksty, ADateTheDocumentNeverHadPrintsADash) {
    const char* const pola[] = {"%DataDod", "%DzienDod", "%MiesiacDod", "%Rok2Dod",   "%Rok4Dod",
                                "%DataPom", "%Rok4Pom",  "%DataZmiany", "%CzasZmiany"};
    // SetUp gives only the date of issue, so each of these keywords meets a date that was never
    // set.
    for (const char* pole : pola) EXPECT_EQ(R(pole), "-") << pole;
    // Setting this one date must not affect the auxiliary one, which still prints a dash below.
    dok->SetDataDod(EncodeDate(2007, 4, 8));
    const struct {
        const char* Pole;
        const char* Wynik;
    } ustawione[] = {{"%DataDod", "2007-04-08"}, {"%DzienDod", "08"}, {"%Rok2Dod", "07"}, {"%DataPom", "-"}};
    for (const auto& p : ustawione) EXPECT_EQ(R(p.Pole), p.Wynik) << p.Pole;
    // The date of issue is never left empty; it prints as it stands.
    EXPECT_EQ(R("%DataDok"), "2007-04-09");
}

TEST_F(TTeksty, FrameTitlesReplaceWhatCameBefore) {
    // The title drops "Dane: " before it but keeps the text after it.
    EXPECT_EQ(R("Dane: %TytRamkaKth, dalej"), "nabywca/płatnik, dalej");
    TDmKLVDokument* paragon = w.NowyDokument(1);
    // For a document of kind 1 the title itself is empty, yet the text before it is dropped all
    // the same.
    m = &w.Drukuj(paragon);
    EXPECT_EQ(R("Dane: %TytRamkaKth"), "");
}

// The contract kind is appended; the other sale kinds stand for the whole
// field and take a correction's kinds from the document it corrects into.
TEST_F(TTeksty, SaleKindsReplaceWhatCameBeforeAndReadTheFollowingDocument) {
    dok->SetInt("RodzajKontraktu", 1);
    dok->SetInt("RodzajRachunkuKlienta", 2);
    dok->SetInt("RodzajSprzedazy", 5);
    dok->SetInt("TypSprzedazy", 3);
    dok->SetInt("TypSprzedazyKlienta", 1);
    // Only RodzajKontraktu keeps its lead text. In the last case the replacement also removes a
    // number that was already expanded: the first "%NrDok" disappears with everything before the
    // sale kind, while the second is expanded afterwards and stays.
    const struct {
        const char* Pole;
        const char* Wynik;
    } przypadki[] = {
        {"Umowa: %RodzajKontraktu.", "Umowa: umowa sprzedaży."},
        {"Rachunek: %RodzajRachunkuKlienta.", "rachunek kredytowy."},
        {"Total: %RodzajSprzedazy,", "eksport towarów,"},
        {"Typ: %TypSprzedazy!", "sprzedaż wysyłkowa!"},
        {"Klient: %TypSprzKlienta", "klient hurtowy"},
        {"%NrDok %RodzajSprzedazy %NrDok", "eksport towarów FV/7/2026"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(R(p.Pole), p.Wynik) << p.Pole;
    // The instalment mark takes precedence over TypSprzedazy, which is still 3 and printed
    // "sprzedaż wysyłkowa" above.
    dok->SetInt("FakturaRatalna", 1);
    EXPECT_EQ(R("Typ: %TypSprzedazy"), "faktura ratalna");

    TDmKLVDokument* nastepny = w.NowyDokument(33);
    nastepny->SetInt("RodzajSprzedazy", 2);
    nastepny->SetInt("RodzajKontraktu", 4);
    // From here the sale kinds come from nastepny. Its TypSprzedazy was never set, so the plain
    // "sprzedaż" appears and the instalment mark on dok no longer counts. The contract kind still
    // comes from dok: code 1 is printed, not the 4 of nastepny.
    m->FDokumentPowiazany = nastepny;
    EXPECT_EQ(R("%RodzajSprzedazy"), "dostawa wewnątrzwspólnotowa");
    EXPECT_EQ(R("%TypSprzedazy"), "sprzedaż");
    EXPECT_EQ(R("%RodzajKontraktu"), "umowa sprzedaży");
}

// The e-invoice's sending status and kind, and its error details under the
// keyword's own spelling and the one older templates hold.
TEST_F(TTeksty, EInvoiceSendingFieldsNameTheirCodes) {
    dok->SetInt("StatusWysylkiKSeF", 4);
    dok->SetInt("RodzajWysylkiKSeF", 2);
    dok->SetTekst(327, "Brak NIP nabywcy");
    // The brackets and bars keep the four fields apart, so an empty one can be seen in the result.
    const char* const pola = "[%StatusWysylkiKSeF|%RodzajWysylkiKSeF|%SzczegolyBladuKSeF|%SzczegolyBleduKSeF]";
    // The codes are already stored, yet all four fields stay empty until FKSeFWlaczony is set.
    EXPECT_EQ(R(pola), "[|||]");
    m->FKSeFWlaczony = true;
    EXPECT_EQ(R(pola), "[odrzucona|offline|Brak NIP nabywcy|Brak NIP nabywcy]");
}

TEST_F(TTeksty, NrDokAddsTheDuplicateAndDeletedLines) {
    m->FDuplikat = true;
    m->FOznaczUsuniety = true;
    dok->SetAktywny(false);
    const std::string wynik = R("%NrDok");
    // The 27 characters are the number (9), the line break (2) and "DUPLIKAT z dnia " (16). What
    // follows on that line is deliberately left out of the comparison.
    EXPECT_EQ(wynik.substr(0, 27), "FV/7/2026\r\nDUPLIKAT z dnia ");
    EXPECT_NE(wynik.find("\r\nDOKUMENT USUNIĘTY"), std::string::npos);
    EXPECT_TRUE(flagi.DopisanoDuplikat);
    EXPECT_TRUE(flagi.DopisanoUsuniecie);
}

TEST_F(TTeksty, AnAmountTheUserMayNotSeePrintsNothing) {
    // Gives the amount a value of 80, so there is something to withhold once the right is taken
    // away.
    dok->SetLiczba("NettoMag", 80);
    w.Baza.Uprawnienia.Odbierz(234);
    bool obsluzono = false;
    EXPECT_EQ(R("[%Kwota(NETTOMAG)]", &obsluzono), "[]");
    // A withheld amount still counts as a handled field; its keyword must not stay in the text as
    // an unknown one would.
    EXPECT_TRUE(obsluzono);
}

TEST_F(TTeksty, AMissingParenthesisFailsWithTheFieldText) {
    AnsiString tekst;
    EXPECT_EQ(KodBledu([&] { R("%Kwota(NETTO"); }, &tekst), 4006);
    // The error carries the whole field text, which lets the user find the faulty template field.
    EXPECT_EQ(tekst, "%Kwota(NETTO");
    EXPECT_EQ(KodBledu([&] { R("%VatKwota(NETTO"); }), 4006);
    Cennik();
    // Price-list mode drops %VatKwota, but its argument is still read to the closing parenthesis,
    // so the same error is raised.
    EXPECT_EQ(KodBledu([&] { R("%VatKwota(NETTO"); }), 4006);
}

struct TPrzypadekZapisu {
    const char* Tekst;
    const char* Dokument;  // the expansion in document mode
    // A pointer to member lets each row of the table name the flag it expects, read later as
    // flagi.*p.Flaga.
    bool TDmKLVWydrukDok::TFlagiRozwiniecia::*Flaga;
    const char* Cennik;  // ... in price-list mode
};

TEST_F(TTeksty, RecordKeywordsAreWrittenBackInTheirModeAndDroppedInTheOther) {
    using T = TFlagi;
    // The price-list column shows where each keyword ends. "%PozIlosc(a(b)) x" leaves " x", so the
    // argument runs to the matching parenthesis and not to the first one; "%VatLP." leaves the
    // dot. Written back does not always mean unchanged: "%PozKody(12g-3V)" returns as
    // "%PozKody(12gV)".
    const TPrzypadekZapisu przypadki[] = {
        {"%PozIloscFormat(3) x", "%PozIloscFormat(3) x", &T::MaPolaPozycji, " x"},
        {"%PozIlosc(a(b)) x", "%PozIlosc(a(b)) x", &T::MaPolaPozycji, " x"},
        {"%PozTylkoZgrzewkiFormat(2)", "%PozTylkoZgrzewkiFormat(2)", &T::MaPolaPozycji, ""},
        {"%PozRb(NETTO:BRUTTO)", "%PozRb(NETTO:BRUTTO)", &T::MaPolaPozycji, ""},
        {"%PozKody(12g-3V)", "%PozKody(12gV)", &T::MaPolaPozycji, ""},
        {"%PozKodBezWagi", "%PozKodBezWagi", &T::MaPolaPozycji, ""},
        {"%PrtNrPartii", "%PrtNrPartii", &T::MaPolaPozycji, ""},
        {"%VatLP.", "%VatLP.", &T::MaPolaVat, "."},
        {"%VatKwotaFormat(NETTO)", "%VatKwotaFormat(NETTO)", &T::MaPolaVat, ""},
        {"%RozIlosciFormat", "%RozIlosciFormat", &T::MaPolaRozliczen, ""},
        {"%KompensataPozostalo", "%KompensataPozostalo", &T::MaPolaRozliczen, ""},
        {"%ZobowRozKwota(SALDO)", "%ZobowRozKwota(SALDO)", &T::MaPolaRozliczen, ""},
        {"%ZalLP", "%ZalLP", &T::MaPolaZaliczek, ""},
        {"%WalZalKwota", "%WalZalKwota", &T::MaPolaZaliczek, ""},
        {"%FaktRok4Real", "%FaktRok4Real", &T::MaPolaFaktur, ""},
        {"%AkcWartosc", "%AkcWartosc", &T::MaPolaAkcyzy, ""},
        {"%RozOpKwota(NETTO)", "%RozOpKwota(NETTO)", &T::MaPolaRozliczeniaOpakowan, ""},
        {"%PNDSumaKwotFormat(X)", "%PNDSumaKwotFormat(X)", &T::MaPolaPlatnosciNaDzien, ""},
        {"%ODProcentFormat", "%ODProcentFormat", &T::MaPolaOdsetek, ""},
        {"%UKFLP", "%UKFLP", &T::MaPolaUPO, ""},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(R(p.Tekst), p.Dokument) << p.Tekst;
        EXPECT_TRUE(flagi.*p.Flaga) << p.Tekst;
    }
    Cennik();
    for (const auto& p : przypadki) {
        EXPECT_EQ(R(p.Tekst), p.Cennik) << p.Tekst;
        // flagi is the same object the document-mode loop filled, so a false here also shows that
        // flags from earlier expansions do not carry over.
        EXPECT_FALSE(flagi.*p.Flaga) << p.Tekst;
    }
}

TEST_F(TTeksty, PriceListKeywordsBelongToThePriceList) {
    bool obsluzono = false;
    // Document mode removes both keywords but keeps the bar, and still reports the text as
    // handled.
    EXPECT_EQ(R("%CenNazwa|%CenKwotaFormat(CENAN)", &obsluzono), "|");
    EXPECT_TRUE(obsluzono);
    EXPECT_FALSE(flagi.MaPolaPozycji);
    Cennik();
    EXPECT_EQ(R("%CenNazwa|%CenKwotaFormat(CENAN)"), "%CenNazwa|%CenKwotaFormat(CENAN)");
    // Price-list rows share the flag that item keywords set in document mode, so its meaning
    // depends on the mode.
    EXPECT_TRUE(flagi.MaPolaPozycji);
}

TEST_F(TTeksty, MaskedSettlementKeywordsWriteNothingButSetTheirFlag) {
    m->FPokazKontrahenta = false;
    // Hiding the customer blanks the name, while %RozKthKontrKod is still written back for the
    // settlement rows.
    EXPECT_EQ(R("%RozKthNazwa|%RozKthKontrKod"), "|%RozKthKontrKod");
    EXPECT_TRUE(flagi.MaPolaRozliczen);
}

TEST_F(TTeksty, RozLicznikDokCountsSettledDocumentsOfAType) {
    m->FLiczbaRozliczanychWgTypu[5] = 3;
    EXPECT_EQ(R("%RozLicznikDok(5) razy"), "3 razy");
    // No count was stored for type 6, and the keyword then prints nothing rather than 0.
    EXPECT_EQ(R("%RozLicznikDok(6) razy"), " razy");
}

TEST_F(TTeksty, PageAndCopyKeywordsAreWrittenBackInBothModes) {
    EXPECT_EQ(R("%Strona/%IleStron"), "%Strona/%IleStron");
    EXPECT_TRUE(flagi.MaPolaStron);
    // The copy keyword and its braces are kept, but the block inside is expanded at once, so the
    // document number is already in place.
    EXPECT_EQ(R("A%Kopia2{dla %NrDok}B%Kopia0{x}"), "A%Kopia2{dla FV/7/2026}B%Kopia0{x}");
    // NrKopii holds the highest copy number in the text: 2 wins over the later 0 here, and 5 over
    // the earlier 2 below.
    EXPECT_EQ(flagi.NrKopii, 2);
    R("%Kopia2{a}%Kopia5{b}");
    EXPECT_EQ(flagi.NrKopii, 5);
    R("bez kopii");
    // Without a copy keyword the number goes back to -1, which keeps "no copies" distinct from
    // %Kopia0.
    EXPECT_EQ(flagi.NrKopii, -1);
    EXPECT_EQ(R("%Kopia1{%PozNazwa}"), "%Kopia1{%PozNazwa}");
    // The item keyword stays in the block, but a copy block does not report it to the caller,
    // unlike the %Gdy block with %VatLP in the next test.
    EXPECT_FALSE(flagi.MaPolaPozycji);
    Cennik();
    EXPECT_EQ(R("%Strona"), "%Strona");
    EXPECT_TRUE(flagi.MaPolaStron);
}

TEST_F(TTeksty, InsideABlockPageAndConditionKeywordsStayAsText) {
    // The third argument marks the text as the inside of a block. There even the condition is left
    // unevaluated, braces included.
    EXPECT_EQ(R("%Strona %Gdy(1){a}", nullptr, true), "%Strona %Gdy(1){a}");
    EXPECT_FALSE(flagi.MaPolaStron);
    // Only the three row flags of a block reach the caller.
    EXPECT_EQ(R("%Gdy(1){%ZalLP %VatLP}"), "%ZalLP %VatLP");
    // %ZalLP is written back like %VatLP, but its flag stays behind in the block's own expansion.
    EXPECT_FALSE(flagi.MaPolaZaliczek);
    EXPECT_TRUE(flagi.MaPolaVat);
}

TEST_F(TTeksty, ConditionsPrintTheirBlockOrDropIt) {
    // Netto is 100, so the first condition holds and its block is printed without braces; 100 >
    // 500 fails below and only the text after the block remains.
    EXPECT_EQ(R("%Gdy(NETTO>50){A}B"), "AB");
    EXPECT_EQ(R("%Gdy(NETTO>500){A}B"), "B");
    // The opening brace must follow the condition directly; a single space between them raises
    // error 4007.
    EXPECT_EQ(KodBledu([&] { R("%Gdy(NETTO>50) {A}"); }), 4007);
    EXPECT_EQ(R("%PozGdy(ILOSC>1){%PozNazwa}"), "%PozGdy(ILOSC>1){%PozNazwa}");
    EXPECT_TRUE(flagi.MaPolaPozycji);
    Cennik();
    // Price-list mode drops the keyword and its condition only, so the braces and their content
    // remain as plain text.
    EXPECT_EQ(R("%PozGdy(ILOSC>1){x}"), "{x}");
    EXPECT_FALSE(flagi.MaPolaPozycji);
}

TEST_F(TTeksty, NetAndGrossBlocksFollowTheDocumentsPrices) {
    EXPECT_EQ(R("%CenySpNetto{N}%CenySpBrutto{B}"), "N");
    dok->SetCenySprzedazyBrutto(true);
    EXPECT_EQ(R("%CenySpNetto{N}%CenySpBrutto{B}"), "B");
    Cennik();
    // A price list prints neither block, although the document's gross setting is still on.
    EXPECT_EQ(R("%CenySpNetto{N}%CenySpBrutto{B}"), "");
}

TEST_F(TTeksty, CashReportComponentsAreEmptyOnOtherDocuments) {
    bool obsluzono = false;
    EXPECT_EQ(R("[%RZKBonyZap][%RZKKartyNazwy]", &obsluzono), "[][]");
    EXPECT_TRUE(obsluzono);

    // The print object is given only this local's address, so the list has to stay alive while the
    // fields are expanded.
    TKLVSzczegoloweFormyPlatnosci bony;
    bony.Skladniki().push_back({"Bon A", 10, 30, 5});
    bony.Skladniki().push_back({"Bon B", 0, 2, 1});
    m->FSzczegoloweBony = &bony;
    EXPECT_EQ(R("%RZKBonyNazwy"), "- bony: Bon A\r\n- bony: Bon B\r\n");
    // The names print without FPrawo74, but this amount stays empty until it is set.
    EXPECT_EQ(R("%RZKBonyZap"), "");
    m->FPrawo74 = true;
    EXPECT_EQ(R("%RZKBonyZap"), "5,00\r\n1,00\r\n");
    EXPECT_EQ(R("%RZKBonyR"), "15,00\r\n1,00\r\n");
}

// A cash report's voucher and card components, every suffix, by hand:
//   component   O      Z      R     D     W     Y     B     Zw
//   A          10.00  30.00  5.00  2.00  1.00  3.00  4.00  0.50
//   B           0.00   2.00  1.00  0.00  0.00  0.00  0.00  0.00
TEST_F(TTeksty, CashReportComponentFieldsFollowTheirFormulas) {
    // The values are listed in the column order of the table above. Each field prints one line per
    // component, and the last line ends with a line break too.
    TKLVSzczegoloweFormyPlatnosci karty;
    karty.Skladniki().push_back({"Karta A", 10, 30, 5, 2, 1, 3, 4, 0.5});
    karty.Skladniki().push_back({"Karta B", 0, 2, 1, 0, 0, 0, 0, 0});
    TDmKLVDokument* raport = w.NowyDokument(56);
    m = &w.Drukuj(raport);
    m->FSzczegoloweKarty = &karty;
    m->FPrawo74 = true;
    // Examples for component A and then B: Bil is Z - O, 30 - 10 = 20 and 2 - 0 = 2; T is R - D, 5
    // - 2 = 3 and 1 - 0 = 1. The voucher field in the last row is empty because only the card list
    // was given.
    const struct {
        const char* Pole;
        const char* Wynik;
    } przypadki[] = {
        {"%RZKKartyNazwy", "- karty: Karta A\r\n- karty: Karta B\r\n"},
        {"%RZKKartyOtw", "10,00\r\n0,00\r\n"},
        {"%RZKKartyZam", "30,00\r\n2,00\r\n"},
        {"%RZKKartyBil", "20,00\r\n2,00\r\n"},
        {"%RZKKartyZap", "5,00\r\n1,00\r\n"},
        {"%RZKKartyR", "15,00\r\n1,00\r\n"},
        {"%RZKKartyOd", "2,00\r\n0,00\r\n"},
        {"%RZKKartyT", "3,00\r\n1,00\r\n"},
        {"%RZKKartyWpl", "1,00\r\n0,00\r\n"},
        {"%RZKKartySpDet", "24,50\r\n2,00\r\n"},
        {"%RZKKartyUtarg", "24,00\r\n2,00\r\n"},
        {"%RZKKartyWypZwr", "0,50\r\n0,00\r\n"},
        {"%RZKKartyWypBank", "4,00\r\n0,00\r\n"},
        {"%RZKKartyWyp", "3,00\r\n0,00\r\n"},
        {"%RZKKartyStanFakt", "15,00\r\n1,00\r\n"},
        {"%RZKKartyZamFormat", "30,00\r\n2,00\r\n"},
        {"%RZKBonyZam", ""},
    };
    for (const auto& p : przypadki) EXPECT_EQ(R(p.Pole), p.Wynik) << p.Pole;
}

// A value a resolver inserts is never read as a keyword again: not in the
// same expansion, not when a copy block is expanded again at restore.
TEST_F(TTeksty, InsertedValuesStayLiteral) {
    // The name contains both a real keyword and a lone percent sign, the two things a second scan
    // could trip over.
    kth->SetNazwa("Firma %NrDok 100%");
    EXPECT_EQ(R("%Kopia1{%KthNazwa}"), "%Kopia1{Firma %NrDok 100%}");

    // Unlike a plain string, this type carries a mark for each byte telling inserted values from
    // template text. Szablon marks the whole text as template.
    TKLVTekstPola tekst = TKLVTekstPola::Szablon("%Kopia1{%KthNazwa} %NrDok");
    m->RozwinTekstPola(tekst, flagi, false);
    EXPECT_EQ(S(tekst.Tekst), "%Kopia1{Firma %NrDok 100%} FV/7/2026");
    // The copy handler expands the kept block again for each copy.
    TKLVTekstPola ponownie = tekst;
    // The outer %Kopia1 is template text and is processed again, but the "%NrDok" inside the name
    // carries a value's mark. Without the marks this pass would turn it into the document number.
    m->RozwinTekstPola(ponownie, flagi, false);
    EXPECT_EQ(S(ponownie.Tekst), "%Kopia1{Firma %NrDok 100%} FV/7/2026");
}

TEST_F(TTeksty, FreeTextsInsideABlockAreNotAskedFor) {
    w.Okna.Odpowiedzi.push_back({true, "odp", 0});
    EXPECT_EQ(R("%Kopia1{[%Tekst2{a;b}]}"), "%Kopia1{[]}");
    // The block's free text printed as empty and the queued answer is still unused, which the next
    // expansion relies on.
    EXPECT_EQ(w.Okna.Pytania, 0);
    w.Okna.Odpowiedzi.push_back({true, "", 0});
    // The outer %Tekst2 asks and takes "odp"; the one in the copy block reuses that answer without
    // asking. %Tekst10 asks next and receives the empty answer, which makes two questions in all.
    EXPECT_EQ(R("%Tekst2{a;b}|%Kopia1{[%Tekst2{a;b}]}|%Tekst10{c;d}"), "odp|%Kopia1{[odp]}|");
    EXPECT_EQ(w.Okna.Pytania, 2);
}

}  // namespace

// A run taken over from another text keeps each byte's mark, and a byte the
// other text has no mark for counts as template text: the same as taking
// the run over byte by byte.
TEST(TekstPola, ARunTakenOverKeepsEveryBytesMark) {
    TKLVTekstPola zrodlo = TKLVTekstPola::Szablon("ab%");
    zrodlo.DopiszWartosc("%w%");
    zrodlo.DopiszZnak('%', false);
    zrodlo.DopiszWartosc("x");
    TKLVTekstPola bezZnakow = zrodlo;
    // Appending to Tekst directly bypasses the marks, leaving ten bytes of text with eight marks.
    bezZnakow.Tekst += "cd";  // two bytes without marks
    struct TPrzypadek {
        const TKLVTekstPola* Zrodlo;
        size_t Od, Ile;
    };
    // Covers an empty run, whole texts, runs that begin or end inside the value, and runs that
    // cross the end of the marks or lie beyond it: {6, 4} takes two marked bytes and two unmarked
    // ones.
    const TPrzypadek przypadki[] = {
        {&zrodlo, 0, 0},    {&zrodlo, 0, 8},    {&zrodlo, 2, 3},    {&zrodlo, 3, 4},     {&zrodlo, 7, 1},
        {&bezZnakow, 6, 4}, {&bezZnakow, 8, 2}, {&bezZnakow, 9, 1}, {&bezZnakow, 0, 10},
    };
    // "ab%" "%w%" "%" "x", the middle three a value's: the template's percent
    // signs stand at 2 and 6.
    const std::pair<int, int> procenty[] = {{-1, 2}, {0, 2}, {2, 2}, {3, 6}, {6, 6}, {7, 8}, {8, 8}, {20, 8}};
    for (const auto& [od, procent] : procenty) EXPECT_EQ(zrodlo.ProcentSzablonuOd(od), procent) << od;
    // Past the marks every percent sign is template text.
    TKLVTekstPola krotkie = zrodlo;
    krotkie.Tekst += "%";
    // The text is now nine bytes long, so 8 is a percent sign that was found and not the "none
    // left" result.
    EXPECT_EQ(krotkie.ProcentSzablonuOd(7), 8);
    for (const TPrzypadek& p : przypadki) {
        // The leading "#" shifts the target by one byte against the source, so a copy that mixed
        // up the two positions would show.
        TKLVTekstPola poBajcie = TKLVTekstPola::Szablon("#");
        for (size_t i = p.Od; i < p.Od + p.Ile; ++i)
            poBajcie.DopiszZnak(p.Zrodlo->Tekst[i], p.Zrodlo->CzyWartosc(static_cast<int>(i)));
        TKLVTekstPola naRaz = TKLVTekstPola::Szablon("#");
        naRaz.DopiszZakres(*p.Zrodlo, p.Od, p.Ile);
        EXPECT_EQ(naRaz.Tekst, poBajcie.Tekst) << p.Od << " " << p.Ile;
        // The marks must match in number as well as in value, so DopiszZakres has to add one even
        // for a source byte that has none.
        EXPECT_EQ(naRaz.Wartosc, poBajcie.Wartosc) << p.Od << " " << p.Ile;
    }
}
