/*
 * Shows the document print dialog: a list of formats plus up to six option panels. The static
 * Pokaz drives it: Wypelnij copies the caller's TKLVWyborWydruku into the controls and sizes the
 * window, the modal loop runs, and Odczytaj copies the selections back. The threshold amount lives
 * in the WartoscRoznicy field rather than in its editor; AkceptujKontrolke parses typed text into
 * the field and PodajTekstEdytora formats it back. The overridden handlers extend the dialog base,
 * so nearly all of them end by calling it. ZainstalujOknoWydrukuDok must run before
 * TFmKLVWydrukDok can show this window.
 */
#include "exchange/print/TFmKLVWydrukDokOkno.h"

#include <algorithm>

#include "exchange/print/TKLVNazwyOpcjiWydruku.h"
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TKLVPanel.h"
#include "library/controls/TMEditor.h"
#include "library/controls/TMStatusButtonBar.h"
#include "library/foundation/TMLgTools.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/connection/EKLVExceptionBase.h"
#include "platform/DeviceContext.h"
#include "platform/SysUtils.h"
#include "platform/TCanvas.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/SystemMetrics.h"

namespace {

// Every translated text of this window is looked up in this section, so the keys used below need
// to be unique only within it.
constexpr const char* Sekcja = "KlvPrint_FKlvPrnD";

// GetString works in Unicode while the captions are 8-bit, hence the conversion both ways. The
// control's present text is passed as the default, so it has to be set before it is translated.
AnsiString Tekst(const char* AKlucz, const AnsiString& ADomyslny) {
    return UnicodeToAnsi(TMLgTools::GetString(Sekcja, AKlucz, 0, AnsiToUnicode(ADomyslny)));
}

// Clears the list first, so a window can be filled again without doubling its lines. The selection
// is left to the caller, which sets it after the lines are in.
void UstawLinie(TKLVComboBox* ALista, const std::vector<AnsiString>& ALinie) {
    ALista->Items()->Clear();
    for (const AnsiString& linia : ALinie) ALista->Items()->Add(linia);
}

// A list's items are translated as one text of lines.
void PrzetlumaczLinie(TKLVComboBox* ALista, const char* AKlucz) {
    // Joins the items with line breaks, so "NIE" and "TAK" become one default text of two lines. A
    // translation must keep the number and order of the lines, because the rest of the code works
    // with item indexes and not with words.
    AnsiString razem;
    for (int i = 0; i < ALista->Items()->Count(); ++i) razem += (i ? "\r\n" : "") + ALista->Items()->Get(i);
    const AnsiString przetlumaczone = Tekst(AKlucz, razem);
    if (przetlumaczone == razem) return;
    // SetText replaces all the lines, so the selected index is remembered here and set again
    // afterwards.
    const int wybrany = ALista->ItemIndex();
    ALista->Items()->SetText(przetlumaczone);
    ALista->SetItemIndex(wybrany);
}

// The list as wide as its longest line needs in the fonts this machine has,
// with the drop-down button beside it, never narrower than designed.
void SzerokoscNaLinie(TKLVComboBox* ALista) {
    // A memory device context compatible with the screen is enough for measuring; nothing is drawn
    // on it. The list's font has to be assigned before the loop, or the widths would belong to
    // another font.
    auto ekran = TDeviceContext::CreateScreenCompatible();
    TCanvas miara(ekran.get());
    miara.Font()->Assign(ALista->Font());
    int najdluzsza = 0;
    for (int i = 0; i < ALista->Items()->Count(); ++i) {
        TRect r{0, 0, 0, 0};
        // DT_CALCRECT only computes the rectangle, and DT_NOPREFIX makes "&" count as an ordinary
        // character. If the longest line measures 130 and the scroll bar is 17 wide, the list
        // needs 130 + 8 + 17 = 155.
        miara.DrawText(ALista->Items()->Strings(i), r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        najdluzsza = std::max(najdluzsza, r.Width());
    }
    // The frame and the text's margins, and the drop-down button.
    ALista->SetWidth(std::max(ALista->Width(), najdluzsza + 8 + GetSystemMetrics(SM_CXVSCROLL)));
}

// The amount as the operator types it: a comma or a dot before the grosze,
// blanks between the thousands; read the same whatever the process locale.
long double KwotaZTekstu(const AnsiString& ATekst) {
    // Drops blanks and non-breaking spaces (0xA0 in the 8-bit text) and turns a dot into a comma:
    // "1 234.50" becomes "1234,50" and gives 1234.5. A text with both marks, such as "1.234,50",
    // ends up with two commas and is refused.
    AnsiString tekst;
    for (char c : Trim(ATekst))
        if (c != ' ' && c != '\xA0') tekst += c == '.' ? ',' : c;
    TFormatSettings ustawienia;
    // The separator is fixed to match the comma put in above; the process locale must not decide
    // it.
    ustawienia.DecimalSeparator = ',';
    long double wartosc = 0;
    // The message quotes the text as typed, not the cleaned copy. Empty text is an error here too,
    // so the caller handles it beforehand.
    if (!TryStrToFloat(tekst, wartosc, ustawienia)) throw EKLVExceptionBase(Ansi("Błędna kwota: ") + ATekst);
    return wartosc;
}

}  // namespace

// Builds the controls in code, then replaces their texts with translations. The panels are stacked
// from the top in the order they are made, so moving a panel() call moves the panel on screen. The
// list positions filled here are the values that Wypelnij and Odczytaj exchange with
// TKLVWyborWydruku.
TFmKLVWydrukDokOkno::TFmKLVWydrukDokOkno(TComponent* AOwner) : TFmKLVPrintDlgBase(AOwner) {
    SetCaption(Ansi("Wydruk dokumentu"));
    SetBorderStyle(bsSingle);
    SetBorderIcons(1u << biSystemMenu);
    SetClientWidth(764);
    SetClientHeight(218);
    int kolejnosc = 0;
    // Makes one option row, a label and a list on a panel of their own, so that hiding the panel
    // hides the whole option. The label and list are returned through the reference parameters,
    // which set the members.
    auto panel = [&](int AWysokosc, const char* APodpis, TLabel*& ALbl, TKLVComboBox*& ACb) {
        auto* p = new TKLVPanel(this);
        p->SetParent(this);
        p->SetAlign(alTop);
        p->SetBevelOuter(bvNone);
        p->SetHeight(AWysokosc);
        p->SetTop(10000);  // below the panels made before it
        ALbl = new TLabel(this);
        ALbl->SetParent(p);
        ALbl->SetBounds(8, 4, 420, 17);
        ALbl->SetCaption(Ansi(APodpis));
        ACb = new TKLVComboBox(this);
        ACb->SetParent(p);
        ACb->SetBounds(430, 1, 326, 22);
        ACb->SetTabOrder(kolejnosc++);
        ACb->OnChange = [this](TObject* s) { ZmianaKontrolki(s); };
        return p;
    };
    PanPlik = panel(49, "Format wydruku:", LblPlik, CbPlik);
    // The format list gets a line of its own below its label and nearly the full width, which is
    // why this panel is 49 high and the others 24.
    CbPlik->SetBounds(8, 22, 748, 22);
    LblPlik->SetTop(2);
    CbPlik->SetShowHint(true);
    PanDuplikatDokumentu = panel(24, "Drukuj jako duplikat:", LblDuplikatDokumentu, CbDuplikatDokumentu);
    UstawLinie(CbDuplikatDokumentu, {"NIE", "TAK"});
    PanCennik = panel(24, "Cena na wydruku cennika:", LblPoziomCennika, CbPoziomCennika);
    for (unsigned i = 0; i < 6; ++i) CbPoziomCennika->Items()->Add(NazwaPoziomuCennika(i));
    PanRoznice = panel(24, "Wydruk tylko różnic:", LblTylkoRoznice, CbTylkoRoznice);
    UstawLinie(CbTylkoRoznice, {"NIE", "TAK"});
    PanRem = panel(24, "Wydruk pozycji ze wzgl. na różnice:", LblRem, CbRem);
    CbRem->SetWidth(150);
    for (int i = 0; i < 4; ++i) CbRem->Items()->Add(NazwaWydrukuRemanentu(i));
    CbRem->OnCloseUp = [this](TObject* s) { ZmianaKontrolki(s); };
    LblWartoscRoznicy = new TLabel(this);
    LblWartoscRoznicy->SetParent(PanRem);
    LblWartoscRoznicy->SetBounds(584, 4, 160, 17);
    LblWartoscRoznicy->SetCaption(Ansi("o wartości większej niż:"));
    MEdWartoscRoznicy = new TMEditor(this);
    MEdWartoscRoznicy->SetParent(PanRem);
    MEdWartoscRoznicy->SetBounds(656, 1, 100, 22);
    MEdWartoscRoznicy->SetTabOrder(kolejnosc++);
    // The stocktake row holds a second label and an editor, so its list and label sit 160 further
    // left than first placed. The list then spans 270 to 420 and the label starts at 424.
    LblWartoscRoznicy->SetLeft(584 - 160);
    CbRem->SetLeft(430 - 160);
    SzerokoscNaLinie(CbRem);
    // The label and the threshold follow a list that had to widen.
    LblWartoscRoznicy->SetLeft(std::max(LblWartoscRoznicy->Left(), CbRem->Left() + CbRem->Width() + 4));
    // A list widened to 200 ends at 470 and pushes the label to 474. The editor leaves 656 only
    // when the label's right edge plus 6 goes beyond it.
    MEdWartoscRoznicy->SetLeft(
        std::max(MEdWartoscRoznicy->Left(), LblWartoscRoznicy->Left() + LblWartoscRoznicy->Width() + 6));
    MEdWartoscRoznicy->OnAcceptText = [this](TMCustomGrid* s, int, int, const AnsiString& t, int) {
        MEditorAcceptText(s, t);
    };
    MEdWartoscRoznicy->OnGetEditText = [this](TMCustomGrid* s, int, int, AnsiString& t) { MEditorGetEditText(s, t); };
    MEdWartoscRoznicy->OnGetText = [this](TMCustomGrid* s, int, int, AnsiString& t) { MEditorGetText(s, t); };
    PanNiezerowe = panel(24, "Wydruk tylko stanów niezerowych:", LblTylkoNiezerowe, CbTylkoNiezerowe);
    for (int i = 0; i < 3; ++i) CbTylkoNiezerowe->Items()->Add(NazwaWydrukuNiezerowych(i));
    PanSeryjnyWydruk = panel(24, "Zapamiętać ustawienia dla kolejnych dokumentów w seryjnym wydruku:", LblSeryjnyWydruk,
                             CbSeryjnyWydruk);
    UstawLinie(CbSeryjnyWydruk, {"NIE", "TAK"});

    // The names are identifiers: ObsluzPrzycisk, ObsluzEnter and the translation loop find the
    // buttons by them. Only the text may be translated.
    struct TPrzycisk {
        const char* Nazwa;
        const char* Tekst;
        int Klawisz;
    };
    for (const TPrzycisk& p : {TPrzycisk{"OK", "OK", VK_F2}, TPrzycisk{"Anuluj", "Anuluj", VK_ESCAPE}}) {
        TMStatusButton* przycisk = StatBar->Buttons()->Add();
        przycisk->SetName(p.Nazwa);
        przycisk->SetText(p.Tekst);
        przycisk->SetShortCut(ShortCut(p.Klawisz, {}));
    }

    LblPlik->SetCaption(Tekst("LblPlikCaption", LblPlik->Caption()));
    LblPoziomCennika->SetCaption(Tekst("LblPozioCaption", LblPoziomCennika->Caption()));
    LblTylkoRoznice->SetCaption(Tekst("LblTylkoCaption", LblTylkoRoznice->Caption()));
    PrzetlumaczLinie(CbTylkoRoznice, "CbTylkoRItems");
    LblTylkoNiezerowe->SetCaption(Tekst("LblTylkoCaption_00001", LblTylkoNiezerowe->Caption()));
    LblRem->SetCaption(Tekst("LblRemCaption", LblRem->Caption()));
    const char* przyciski[] = {"PrevCtrl", "NextCtrl", "Enter", "CtrlEnter", "OK", "Anuluj"};
    // The key's number is the position in the array plus one, so "OK" reads
    // StatBarButtons1Text_00005. Reordering the names would give buttons each other's texts. A
    // name the bar has no button for is skipped.
    for (int i = 0; i < 6; ++i)
        if (TMStatusButton* przycisk = StatBar->FindButton(przyciski[i])) {
            const AnsiString klucz = "StatBarButtons1Text_0000" + IntToStr(i + 1);
            przycisk->SetText(Tekst(klucz.c_str(), przycisk->Text()));
        }
    LblDuplikatDokumentu->SetCaption(Tekst("LblDupliCaption", LblDuplikatDokumentu->Caption()));
    PrzetlumaczLinie(CbDuplikatDokumentu, "CbDuplikItems");
    LblSeryjnyWydruk->SetCaption(Tekst("LblSeryjCaption", LblSeryjnyWydruk->Caption()));
    PrzetlumaczLinie(CbSeryjnyWydruk, "CbSeryjnItems");
    LblWartoscRoznicy->SetCaption(Tekst("LblWartoCaption", LblWartoscRoznicy->Caption()));
    // Comes last because the control pointers have no initial value; whatever reads them must wait
    // until all are made.
    AfterConstruction();
}

// Brings out-of-range values into the lists' ranges instead of refusing them. Visibility has to be
// set before the height is added up.
void TFmKLVWydrukDokOkno::Wypelnij(const TKLVWyborWydruku& AWybor) {
    SetCaption(AWybor.Tytul);
    UstawLinie(CbPlik, AWybor.Opisy);
    // With three formats, a stored 7 selects index 2. An empty list gets -1, and clamp is not
    // called then, since its upper bound would be below the lower one.
    CbPlik->SetItemIndex(AWybor.Opisy.empty() ? -1 : std::clamp(AWybor.Format, 0, int(AWybor.Opisy.size()) - 1));
    CbPlik->SetEnabled(AWybor.Opisy.size() >= 2);
    CbPoziomCennika->SetItemIndex(std::clamp(AWybor.PoziomCennika, 0, 5));
    CbTylkoRoznice->SetItemIndex(AWybor.TylkoRoznice != 0 ? 1 : 0);
    // Anything outside 0 to 2 means 3, so -1 becomes 3 here and not 0 as a clamp would make it.
    CbRem->SetItemIndex(AWybor.RozniceRemanentu >= 0 && AWybor.RozniceRemanentu <= 2 ? AWybor.RozniceRemanentu : 3);
    WartoscRoznicy = AWybor.WartoscRoznicy;
    CbTylkoNiezerowe->SetItemIndex(std::clamp(AWybor.TylkoNiezerowe, 0, 2));
    CbDuplikatDokumentu->SetItemIndex(AWybor.Duplikat != 0 ? 1 : 0);
    CbSeryjnyWydruk->SetItemIndex(AWybor.Seryjny != 0 ? 1 : 0);
    PanCennik->SetVisible(AWybor.PanelCennika);
    PanRoznice->SetVisible(AWybor.PanelRoznic);
    PanRem->SetVisible(AWybor.PanelRemanentu);
    PanNiezerowe->SetVisible(AWybor.PanelNiezerowych);
    PanDuplikatDokumentu->SetVisible(AWybor.PanelDuplikatu);
    PanSeryjnyWydruk->SetVisible(AWybor.PanelSeryjny);
    // Hidden panels take no room: with the duplicate and price list panels shown, the height is 49
    // + 24 + 24 plus the status bar.
    int wysokosc = PanPlik->Height() + StatBar->Height();
    for (TKLVPanel* p : {PanDuplikatDokumentu, PanCennik, PanRoznice, PanRem, PanNiezerowe, PanSeryjnyWydruk})
        if (p->Visible()) wysokosc += p->Height();
    SetClientHeight(wysokosc);
}

// The amount is taken from the field, so text typed but not yet accepted is not part of the
// result. Format is -1 when there were no formats to choose from.
void TFmKLVWydrukDokOkno::Odczytaj(TKLVWyborWydruku& AWybor) const {
    AWybor.Format = CbPlik->ItemIndex();
    AWybor.PoziomCennika = std::clamp(CbPoziomCennika->ItemIndex(), 0, 5);
    AWybor.TylkoRoznice = CbTylkoRoznice->ItemIndex() != 0 ? 1 : 0;
    const int rem = CbRem->ItemIndex();
    AWybor.RozniceRemanentu = rem >= 0 && rem <= 2 ? rem : 3;
    AWybor.TylkoNiezerowe = CbTylkoNiezerowe->ItemIndex();
    AWybor.Duplikat = CbDuplikatDokumentu->ItemIndex() != 0 ? 1 : 0;
    AWybor.Seryjny = CbSeryjnyWydruk->ItemIndex() != 0 ? 1 : 0;
    AWybor.WartoscRoznicy = WartoscRoznicy;
}

bool TFmKLVWydrukDokOkno::Pokaz(TKLVWyborWydruku& AWybor) {
    TFmKLVWydrukDokOkno okno(nullptr);
    okno.Wypelnij(AWybor);
    okno.WczytajUstawieniaOkna(TFmKLVWydrukDok::KluczOkna, nullptr);
    // Refreshing follows Wypelnij because the threshold editor's state depends on the selection in
    // CbRem.
    okno.OdswiezWszystko();
    const bool potwierdzono = okno.ShowModal() == mrOk;
    // The window's settings are saved after a cancel as well. The caller must go by the returned
    // value, since AWybor changes either way.
    okno.ZapiszUstawieniaOkna(TFmKLVWydrukDok::KluczOkna, nullptr);
    okno.Odczytaj(AWybor);
    return potwierdzono;
}

// Returns the list of the first visible panel in this order, or the format list when no option
// panel is shown. ObsluzEnter and UstawPasekStatusu both ask here, so the key's effect and the
// hint agree.
TWinControl* TFmKLVWydrukDokOkno::OstatniaOpcja() const {
    const std::pair<TKLVPanel*, TKLVComboBox*> kolejne[] = {{PanNiezerowe, CbTylkoNiezerowe},
                                                            {PanRem, CbRem},
                                                            {PanRoznice, CbTylkoRoznice},
                                                            {PanCennik, CbPoziomCennika},
                                                            {PanDuplikatDokumentu, CbDuplikatDokumentu},
                                                            {PanSeryjnyWydruk, CbSeryjnyWydruk}};
    for (const auto& [panel, lista] : kolejne)
        if (panel->Visible()) return lista;
    return CbPlik;
}

void TFmKLVWydrukDokOkno::PodajTekstEdytora(AnsiString& ATekst, TMEditor* AEdytor, bool AWyswietlany) {
    if (AEdytor == MEdWartoscRoznicy) ATekst = TekstKwoty(WartoscRoznicy, AWyswietlany);
    TFmKLVPrintDlgBase::PodajTekstEdytora(ATekst, AEdytor, AWyswietlany);
}

// A cleared editor means 0. When the amount cannot be read, the exception leaves before the
// assignment, so the field keeps its former value. Accepting CbRem refreshes the editor, whose
// state depends on that list.
void TFmKLVWydrukDokOkno::AkceptujKontrolke(TWinControl* AKontrolka) {
    if (AKontrolka == MEdWartoscRoznicy) {
        const AnsiString tekst = Trim(MEdWartoscRoznicy->Text());
        WartoscRoznicy = tekst.empty() ? 0 : KwotaZTekstu(tekst);
    } else if (AKontrolka == CbRem) {
        OdswiezKontrolke(MEdWartoscRoznicy);
    }
    TFmKLVPrintDlgBase::AkceptujKontrolke(AKontrolka);
}

void TFmKLVWydrukDokOkno::ObsluzEnter(TWinControl* AKontrolka, bool& APrzejdzDalej, bool ACtrl) {
    if (AKontrolka == OstatniaOpcja()) {
        // Enter on the last option presses the OK button instead of moving on, so it takes the
        // same route as F2. Ctrl+Enter there neither moves nor confirms.
        APrzejdzDalej = false;
        if (!ACtrl)
            if (TMStatusButton* ok = StatBar->FindButton("OK")) ok->DoClick();
        return;
    }
    TFmKLVPrintDlgBase::ObsluzEnter(AKontrolka, APrzejdzDalej, ACtrl);
}

void TFmKLVWydrukDokOkno::OdswiezKontrolke(TWinControl* AKontrolka) {
    if (AKontrolka == MEdWartoscRoznicy) {
        // Index 3 is the choice without a threshold. The amount itself is kept while the editor is
        // disabled.
        const bool wlaczony = CbRem->ItemIndex() != 3;
        MEdWartoscRoznicy->SetEnabled(wlaczony);
        if (wlaczony) {
            // Taking the parent's font again undoes the grey set in the other branch; the label
            // gets its colour back from the panel.
            MEdWartoscRoznicy->SetParentFont(true);
            MEdWartoscRoznicy->SetColor(clWindow);
            LblWartoscRoznicy->SetParentColor(true);
            LblWartoscRoznicy->Font()->SetColor(PanRem->Font()->Color());
        } else {
            MEdWartoscRoznicy->Font()->SetColor(clGrayText);
            MEdWartoscRoznicy->SetColor(clWindow);
            LblWartoscRoznicy->Font()->SetColor(clGrayText);
        }
    }
    TFmKLVPrintDlgBase::OdswiezKontrolke(AKontrolka);
}

void TFmKLVWydrukDokOkno::UstawPasekStatusu(TMStatusButtonBar* APasek) {
    if (TMStatusButton* ok = APasek->FindButton("OK"))
        ok->SetShortCutText(AktywnaKontrolka() == OstatniaOpcja() ? "F2, Enter" : "");
    TFmKLVPrintDlgBase::UstawPasekStatusu(APasek);
}

bool TFmKLVWydrukDokOkno::ObsluzPrzycisk(TMStatusButton* APrzycisk, bool APrzyciski, bool AWykonaj) {
    if (APrzycisk->HasName("OK")) {
        // Without AWykonaj the call changes nothing and answers false.
        if (!AWykonaj) return false;
        // Accepting comes before the modal result, so an exception raised while accepting leaves
        // the dialog without mrOk.
        AkceptujWszystko();
        SetModalResult(mrOk);
        return true;
    }
    if (APrzycisk->HasName("Anuluj")) {
        if (!AWykonaj) return false;
        SetModalResult(mrCancel);
        return true;
    }
    return TFmKLVPrintDlgBase::ObsluzPrzycisk(APrzycisk, APrzyciski, AWykonaj);
}

// The window UstawOkno returns is dropped, so the one installed before cannot be restored from
// here.
void ZainstalujOknoWydrukuDok() { TFmKLVWydrukDok::UstawOkno(&TFmKLVWydrukDokOkno::Pokaz); }
