// The plans of field texts: a field expanded again by its plan prints what a
// printout that never saw the field prints, for other values of the
// document, with the same errors; and a keyword whose recognition the
// printout decides is looked for again at every expansion.
#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/tests/WydrukTestSupport.h"

using namespace wydruktest;
using TFlagi = TDmKLVWydrukDok::TFlagiRozwiniecia;

namespace {

// What one expansion gives: the text (on an error, what was built up to
// it), the result and the flags, and the error's code and text.
struct TWynikPola {
    std::string Tekst;
    bool Obsluzono = false;
    bool MaPolaStron = false;
    bool MaPolaPozycji = false;
    int NrKopii = 0;
    int Kod = 0;
    std::string TekstBledu;
    std::string Komunikat;
};

TWynikPola Rozwin(TDmKLVWydrukDok& AModul, const char* APole, bool AZagniezdzony) {
    TWynikPola w;
    AnsiString tekst = APole;
    TFlagi flagi;
    try {
        w.Obsluzono = AModul.RozwinTekstPola(tekst, flagi, AZagniezdzony);
    } catch (const EKLVPrintError& e) {
        w.Kod = e.GetKod();
        w.TekstBledu = S(e.GetTekst());
        w.Komunikat = e.what();
    }
    w.Tekst = S(tekst);
    w.MaPolaStron = flagi.MaPolaStron;
    w.MaPolaPozycji = flagi.MaPolaPozycji;
    w.NrKopii = flagi.NrKopii;
    return w;
}

void Porownaj(const TWynikPola& AOczekiwany, const TWynikPola& AWynik, const std::string& AOpis) {
    EXPECT_EQ(AWynik.Tekst, AOczekiwany.Tekst) << AOpis;
    EXPECT_EQ(AWynik.Obsluzono, AOczekiwany.Obsluzono) << AOpis;
    EXPECT_EQ(AWynik.MaPolaStron, AOczekiwany.MaPolaStron) << AOpis;
    EXPECT_EQ(AWynik.MaPolaPozycji, AOczekiwany.MaPolaPozycji) << AOpis;
    EXPECT_EQ(AWynik.NrKopii, AOczekiwany.NrKopii) << AOpis;
    EXPECT_EQ(AWynik.Kod, AOczekiwany.Kod) << AOpis;
    EXPECT_EQ(AWynik.TekstBledu, AOczekiwany.TekstBledu) << AOpis;
    EXPECT_EQ(AWynik.Komunikat, AOczekiwany.Komunikat) << AOpis;
}

// The document's figures in one of two states: the second turns every sign
// and condition of the first round and puts the amounts on rounding edges.
struct TStan {
    const char* NrDok;
    double Netto;
    double Podatek;
    double Kwota1;
    bool CenyBrutto;
};
const TStan Stany[] = {
    {"FV/7/2026", 100, 23, 0.125, false},
    {"FK/1/2027", -2.675, 0.005, -0.125, true},
};

void Ustaw(TDmKLVDokument& ADok, const TStan& AStan) {
    ADok.SetNrDok(AStan.NrDok);
    ADok.SetLiczba("Netto", AStan.Netto);
    ADok.SetLiczba("Podatek", AStan.Podatek);
    ADok.SetLiczba("Kwota1", AStan.Kwota1);
    ADok.SetInt("CenySprzedazyBrutto", AStan.CenyBrutto ? 1 : 0);
}

// A printout of its own on one document.
struct TDruk {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVKontrahent* kth = w.NowyKontrahent();
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    explicit TDruk(const TStan& AStan) {
        Ustaw(*dok, AStan);
        kth->SetNazwa("Jan Kowalski");
        m.FKontrahent = kth;
    }
};

// Plain text, document names, amounts with their rounding, conditions and
// blocks, written-back keywords, customer keywords the scan must look up
// every time, and fields that fail midway, one of them only on the second
// state, by the plan the first one made.
const char* const Pola[] = {
    "zwykly tekst",
    "100% rabatu, 5 %",
    "%%NrDok%",
    "%NrDok",
    "Nr: %NrDok, netto %Kwota(NETTO)",
    "%Kwota(NETTO+PODATEK)",
    "%KwotaFormat(NETTO*1000)",
    "%Kwota(NETTO/3)",
    "%Kwota(KWOTA1)",
    "%Kwota(RND(KWOTA1;2)*2)",
    "%Kwota(MIN(NETTO;PODATEK)-MAX(NETTO;PODATEK))",
    "%Ilosc(PODATEK/7)",
    "%KwotaSlownie(NETTO+PODATEK)",
    "%Kwota(NETTO)%Kwota(NETTO)|%Kwota(PODATEK)",
    "%Gdy(NETTO>0){dodatnie %Kwota(NETTO)}%Gdy(NETTO<=0){ujemne %Kwota(-NETTO)}",
    "%CenySpNetto{netto %Kwota(NETTO)}%CenySpBrutto{brutto %Kwota(NETTO+PODATEK)}",
    "%Kopia1{Oryginal %NrDok %Kwota(PODATEK)}%Kopia2{Kopia}",
    "%Gdy(NETTO>0){%Gdy(1){w srodku}}",
    "Strona %Strona z %IleStron",
    "%PozNazwa %PozIloscFormat(ILOSC)",
    "%KthNazwa / %KthNieznane",
    "%NieMaTakiego(NETTO)",
    "%Kwota(NETTO/(PODATEK-PODATEK))",
    "przed %Kwota(NETTO/(KWOTA1+0.125)) po",
    "przed %Kwota(NIEZNANA+1) po",
    "%Kwota(NETTO+",
    "%Gdy(NETTO>0 bez klamry",
    "%Kwota(NETTO)%Kwota(1+)",
};

// Each field expanded by a printout that never saw it, and by one that
// planned it on the first state and expands it again on the same state and
// on the second: the same text, result, flags and error each time, outside
// a block and inside one.
TEST(PlanyPol, AFieldByItsPlanPrintsWhatAFreshPrintoutPrintsForEveryStateOfTheDocument) {
    for (const bool zagniezdzony : {false, true}) {
        TDruk planowany(Stany[0]);
        for (int runda = 0; runda < 3; ++runda) {
            const TStan& stan = Stany[runda == 2 ? 1 : 0];
            if (runda == 2) Ustaw(*planowany.dok, stan);
            for (const char* pole : Pola) {
                TDruk swiezy(stan);
                const std::string opis =
                    std::string(pole) + (zagniezdzony ? " nested" : "") + " round " + std::to_string(runda);
                Porownaj(Rozwin(swiezy.m, pole, zagniezdzony), Rozwin(planowany.m, pole, zagniezdzony), opis);
            }
        }
        // The plans were there to be used.
        EXPECT_GT(planowany.m.IloscPlanowPol(), 10u);
    }
}

// The two states do differ where the table says they do: a field's plan
// that kept a value, a condition's outcome or a block's choice would show.
TEST(PlanyPol, TheTwoStatesPrintDifferentTexts) {
    TDruk druk(Stany[0]);
    const struct {
        const char* Pole;
        const char* Pierwszy;
        const char* Drugi;
    } przypadki[] = {
        {"Nr: %NrDok, netto %Kwota(NETTO)", "Nr: FV/7/2026, netto 100,00", "Nr: FK/1/2027, netto -2,68"},
        {"%Kwota(KWOTA1)", "0,13", "-0,13"},
        {"%Kwota(NETTO/3)", "33,33", "-0,89"},
        {"%Gdy(NETTO>0){dodatnie %Kwota(NETTO)}%Gdy(NETTO<=0){ujemne %Kwota(-NETTO)}", "dodatnie 100,00",
         "ujemne 2,68"},
        {"%CenySpNetto{netto %Kwota(NETTO)}%CenySpBrutto{brutto %Kwota(NETTO+PODATEK)}", "netto 100,00",
         "brutto -2,67"},
    };
    for (const auto& p : przypadki) EXPECT_EQ(Rozwin(druk.m, p.Pole, false).Tekst, p.Pierwszy) << p.Pole;
    Ustaw(*druk.dok, Stany[1]);
    for (const auto& p : przypadki) EXPECT_EQ(Rozwin(druk.m, p.Pole, false).Tekst, p.Drugi) << p.Pole;
}

// A keyword the printout recognises only for some documents is looked for
// at every expansion: the field once planned on an invoice gives the
// entry of the document type it meets, or none.
TEST(PlanyPol, AKeywordWhoseRecognitionThePrintoutDecidesIsLookedForAgain) {
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVWydrukDok& m = w.Drukuj(dok);
    m.FParam396 = 1;
    m.FParam397 = 2;
    const char* pole = "[%ZobowNaleznNaWydruku] %Kwota(NETTO)";
    dok->SetLiczba("Netto", 5);
    const struct {
        int Typ;
        const char* Tekst;
    } przypadki[] = {
        {33, "[należności] 5,00"},           {33, "[należności] 5,00"}, {5, "[zobowiązania i należności] 5,00"},
        {1, "[%ZobowNaleznNaWydruku] 5,00"}, {33, "[należności] 5,00"},
    };
    for (const auto& p : przypadki) {
        dok->SetTypDok(p.Typ);
        EXPECT_EQ(Rozwin(m, pole, false).Tekst, p.Tekst) << p.Typ;
    }
}

}  // namespace
