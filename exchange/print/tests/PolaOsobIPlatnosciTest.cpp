// The document-level keywords of people, accounts, payment and currency,
// and the rate fields, over documents held in memory: their place in the
// keyword table, absent records, the account number forms, the position
// counts, and the rate slot chosen by the document's type.
#include <algorithm>

#include "exchange/print/TKLVSlowaKluczowe.h"
#include "exchange/print/tests/WydrukTestSupport.h"
#include "library/foundation/TdtTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TKLVTekstyKwot.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

// Expands keywords of one document and compares them with literals or with the output of the
// shared rate and date formatters. The members depend on their order: the document is made from w,
// and the printout m from that document, so w must be declared first and m after dok. R reads m at
// the moment of the call, so a test switches to another document by pointing m at its printout.
// Members set on the earlier printout are then set again where the test needs them. The rate tests
// build on the same fixture and add two rate slots to the document.
struct TPolaOsob : ::testing::Test {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVWydrukDok* m = &w.Drukuj(dok);
    TFlagi flagi;

    std::string R(const AnsiString& ATekst) {
        AnsiString tekst = ATekst;
        m->RozwinTekstPola(tekst, flagi, false);
        return S(tekst);
    }
};

TEST(SlowaKluczoweOsob, StandBetweenTheEInvoiceAndTheDocumentTextKeywords) {
    const auto& slowa = SlowaKluczoweTekstu();
    auto miejsce = [&](const char* ANazwa) {
        const auto it =
            std::find_if(slowa.begin(), slowa.end(), [&](const TKLVOpisSlowa& o) { return o.Nazwa == ANazwa; });
        return it == slowa.end() ? -1 : static_cast<int>(it - slowa.begin());
    };
    // A name that begins with another one stands before it, as MagazynKoncowy before Magazyn and
    // NrKontaBankowego2 before NrKontaBankowego. A prefix search from the front then meets the
    // longer name first; keep this when adding a name.
    const char* kolejne[] = {"SzczegolyBladuKSeF",
                             "Priorytet",
                             "MagazynKoncowy",
                             "Magazyn",
                             "NrKontaBankowego2BezFormatu",
                             "NrKontaBankowego2",
                             "NrKontaBankowegoBezFormatu",
                             "NrKontaBankowego",
                             "KursyKodWalutyLubPLN(",
                             "KursyKodWaluty(",
                             "NumerTabeliWalZData",
                             "NumerTabeliWal",
                             "NazwaTypuPlatnosciBank",
                             "NazwaTypuPlatnosci",
                             "OznaczenieDowoduZakupu",
                             "StopkaDokumentu"};
    for (size_t i = 1; i < std::size(kolejne); ++i) {
        EXPECT_GE(miejsce(kolejne[i - 1]), 0) << kolejne[i - 1];
        EXPECT_LT(miejsce(kolejne[i - 1]), miejsce(kolejne[i])) << kolejne[i - 1] << " before " << kolejne[i];
    }
}

// On type 54 the cashier comes from text 31 with the blanks around it removed, and a text of
// blanks alone prints nothing.
TEST_F(TPolaOsob, AReceiptNamesItsCashierFromItsTextWithoutAUser) {
    TDmKLVDokument* paragon = w.NowyDokument(54);
    paragon->SetTekst(31, "  Anna  ");
    m = &w.Drukuj(paragon);
    EXPECT_EQ(R("[%KasjerNazwisko]"), "[Anna]");
    paragon->SetTekst(31, "   ");
    EXPECT_EQ(R("[%KasjerNazwisko]"), "[]");
    EXPECT_EQ(R("[%KasjerNazwisko]"), "[]");
    // The same text on a document of type 33 is ignored, so the type, and not just a filled text,
    // decides.
    dok->SetTekst(31, "Anna");
    m = &w.Drukuj(dok);
    EXPECT_EQ(R("[%KasjerNazwisko]"), "[]");
}

TEST_F(TPolaOsob, PaymentStatesAndCounts) {
    dok->SetParam1(7);
    dok->SetInt("RodzajPlatnosci", 0);
    dok->SetInt("RozliczenieSieciowe", 1);
    dok->SetKwota(2, 1234.5L);
    dok->SetTekst(262, "2202");
    DodajPozycje(dok, 1, 1, 1, 0, 0, 1);
    DodajPozycje(dok, 2, 1, 1, 0, 0, 1);
    DodajPozycje(dok, 3, 1, 1, 0, 0, 1);
    // These lists hold zero-based positions of the document. With three positions and indexes 0
    // and 2 listed, two are printed and 3 - 2 = 1 is left out.
    m->FPozycjeWydruku.Add(0);
    m->FPozycjeWydruku.Add(2);
    m->FPozycjeWydruku2.Add(1);
    struct {
        const char* Tekst;
        const char* Wynik;
    } const przypadki[] = {
        {"%Priorytet", "7"},
        {"%NaleznoscRodzPlatn", "kontrahenta wobec sklepu"},
        {"%RozliczenieSieciowe", "tak"},
        {"%KosztTransportu|%KosztTransportuFormat", "1234,50|1 234,50"},
        {"%NrTaryfyCelnej", "2202"},
        {"%WydrukowanychPozycji/%WszystkichPozycji/%PominietychPozycji", "2/3/1"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(R(p.Tekst), p.Wynik) << p.Tekst;
    // The counts now follow the second list, which holds one index: one printed, 3 - 1 = 2 left
    // out.
    m->FDrugiePasmoLinii = true;
    EXPECT_EQ(R("%WydrukowanychPozycji/%PominietychPozycji"), "1/2");
    dok->SetInt("RodzajPlatnosci", 1);
    EXPECT_EQ(R("%NaleznoscRodzPlatn"), "sklepu wobec kontrahenta");
    dok->SetInt("TypPlatnosciRavencol", 19);
    EXPECT_EQ(R("%TypPlatnosciRavencol"), "voucher");
    // In this print mode the counts print nothing at all, not zeros, although the document still
    // has its three positions.
    m = &w.Drukuj(dok, true);
    EXPECT_EQ(R("[%WydrukowanychPozycji%WszystkichPozycji%PominietychPozycji%DokumentyNaReklamacji]"), "[]");
}

// The internal invoice has no members of its own here: its number is FNrTabeliKursu and its date
// FDataDodKursu, both set beside the rate. The currency code and the table number are stored with
// blanks around them, which the output must not show. Day and month keep their leading zero, as in
// "05.03.26".
TEST_F(TPolaOsob, RateAndInternalInvoiceTexts) {
    m->FKurs = 4;
    m->FDataKursu = EncodeDate(2026, 3, 5);
    m->FKodWalutyKursu = " EUR ";
    m->FKodWalutyDomyslnej = "PLN";
    m->FNrTabeliKursu = " FW/2 ";
    m->FDataDodKursu = EncodeDate(2025, 12, 31);
    EXPECT_EQ(R("%WalutaKurs %WalutaNazwa %KodWalutyDomyslnej"), S(TekstKursu(4, true)) + " EUR PLN");
    EXPECT_EQ(R("%WalutaDataKursu %WalutaDzienKursu.%WalutaMiesiacKursu.%WalutaRok2Kursu %WalutaRok4Kursu"),
              S(TdtTools(EncodeDate(2026, 3, 5)).ToString(TdtTools::fmt4YDate)) + " 05.03.26 2026");
    EXPECT_EQ(R("%FaktWewnNr %FaktWewnDzien.%FaktWewnMiesiac.%FaktWewnRok4"), "FW/2 31.12.2025");
}

// The rates: slot 0 the document's own (meaning 0), slot 1 of meaning 5.
struct TKursy : TPolaOsob {
    // The home currency gets id 1, while the slots use 2 and 3, so both rates count as foreign.
    // These settings belong to the current m only; a test that moves m to another document has to
    // repeat those it relies on.
    void SetUp() override {
        UstawKursy(dok);
        m->FKodWalutyDomyslnej = "PLN";
        m->FIdWalutyDomyslnej = 1;
        m->FSlownieJednostka = Ansi("zł");
        m->FSlownieCzescSetna = "gr";
    }
    // Static and given its document, so a test can put the same rates on a second one. The slots
    // differ in currency, rate, table and date, so a value read from the wrong slot is noticed.
    static void UstawKursy(TDmKLVDokument* ADok) {
        TDmKLVDokKursy* k = ADok->GetKursy();
        k->SetWalId(0, 2);
        k->SetKurs(0, 4.3L);
        k->SetNrTabeli(0, "12/A/NBP/2026");
        k->SetData(0, EncodeDate(2026, 1, 19));
        k->DodajKurs(5, 3, 4.0L, "13/A/NBP/2026", EncodeDate(2026, 1, 20));
    }
};

// The number in brackets is the meaning of a rate, not its slot index: 5 finds slot 1, while 4
// finds none. It must be plain digits, so a blank before the 5 or a second pair of brackets also
// gives nothing.
TEST_F(TKursy, TheSlotOfTheMeaningGivesEachKind) {
    const std::string data0 = S(TdtTools(EncodeDate(2026, 1, 19)).ToString(TdtTools::fmt4YDate));
    struct {
        const char* Tekst;
        std::string Wynik;
    } const przypadki[] = {
        {"%KursyKurs(0)", S(TekstKursu(4.3L, true))},
        {"%KursyKurs(5)", S(TekstKursu(4.0L, true))},
        {"%KursyNrTabeli(5)", "13/A/NBP/2026"},
        {"%KursyDataKursu(0)", data0},
        // No slot of the meaning, a negative or no number: nothing, but
        // the home currency's code for kind 2.
        {"[%KursyKurs(4)]", "[]"},
        {"[%KursyKurs(-1)][%KursyKurs(x)][%KursyKurs()][%KursyKurs( 5)]", "[][][][]"},
        {"[%KursyKodWalutyLubPLN(4)]", "[PLN]"},
        {"[%KursyNrTabeli((5))]", "[]"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(R(p.Tekst), p.Wynik) << p.Tekst;
    // Kind 7 gives the currency id of the slot, here 3; a kind that is not known, such as 8, gives
    // an empty text.
    EXPECT_EQ(m->TekstKursuWaluty(dok->GetKursy(), 5, 7), "3");
    EXPECT_EQ(m->TekstKursuWaluty(dok->GetKursy(), 5, 8), "");
    int poz = 0;
    // A bracket that is never closed is an error with code 4007, unlike a bad number inside closed
    // brackets, which quietly prints nothing.
    EXPECT_EQ(KodBledu([&] { m->PoleKursyWalut("(5", poz, 0); }), 4007);
}

TEST_F(TKursy, AnUnconvertedPurchaseInvoiceStandsInTheHomeCurrency) {
    TDmKLVDokument* zakup = w.NowyDokument(31);
    zakup->SetInt("RodzajZakupu", 2);
    zakup->SetData(EncodeDate(2026, 2, 2));
    UstawKursy(zakup);
    m = &w.Drukuj(zakup);
    m->FKodWalutyDomyslnej = "PLN";
    m->FIdWalutyDomyslnej = 1;
    // Its own rates are not read: it is no purchase in a foreign currency.
    EXPECT_EQ(R("%KursyKurs(5)"), S(TekstKursu(1.0L, true)));
    EXPECT_EQ(R("%KursyKodWaluty(5)/%KursyNrTabeli(5)/"), "PLN//");
    // The substitution of the home currency happens in PoleKursyWalut: asked directly,
    // TekstKursuWaluty still returns the slot's currency 3, while the keyword path below returns
    // the home id 1.
    EXPECT_EQ(m->TekstKursuWaluty(zakup->GetKursy(), 5, 7), "3");
    int poz = 0;
    EXPECT_EQ(m->PoleKursyWalut("(5)", poz, 7), "1");
    // The position is passed by variable and may have been moved by the call before, so it starts
    // again at 0.
    poz = 0;
    // The date is that of slot 0, 19 January, and neither that of the slot with meaning 5, 20
    // January, nor the document's own 2 February.
    EXPECT_EQ(m->PoleKursyWalut("(5)", poz, 4), S(TdtTools(EncodeDate(2026, 1, 19)).ToString(TdtTools::fmt4YDate)));

    // A conversion document that follows but was never stored does not
    // count.
    TDmKLVDokument* nowy = w.NowyDokument(39);
    nowy->GetKursy()->DodajKurs(5, 3, 4.1L, "14/A", 0);
    zakup->DodajDokumentNastepny(nowy);
    EXPECT_EQ(R("%KursyKurs(5)"), S(TekstKursu(1.0L, true)));

    // A purchase kind in the home currency prints no rate at all.
    zakup->SetInt("RodzajZakupu", 1);
    EXPECT_EQ(R("[%KursyKurs(5)]"), "[]");
    // Paid in a foreign currency, the invoice's own rates.
    zakup->SetWalIdPlatnosci(3);
    EXPECT_EQ(R("%KursyKurs(5)"), S(TekstKursu(4.0L, true)));
}

// Tables and dates are listed in slot order, separated by a comma and a blank.
TEST_F(TKursy, TheDocumentsRateTables) {
    EXPECT_EQ(R("%OpisNumerTabeliWal %NumerTabeliWal"), "Nr tabel wal.: 12/A/NBP/2026, 13/A/NBP/2026");
    const std::string d0 = S(TdtTools(EncodeDate(2026, 1, 19)).ToString(TdtTools::fmt4YDate));
    const std::string d1 = S(TdtTools(EncodeDate(2026, 1, 20)).ToString(TdtTools::fmt4YDate));
    EXPECT_EQ(R("%NumerTabeliWalZData"), "12/A/NBP/2026 z " + d0 + ", 13/A/NBP/2026 z " + d1);
    EXPECT_EQ(R("%DatyKursowWal"), d0 + ", " + d1);
    // A document given no rates prints nothing, and the label in front of the table numbers
    // disappears with them.
    TDmKLVDokument* bez = w.NowyDokument(33);
    m = &w.Drukuj(bez);
    EXPECT_EQ(R("[%OpisNumerTabeliWal%NumerTabeliWal%DatyKursowWal]"), "[]");
}

}  // namespace
