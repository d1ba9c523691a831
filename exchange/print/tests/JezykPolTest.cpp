// The field language's readers: where each leaves the scan position, what it
// reads, and the free texts the operator is asked for.
#include "exchange/print/tests/WydrukTestSupport.h"
#include "library/foundation/TMCfgParam.h"
#include "platform/Exception.h"

using namespace wydruktest;

namespace {

// One name test: the scanned text, the name looked for, whether a Format suffix may follow it,
// then the expected result, Format flag and position.
struct TPrzypadekNazwy {
    const char* Tekst;
    const char* Nazwa;
    bool Format;
    bool Pasuje;
    bool UzytoFormatu;
    // The scan starts at 0, on the percent sign. A match moves it to the last letter matched, a
    // miss leaves it at 0.
    int Pozycja;  // after the test
};

TEST(CzyNazwaPola, MatchesFormatFirstCaseSensitiveAndLeavesThePositionOnTheLastLetter) {
    // Format goes before the name's parenthesis: in "%KwotaFormat(NETTO)" the match ends on the
    // "(" at 12, without the suffix at 6. With the suffix not allowed, the same text fails, as "F"
    // stands where "(" is due. No word end is required, so "NrDok" matches inside "%NrDokument".
    const TPrzypadekNazwy przypadki[] = {
        {"%KwotaFormat(NETTO)", "Kwota(", true, true, true, 12},
        {"%Kwota(NETTO)", "Kwota(", true, true, false, 6},
        {"%KwotaFormat(NETTO)", "Kwota(", false, false, false, 0},
        {"%RozIlosciFormat", "RozIlosci", true, true, true, 15},
        {"%nrdok", "NrDok", false, false, false, 0},
        {"%NrDokument", "NrDok", false, true, false, 5},
        {"%NrD", "NrDok", false, false, false, 0},
    };
    TWydruk w;
    TDmKLVWydrukDok& m = w.Drukuj(nullptr);
    for (const auto& p : przypadki) {
        int pozycja = 0;
        // Starts as true, so the expected false values show that the method clears the flag
        // itself, on a miss too.
        bool format = true;
        EXPECT_EQ(m.CzyNazwaPola(p.Tekst, pozycja, p.Nazwa, p.Format, &format), p.Pasuje) << p.Tekst;
        EXPECT_EQ(format, p.UzytoFormatu) << p.Tekst;
        EXPECT_EQ(pozycja, p.Pozycja) << p.Tekst;
    }
}

TEST(BracketReaders, NestAndFailWithTheirOwnCodes) {
    TWydruk w;
    TDmKLVWydrukDok& m = w.Drukuj(nullptr);
    const AnsiString tekst = "x(a(b)c)y";
    // Index 1 is the outer "(". The result leaves that one out but keeps its closing partner at
    // index 7, where the position stays; the inner pair does not end the reading.
    int pozycja = 1;
    EXPECT_EQ(m.CzytajWyrazenieWNawiasie(tekst, pozycja), "a(b)c)");
    EXPECT_EQ(pozycja, 7);
    pozycja = 1;
    EXPECT_EQ(m.CzytajArgumentyWNawiasie(tekst, pozycja), "a(b)c)");
    EXPECT_EQ(pozycja, 7);

    // The same unclosed text gives 4014 from the expression reader and 4006 from the argument
    // reader, so the code tells which of them failed. The message of the first carries the text
    // itself.
    AnsiString tekstBledu;
    EXPECT_EQ(KodBledu(
                  [&] {
                      int p = 0;
                      m.CzytajWyrazenieWNawiasie("(a(b)", p);
                  },
                  &tekstBledu),
              4014);
    EXPECT_EQ(tekstBledu, "(a(b)");
    EXPECT_EQ(KodBledu([&] {
                  int p = 0;
                  m.CzytajArgumentyWNawiasie("(a(b)", p);
              }),
              4006);
}

TEST(CzytajArgumentLiczbowy, ReadsATrimmedNonNegativeNumberUpToTheFirstParenthesis) {
    TWydruk w;
    TDmKLVWydrukDok& m = w.Drukuj(nullptr);
    const AnsiString tekst = "%RozLicznikDok( 3 ) dalej";
    // Index 14 is the "(" after the field's name; the spaces around the 3 are skipped.
    int pozycja = 14;
    EXPECT_EQ(m.CzytajArgumentLiczbowy(tekst, pozycja), 3);
    EXPECT_EQ(tekst[static_cast<size_t>(pozycja)], ')');
    // A sign, a letter, an empty argument, a missing parenthesis and a number too big for a 32-bit
    // int all end in the same error, none of them in a default of 0.
    for (const char* zly : {"%RozLicznikDok(-1)", "%RozLicznikDok(x)", "%RozLicznikDok()", "%RozLicznikDok(3",
                            "%RozLicznikDok(99999999999)"}) {
        int p = 14;
        EXPECT_EQ(KodBledu([&] { m.CzytajArgumentLiczbowy(zly, p); }), 4006) << zly;
    }
}

TEST(RozwinBlok, CopiesNestedBlocksWholeAndRunsToTheEndWithoutAClosingBrace) {
    TWydruk w;
    TDmKLVWydrukDok& m = w.Drukuj(w.NowyDokument(33));
    // The outer braces are dropped and the inner ones kept for a later expansion. The three row
    // flags may be null when the caller does not need them.
    int pozycja = 0;
    EXPECT_EQ(m.RozwinBlok("{a{b}c}d", pozycja, nullptr, nullptr, nullptr), "a{b}c");
    EXPECT_EQ(pozycja, 6);
    // Unlike an unclosed parenthesis, an unclosed brace raises nothing: the block runs to the last
    // character, index 3.
    pozycja = 0;
    EXPECT_EQ(m.RozwinBlok("{abc", pozycja, nullptr, nullptr, nullptr), "abc");
    EXPECT_EQ(pozycja, 3);
}

TEST(RozwinBlok, ReportsRowFieldsOfTheInnerExpansionAndNeverClearsAFlag) {
    TWydruk w;
    TDmKLVWydrukDok& m = w.Drukuj(w.NowyDokument(33));
    // The block has no field that would set the second flag, which starts as true and must stay
    // so. A caller can thus pass the same flags through several blocks and collect what they
    // found.
    bool vat = false, pozycje = true, rozliczenia = false;
    int pozycja = 0;
    EXPECT_EQ(m.RozwinBlok("{%VatLP %RozLP}", pozycja, &vat, &pozycje, &rozliczenia), "%VatLP %RozLP");
    EXPECT_TRUE(vat);
    EXPECT_TRUE(pozycje);
    EXPECT_TRUE(rozliczenia);
}

struct TPrzypadekKodow {
    const char* Argument;
    const char* Kopia;
    int Numer;
    bool G, V;
};

TEST(PoleKodyTowaru, ReadsTheNumberTheFlagsAndTheCopy) {
    // Only digits at the start make the number: "-5" gives 0 though the copy keeps it. At most
    // nine are taken, so the tenth digit of "1234567890" is missing from both number and copy. The
    // copy leaves out the opening parenthesis, and "-3" after the "g" is lost from it.
    const TPrzypadekKodow przypadki[] = {
        {"(12g-3V)", "12gV)", 12, true, true},
        {"(-5)", "-5)", 0, false, false},
        {"(1234567890)", "123456789)", 123456789, false, false},
        {"(g)", "g)", 0, true, false},
        {"(7v", "7v", 7, false, true},
    };
    for (const auto& p : przypadki) {
        int pozycja = 0, numer = -1;
        bool g = false, v = false;
        EXPECT_EQ(TDmKLVWydrukDok::PoleKodyTowaru(p.Argument, pozycja, g, v, numer), p.Kopia) << p.Argument;
        EXPECT_EQ(numer, p.Numer) << p.Argument;
        EXPECT_EQ(g, p.G) << p.Argument;
        EXPECT_EQ(v, p.V) << p.Argument;
    }
    // The position ends on the closing parenthesis, index 2, not on the "x" behind it.
    int pozycja = 0, numer = 0;
    bool g = false, v = false;
    TDmKLVWydrukDok::PoleKodyTowaru("(5)x", pozycja, g, v, numer);
    EXPECT_EQ(pozycja, 2);
}

TEST(KodBezWagi, StripsAScaleTemplate) {
    // Zeros after the question marks are dropped, giving 12345, while the nine before them in the
    // second code stay. With no digits left the result is "0". Outer spaces do not matter, but the
    // 11-character template and the code without question marks come back unchanged.
    const struct {
        const char* Kod;
        const char* Wynik;
        bool Szablon;
    } przypadki[] = {
        {"2?????0012345", "12345", true},      {"20000000000??", "000000000", true},
        {"12???????????", "0", true},          {" 2?????0012345 ", "12345", true},
        {"2????001234", "2????001234", false}, {"5901234123457", "5901234123457", false},
    };
    for (const auto& p : przypadki) {
        // Set to the opposite of the expected value, so the method has to write the flag in every
        // case.
        bool szablon = !p.Szablon;
        EXPECT_EQ(TDmKLVWydrukDok::KodBezWagi(p.Kod, szablon), p.Wynik) << p.Kod;
        EXPECT_EQ(szablon, p.Szablon) << p.Kod;
    }
}

// --- Free texts -----------------------------------------------------------------

struct TLuzneTeksty : ::testing::Test {
    // The order of these members matters: the document is made by w, and m is made from both.
    TWydruk w;
    TDmKLVDokument* dok = w.NowyDokument(33);
    TDmKLVWydrukDok& m = w.Drukuj(dok);

    AnsiString Pobierz(const AnsiString& ABlok, int ARodzaj, bool ABezPytania = false) {
        int pozycja = 0;
        return m.PobierzLuznyTekst(ABlok, pozycja, ARodzaj, false, ABezPytania);
    }
};

TEST_F(TLuzneTeksty, AsksWithTheCaptionAndTheDefault) {
    // The block reads as caption, semicolon, default. The window's title numbers the kinds from
    // 71, so 72 is "Tekst 2"; an empty caption falls back to the same wording.
    w.Okna.Odpowiedzi.push_back({true, "odp", 0});
    EXPECT_EQ(Pobierz("{Uwagi;brak}", 72), "odp");
    EXPECT_EQ(w.Okna.OstatniPodpis, "Uwagi");
    EXPECT_EQ(w.Okna.OstatniaPropozycja, "brak");
    EXPECT_EQ(w.Okna.OstatniTytul, "Tekst 2");

    w.Okna.Odpowiedzi.push_back({true, "x", 0});
    EXPECT_EQ(Pobierz("{;}", 73), "x");
    EXPECT_EQ(w.Okna.OstatniPodpis, "Tekst 3");

    w.Okna.Odpowiedzi.push_back({true, "y", 0});
    // Only the first semicolon divides, so the default may contain more of them.
    Pobierz("{a;b;c}", 74);
    EXPECT_EQ(w.Okna.OstatniaPropozycja, "b;c");

    w.Okna.Odpowiedzi.push_back({true, "z", 0});
    // A line break ends the caption, and what follows it is not taken as a default.
    Pobierz("{Podpis\r\n;nie;to}", 75);
    EXPECT_EQ(w.Okna.OstatniPodpis, "Podpis");
    EXPECT_EQ(w.Okna.OstatniaPropozycja, "");
}

TEST_F(TLuzneTeksty, LeavesThePositionOnTheClosingBraceOrTheLastCharacter) {
    w.Okna.Odpowiedzi.push_back({true, "a", 0});
    int pozycja = 0;
    m.PobierzLuznyTekst("{p;d}x", pozycja, 71, false, false);
    EXPECT_EQ(pozycja, 4);
    pozycja = 0;
    // Asked without a question, so no answer needs to be queued; the position moves all the same.
    m.PobierzLuznyTekst("{p;d", pozycja, 76, false, true);
    EXPECT_EQ(pozycja, 3);
}

TEST_F(TLuzneTeksty, AsksOncePerKindAndNotInsideABlockBeforeItWasAsked) {
    // Before the first answer a call that must not ask gives an empty text, and that is not
    // remembered: the next ordinary call still opens the window.
    EXPECT_EQ(Pobierz("{a;b}", 72, true), "");
    EXPECT_EQ(w.Okna.Pytania, 0);
    w.Okna.Odpowiedzi.push_back({true, "  pierwsza  ", 0});
    // The answer is trimmed, kept for later calls of the same kind and written to the document
    // under that kind's number.
    EXPECT_EQ(Pobierz("{a;b}", 72), "pierwsza");
    EXPECT_EQ(Pobierz("{a;b}", 72), "pierwsza");
    EXPECT_EQ(Pobierz("{a;b}", 72, true), "pierwsza");
    EXPECT_EQ(w.Okna.Pytania, 1);
    EXPECT_EQ(dok->GetTekst(72), "pierwsza");
}

TEST_F(TLuzneTeksty, CutsALongAnswerTo255Characters) {
    w.Okna.Odpowiedzi.push_back({true, AnsiString(300, 'q'), 0});
    EXPECT_EQ(Pobierz("{a;b}", 80).size(), 255u);
}

TEST_F(TLuzneTeksty, ProposesTheStoredTextAndTakesItAsStoredInBatchMode) {
    // A text already stored in the document comes before the block's own default "b".
    dok->SetTekst(71, "zapisany");
    w.Okna.Odpowiedzi.push_back({true, "zapisany", 0});
    Pobierz("{a;b}", 71);
    EXPECT_EQ(w.Okna.OstatniaPropozycja, "zapisany");

    TWydruk w2;
    TDmKLVDokument* d2 = w2.NowyDokument(33);
    d2->SetTekst(74, "bez pytania");
    TDmKLVWydrukDok& m2 = w2.Drukuj(d2);
    // In batch mode the stored text is returned with no window, so a run without an operator does
    // not stop.
    m2.FTrybWsadowy = true;
    int pozycja = 0;
    EXPECT_EQ(m2.PobierzLuznyTekst("{a;b}", pozycja, 74, true, false), "bez pytania");
    EXPECT_EQ(w2.Okna.Pytania, 0);
}

TEST_F(TLuzneTeksty, ParameterAbove0TakesTheDocumentVariantAsStored) {
    w.Wykazy.Parametr(712, true)->SetValue("1");
    dok->SetTekst(77, "staly");
    EXPECT_EQ(Pobierz("{a;b}", 77), "staly");
    EXPECT_EQ(w.Okna.Pytania, 0);
}

TEST_F(TLuzneTeksty, CancellingAbortsSilentlyAndKeepsWhatWasCached) {
    w.Okna.Odpowiedzi.push_back({true, "jest", 0});
    Pobierz("{a;b}", 71);
    // The false marks a cancelled window. EAbort stops the printing of kind 72, while the answer
    // for 71 is still served without a second question.
    w.Okna.Odpowiedzi.push_back({false, "", 0});
    EXPECT_THROW(Pobierz("{a;b}", 72), EAbort);
    EXPECT_EQ(Pobierz("{a;b}", 71), "jest");
}

TEST_F(TLuzneTeksty, WithoutADocumentOrOutsideTheKindsGivesEmpty) {
    // The kinds run from 71 to 80; their neighbours on both sides give an empty text and open no
    // window.
    EXPECT_EQ(Pobierz("{a;b}", 70), "");
    EXPECT_EQ(Pobierz("{a;b}", 81), "");
    TWydruk bez;
    TDmKLVWydrukDok& m0 = bez.Drukuj(nullptr);
    int pozycja = 0;
    EXPECT_EQ(m0.PobierzLuznyTekst("{a;b}", pozycja, 71, false, false), "");
    EXPECT_EQ(w.Okna.Pytania + bez.Okna.Pytania, 0);
}

TEST_F(TLuzneTeksty, WithoutWindowsTheAnswerIsACancel) {
    // With no window to ask through, a needed answer counts as cancelled and not as empty, so the
    // caller gets EAbort.
    m.FOkna = nullptr;
    EXPECT_THROW(Pobierz("{a;b}", 71), EAbort);
}

}  // namespace
