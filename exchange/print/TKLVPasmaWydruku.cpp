/*
 * Creates the printout's bands from a table of names and finds them again by name. The constructor
 * makes all the bands first and then lays out the bank transfer form in GFormularz. The form is
 * described by three tables: column widths, row heights, and fields that point into both by index.
 * UlozFormularzPrzelewu turns them into band objects in the order columns, rows, styles, fields,
 * because a field takes its columns, rows and style from the band. A column or row inserted into a
 * table therefore shifts the fields that lie behind it.
 */
#include "exchange/print/TKLVPasmaWydruku.h"

#include <string>
#include <vector>

#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintColumn.h"
#include "library/print/TMPrintField.h"
#include "library/print/TMPrintRow.h"
#include "library/print/TMPrintStyle.h"
#include "platform/Exception.h"
#include "platform/Pictures.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"

namespace {
// In the order of the printout's declaration.
const char* const NazwyPasm[] = {
    "GNaglowek",        "GOpis1",           "GOpis2",         "GLinie",         "GPodsumowanie",    "GStopka",
    "GPodpisy",         "GRozbicie",        "TNaglowek",      "TOpis1",         "TOpis2",           "TLinie",
    "TPodsumowanie",    "TStopka",          "TPodpisy",       "TRozbicie",      "GRozliczenie",     "TRozliczenie",
    "GFormularz",       "TFormularz",       "GZaliczki",      "TZaliczki",      "GLinie2",          "TLinie2",
    "GRozliczenie2",    "TRozliczenie2",    "GAkcyza",        "TAkcyza",        "GKorKontrahent",   "TKorKontrahent",
    "GFaktury",         "TFaktury",         "GOpis3",         "TOpis3",         "GTekstyDodatkowe", "TTekstyDodatkowe",
    "GRozlOpak",        "TRozlOpak",        "GPlatNaDzien",   "TPlatNaDzien",   "GGTUTypDokV7",     "TGTUTypDokV7",
    "GRozliczenieSejf", "TRozliczenieSejf", "GUPOzKSeFLinie", "TUPOzKSeFLinie", "GUPOzKSeFOpis",    "TUPOzKSeFOpis",
    "GOdsetki",         "TOdsetki",
};
// Two names with a missing comma between them would join into one literal and leave 49 entries;
// this stops the build then. Adding a band means raising the number too.
static_assert(sizeof NazwyPasm / sizeof NazwyPasm[0] == 50);

// The bank transfer form the printout carries ready-made: a grid of the
// form's boxes and the gaps and frame lines between them, in pixels of the
// band's design resolution. Its text style sets one letter per box (the
// boxes' pitch), so a field holds as many letters as it spans boxes: 27 for
// a name line, 26 for an account number (boxes 2 to 27), 12 for the amount.
struct TWymiar {
    const char* Nazwa;
    // The width of a column or the height of a row, depending on the table the entry stands in.
    int Rozmiar;
};

// Builds the 66 columns from left to right. Boxes C1 to C27 repeat every 50 pixels, and where the
// deposit and transfer boxes cut through the grid, a letter box is split into narrower columns
// that still add up to 50. With the four leading columns, C1 has index 4, C8 18, C9 22, C10 27,
// C11 30 and C27 62; the field table relies on these indices.
std::vector<TWymiar> KolumnyFormularza() {
    std::vector<TWymiar> k = {{"Odstep1", 150}, {"Odstep2", 65}, {"RamkaLewa", 2}, {"Ramka0", 5}};
    // The names outlive the band's copies of them.
    static std::vector<std::string> nazwy = [] {
        std::vector<std::string> n;
        for (int i = 1; i <= 27; ++i) {
            n.push_back("C" + std::to_string(i));
            n.push_back("Ramka" + std::to_string(i));
        }
        return n;
    }();
    // Names lie in pairs, C then Ramka, so box 8 finds "C8" at index 14 and "Ramka8" at 15.
    auto kolumna = [&](int ANr, int ASzerokosc) {
        k.push_back({nazwy[static_cast<size_t>(2 * (ANr - 1))].c_str(), ASzerokosc});
    };
    auto ramka = [&](int ANr) { k.push_back({nazwy[static_cast<size_t>(2 * (ANr - 1) + 1)].c_str(), 5}); };
    for (int i = 1; i <= 7; ++i) {
        kolumna(i, 45);
        ramka(i);
    }
    // Box 8 gives up room for the left edge of the deposit box: 38 + 2 + 5 + 5 = 50.
    kolumna(8, 38);
    k.insert(k.end(), {{"RamkaPolaA", 2}, {"RamkaPolaB", 5}});
    ramka(8);
    // Box 9 holds the deposit box's right edge and the transfer box's left one: 36 + 2 + 5 + 2 + 5
    // = 50.
    kolumna(9, 36);
    k.insert(k.end(), {{"RamkaPolaC", 2}, {"RamkaPolaD", 5}, {"RamkaPolaE", 2}});
    ramka(9);
    // Box 10 ends with the transfer box's right edge: 43 + 2 + 5 = 50.
    kolumna(10, 43);
    k.push_back({"RamkaPolaF", 2});
    ramka(10);
    for (int i = 11; i <= 27; ++i) {
        kolumna(i, 45);
        ramka(i);
    }
    k.insert(k.end(), {{"RamkaPrawa", 2}, {"COdstep3", 0}});
    return k;
}

// The 37 rows from top to bottom, addressed by position: 3 and 5 are the payee's lines, 9 the
// payee's account, 14 the amount, 19 the payer's account, 21 and 23 the payer's lines, 25 and 27
// the title's lines. The 6-pixel rows 7, 11 and 17 carry the edges of the account and amount
// frames.
constexpr TWymiar WierszeFormularza[] = {
    {"OdstepGorny", 20},  {"RamkaGorna", 2},    {"Ramka0", 12},   {"Odbiorca1", 55},    {"Ramka1", 30},
    {"Odbiorca2", 55},    {"Ramka2A", 13},      {"Ramka2B", 6},   {"Ramka2C", 13},      {"RachOdbiorcy", 55},
    {"Ramka3A", 13},      {"Ramka3B", 6},       {"Ramka3C", 11},  {"RamkaPolaA", 2},    {"Kwota", 53},
    {"RamkaPolaB", 2},    {"Ramka4A", 13},      {"Ramka4B", 6},   {"Ramka4C", 13},      {"RachNadawcy", 55},
    {"Ramka5", 30},       {"Nadawca1", 55},     {"Ramka6", 30},   {"Nadawca2", 55},     {"Ramka7", 30},
    {"Tytulem1", 55},     {"Ramka8", 30},       {"Tytulem2", 55}, {"Ramka9", 12},       {"RamkaDolna", 2},
    {"Podpisy1", 12},     {"RamkaPodpisy1", 2}, {"Podpisy2", 60}, {"RamkaPodpisy2", 2}, {"Podpisy3", 180},
    {"RamkaPodpisy3", 2}, {"OdstepDolny", 20},
};

// STeksty sets a letter to a box; SBank is for the payee's bank, which
// has seven boxes and names of up to 80 letters: it breaks into lines of
// plain letters instead.
enum TStylFormularza { SRamka, STeksty, SPola, SBank };

// One field of the form: its span of columns and rows (0-based, inclusive),
// its style and what it holds and shows.
struct TPoleFormularza {
    const char* Nazwa;
    int KolumnaOd, KolumnaDo, WierszOd, WierszDo;
    TStylFormularza Styl;
    // Empty for a field that is only a frame, a background or a picture; unless such a field is
    // centred, its alignment is left as the band made it.
    std::vector<const char*> Linie;
    bool Ramka = false;
    bool Tlo = false;
    bool Ukryte = false;  // finally hidden: only a guide for the design
    bool Wysrodkowane = false;
    bool Lamanie = false;
    TColor KolorTla = clWhite;
};

// The table is built on the first call and shared afterwards. The helpers fill the structure by
// position, so a member inserted before Ukryte would change the meaning of their flags.
const std::vector<TPoleFormularza>& PolaFormularza() {
    static const std::vector<TPoleFormularza> pola = [] {
        // A coloured area without a frame, hidden in the final print.
        auto tlo = [](const char* ANazwa, int AK1, int AK2, int AW1, int AW2) {
            return TPoleFormularza{ANazwa, AK1, AK2, AW1, AW2, SRamka, {}, false, true, true};
        };
        // A framed area, also hidden in the final print; the background is optional.
        auto ramka = [](const char* ANazwa, int AK1, int AK2, int AW1, int AW2, bool ATlo = false) {
            return TPoleFormularza{ANazwa, AK1, AK2, AW1, AW2, SRamka, {}, true, ATlo, true};
        };
        // A text that does print, with one letter to a box, top left and without line breaks
        // unless changed afterwards.
        auto tekst = [](const char* ANazwa, int AK1, int AK2, int AW1, int AW2, std::vector<const char*> ALinie) {
            return TPoleFormularza{ANazwa, AK1, AK2, AW1, AW2, STeksty, std::move(ALinie)};
        };
        TPoleFormularza calosc = tlo("TloCalosc", 2, 64, 1, 33);
        // A light red.
        calosc.KolorTla = static_cast<TColor>(8421631);
        TPoleFormularza wplata{"PoleWplata", 19, 23, 13, 15, SPola, {"W"}, true, true, true, true};
        TPoleFormularza przelew{"PolePrzelew", 25, 28, 13, 15, SPola, {"P"}, true, true, true, true};
        // Columns 32 to 36 are boxes C12 to C14, one for each letter of "PLN".
        TPoleFormularza waluta = tekst("Waluta", 32, 36, 14, 18, {"PLN"});
        waluta.Ukryte = true;
        // Spans the same cells as PoleWplata but is not hidden, so the cross prints while the box
        // beneath it does not. It has no lines; its picture is set by name in
        // UlozFormularzPrzelewu.
        TPoleFormularza skreslic{"Skreslic", 19, 23, 13, 15, STeksty, {}};
        skreslic.Wysrodkowane = true;
        // One text over both title rows, 25 to 28, so it has to break by itself, whereas the
        // payee's and the payer's names come as two separate lines.
        TPoleFormularza tytulem = tekst("Tytulem", 4, 62, 25, 28, {"%Powod1"});
        tytulem.Lamanie = true;
        // Columns 4 to 16 are boxes C1 to C7. The helper sets STeksty, which is replaced here by
        // the small style.
        TPoleFormularza bank = tekst("KontoOdbiorcy2", 4, 16, 14, 18, {"%SklepBKonto"});
        bank.Styl = SBank;
        bank.Lamanie = true;
        return std::vector<TPoleFormularza>{
            calosc,
            tlo("Tlo1", 3, 63, 3, 3),
            tlo("Tlo2", 3, 63, 5, 5),
            tlo("Tlo3", 3, 63, 9, 9),
            tlo("Tlo4Konto", 3, 17, 14, 14),
            tlo("Tlo4Waluta", 31, 37, 14, 14),
            tlo("Tlo4Kwota", 39, 63, 14, 14),
            tlo("Tlo5", 3, 63, 19, 19),
            tlo("Tlo6", 3, 63, 23, 23),
            tlo("Tlo7", 3, 63, 21, 21),
            tlo("Tlo8", 3, 63, 25, 25),
            tlo("Tlo9", 3, 63, 27, 27),
            ramka("RamkaCalosc", 2, 64, 1, 29),
            ramka("RamkaKonto1", 3, 63, 7, 11),
            ramka("RamkaKonto2", 7, 29, 7, 11),
            ramka("RamkaKonto3", 3, 17, 11, 17),
            ramka("RamkaKwota", 39, 63, 11, 17),
            wplata,
            przelew,
            waluta,
            ramka("Podpisy", 3, 37, 31, 35, true),
            ramka("Pieczatka", 49, 59, 31, 35, true),
            ramka("PoleDod", 59, 63, 29, 33, true),
            skreslic,
            tekst("Odbiorca", 4, 62, 3, 6, {"%SklepNaPrzelewie1", "%SklepNaPrzelewie2"}),
            // An account's 26 digits from the first box: the form groups
            // them 2, 8 and 16.
            tekst("KontoOdbiorcy1", 4, 62, 9, 13, {"%SklepAKonto"}),
            bank,
            tekst("Kwota", 40, 62, 14, 17, {"%Kwota(Zaplacono)-----------------"}),
            tekst("KontoNadawcy", 4, 62, 19, 20, {"%KthAKonto"}),
            tekst("Nadawca", 4, 62, 21, 24, {"%KthBKonto%KthNaPrzelewie1", "%KthNaPrzelewie2"}),
            tytulem,
        };
    }();
    return pola;
}

// The cross that strikes out the form's deposit box: the box's size at
// 300 pixels per inch.
void RysujSkreslenie(TPicture& AObraz) {
    // The cells under Skreslic measure 2 + 5 + 5 + 36 + 2 = 50 across and 2 + 53 + 2 = 57 down, so
    // changing those columns or rows means changing the picture too.
    constexpr int Szerokosc = 50, Wysokosc = 57;
    TBitmap krzyz(Szerokosc, Wysokosc);
    TCanvas* c = krzyz.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, Szerokosc, Wysokosc});
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(3);
    // The strokes keep two pixels from the edges, running to 47 and 54, so that the three-pixel
    // pen is not cut off at the corners.
    c->MoveTo(2, 2);
    c->LineTo(Szerokosc - 3, Wysokosc - 3);
    c->MoveTo(Szerokosc - 3, 2);
    c->LineTo(2, Wysokosc - 3);
    AObraz.SetGraphic(&krzyz);
}

void DodajStyl(TMPrintBand& APasmo, const char* ANazwa, const char* ACzcionka, int AWysokosc, bool APogrubiona,
               TColor AKolor, double AOdstep) {
    TMPrintStyle* styl = APasmo.Styles()->Add();
    styl->SetName(ANazwa);
    styl->Font()->SetName(ACzcionka);
    // By the font convention a negative height measures the letters themselves, without the
    // internal leading that a positive one includes.
    styl->Font()->SetHeight(-AWysokosc);
    styl->Font()->SetColor(AKolor);
    styl->Font()->SetCharset(EASTEUROPE_CHARSET);
    if (APogrubiona) styl->Font()->SetStyle(TFontStyles{fsBold});
    styl->SetSpacing(AOdstep);
}

// Lays the form out in an empty band: the indices in the field table count from the band's first
// column, row and style, so anything already there would shift them.
void UlozFormularzPrzelewu(TMPrintBand& APasmo) {
    for (const TWymiar& k : KolumnyFormularza()) {
        TMPrintColumn* kolumna = APasmo.Columns()->Add();
        kolumna->SetName(k.Nazwa);
        kolumna->SetWidth(k.Rozmiar);
    }
    for (const TWymiar& w : WierszeFormularza) {
        TMPrintRow* wiersz = APasmo.Rows()->Add();
        wiersz->SetName(w.Nazwa);
        wiersz->SetHeight(w.Rozmiar);
    }
    // Added in the order of TStylFormularza, since GetStyles below is called with its values:
    // SRamka is 0 and SBank is 3.
    DodajStyl(APasmo, "SRamka", "Arial", 16, false, clBlack, 1);
    DodajStyl(APasmo, "STeksty", "Courier New", 19, true, clBlack, 1.5);
    DodajStyl(APasmo, "SPola", "Arial", 15, true, clRed, 1);
    DodajStyl(APasmo, "SBank", "Arial", 8, false, clBlack, 1);
    for (TStylFormularza s : {STeksty, SBank}) {
        TMPrintStyle* styl = APasmo.Styles()->GetStyles(s);
        styl->SetMargin(0, 0.4);
        styl->SetMargin(1, 0.05);
        styl->SetMargin(3, 0.05);
    }
    // The spacing equals the boxes' 50-pixel pitch, which puts each letter in its own box; SBank
    // is left out because its text runs on freely.
    APasmo.Styles()->GetStyles(STeksty)->SetCharSpacing(50);

    for (const TPoleFormularza& p : PolaFormularza()) {
        TMPrintField* pole = APasmo.Fields()->Add();
        pole->SetName(p.Nazwa);
        pole->SetColBegin(APasmo.Columns()->GetColumns(p.KolumnaOd));
        pole->SetColEnd(APasmo.Columns()->GetColumns(p.KolumnaDo));
        pole->SetRowBegin(APasmo.Rows()->GetRows(p.WierszOd));
        pole->SetRowEnd(APasmo.Rows()->GetRows(p.WierszDo));
        pole->SetStyle(APasmo.Styles()->GetStyles(p.Styl));
        pole->SetFrameColor(clRed);
        for (const char* linia : p.Linie) pole->GetLines()->Add(linia);
        if (p.Ramka)
            for (int bok = 0; bok < 4; ++bok) pole->SetFrame(bok, 1);
        pole->SetBackground(p.Tlo);
        if (p.Tlo) pole->SetBackgroundColor(p.KolorTla);
        // Centring wins over the text's top-left placement, and it also applies to Skreslic, which
        // has no lines.
        if (p.Wysrodkowane || !p.Linie.empty()) {
            const TMAlignment w = p.Wysrodkowane ? maCenter : maLeftTop;
            pole->SetAlignmentH(w);
            pole->SetAlignmentV(w);
        }
        pole->SetAutoBreak(p.Lamanie);
        pole->SetFinallyHidden(p.Ukryte);
    }
    TMPrintField* skreslic = APasmo.FieldByName("Skreslic");
    TPicture krzyz;
    RysujSkreslenie(krzyz);
    skreslic->SetPicture(&krzyz);
    skreslic->SetPPI(300);
}

}  // namespace

TKLVPasmaWydruku::TKLVPasmaWydruku() {
    for (const char* nazwa : NazwyPasm) {
        // The band gets no owner, so FPasma alone frees it.
        auto pasmo = std::make_unique<TMPrintBand>(nullptr);
        pasmo->SetName(nazwa);
        FPasma.push_back(std::move(pasmo));
    }
    // Only after the loop, as operator[] raises Exception for a band that does not exist yet.
    UlozFormularzPrzelewu((*this)["GFormularz"]);
}

// Defined here, where TMPrintBand is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
TKLVPasmaWydruku::~TKLVPasmaWydruku() = default;

// Searches from the first band on, comparing names without regard to case; the result still
// belongs to this object.
TMPrintBand* TKLVPasmaWydruku::Pasmo(const AnsiString& ANazwa) const {
    for (const auto& p : FPasma)
        if (AnsiCompareText(p->Name(), ANazwa) == 0) return p.get();
    return nullptr;
}

TMPrintBand& TKLVPasmaWydruku::operator[](const AnsiString& ANazwa) const {
    TMPrintBand* p = Pasmo(ANazwa);
    if (p == nullptr) throw Exception("Nieznane pasmo wydruku: " + ANazwa);
    return *p;
}
