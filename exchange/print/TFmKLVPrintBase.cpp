/*
 * Gives printout option forms, which can be embedded in one another, their shared handling of
 * edits, focus, keys and stored window placement, and adds a dialog with a status bar on top.
 * Calls about one control travel down to the embedded form that holds it, while accepting or
 * refreshing everything travels up to the outermost form, which walks its tab order list. FZajety
 * is raised while a control is processed, so that events caused by the code's own writes are
 * ignored. FZmianaUkladu likewise holds back the refresh on resizing during a layout change. In
 * the dialog, bar buttons turn keys into field navigation and Enter handling, and auto-logout can
 * close the window.
 */
#include "exchange/print/TFmKLVPrintBase.h"

#include <algorithm>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TKLVMenu.h"
#include "library/controls/TMCustomGrid.h"
#include "library/controls/TMEditor.h"
#include "library/controls/TMStatusButtonBar.h"
#include "library/foundation/TMLgTools.h"
#include "library/printui/TMPrintTextPreview.h"
#include "outside/connection/TDmKLVDBGraphEnvResources.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Exception.h"
#include "platform/Registry.h"
#include "platform/windows/PageControl.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/StdEdits.h"

namespace {

constexpr const char* KluczGlowny = "SOFTWARE\\VARNHOLT\\KLVWin";

AnsiString KluczOkna(const AnsiString& AKlucz) { return AnsiString(KluczGlowny) + "\\" + AKlucz; }

bool CzytajLiczbe(const TRegistry& ARejestr, const AnsiString& ANazwa, int& AWartosc) {
    // The type is tested first, so a value that is missing or of another type returns false and
    // leaves AWartosc as it was.
    if (ARejestr.GetDataType(ANazwa) != rdInteger) return false;
    AWartosc = ARejestr.ReadInteger(ANazwa);
    return true;
}

void UsunWartosc(TRegistry& ARejestr, const AnsiString& ANazwa) {
    if (ARejestr.ValueExists(ANazwa)) ARejestr.DeleteValue(ANazwa);
}

void PiszLiczbe(TRegistry& ARejestr, const AnsiString& ANazwa, int AWartosc) {
    // Deleting first lets a value stored under another type be replaced by an integer.
    UsunWartosc(ARejestr, ANazwa);
    ARejestr.WriteInteger(ANazwa, AWartosc);
}

// Size and maximised state are stored and restored for resizable windows alone.
bool Rozmiarowy(const TCustomForm* AForm) { return AForm->BorderStyle() == bsSizeable; }

// An option form never waits for its own tab order: the form's list, with
// the controls of its embedded forms.
std::vector<TWinControl*> ListaTab(const TWinControl* AForm) {
    std::vector<TWinControl*> lista;
    AForm->GetTabOrderList(lista);
    return lista;
}

}  // namespace

TFmKLVPrintBase::TFmKLVPrintBase(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("FmKLVPrintBase");
    SetScaled(false);
    TFont* font = Font();
    font->SetName("Arial");
    // A negative height gives the character height in pixels, without the internal leading.
    font->SetHeight(-13);
}

namespace {

// Sets a flag for the span of a layout change and clears it on every path.
class TZmianaUkladu {
public:
    // The old value is kept, so spans can nest: an inner span ends with the flag still raised, and
    // the outermost puts back the value from before.
    explicit TZmianaUkladu(bool& AFlaga) : FFlaga(AFlaga), FPoprzednia(AFlaga) { FFlaga = true; }
    ~TZmianaUkladu() { FFlaga = FPoprzednia; }
    TZmianaUkladu(const TZmianaUkladu&) = delete;
    TZmianaUkladu& operator=(const TZmianaUkladu&) = delete;

private:
    bool& FFlaga;
    bool FPoprzednia;
};

// Alignment suspended for a span, resumed on every path.
class TBezWyrownania {
public:
    // Each suspension needs its own EnableAlign, which the destructor guarantees even when scaling
    // throws.
    explicit TBezWyrownania(TWinControl* AOkno) : FOkno(AOkno) { FOkno->DisableAlign(); }
    ~TBezWyrownania() { FOkno->EnableAlign(); }
    TBezWyrownania(const TBezWyrownania&) = delete;
    TBezWyrownania& operator=(const TBezWyrownania&) = delete;

private:
    TWinControl* FOkno;
};

}  // namespace

void TFmKLVPrintBase::AfterConstruction() {
    if (!FPrzeskalowany) {
        // Scaling must happen once, since a second pass would multiply again: at 5/4 a width of
        // 100 would go to 125 and then to about 156.
        FPrzeskalowany = true;
        Skaluj();
    }
    // From here on changes of the controls are processed and no longer ignored.
    FZajety = FAkceptowanie = false;
    ZastosujWyglad();
}

void TFmKLVPrintBase::Skaluj() {
    int mnoznik = 0, dzielnik = 0;
    if (!TKLVBazaDanych::CzySkalowanieOkien(mnoznik, dzielnik) || !CzySkalowac()) return;
    TBezWyrownania bezWyrownania(this);
    // The returned labels must reach the matching call after ChangeScale, which undoes what is
    // switched off here.
    const std::vector<TLabel*> labelki = TKLVBazaDanych::WylaczAutoSizeLabelkomRownanymDoPrawej(this);
    // Declared after bezWyrownania and so released before it: when alignment resumes, WMSizePrint
    // refreshes the controls again unless an outer span still holds the flag.
    TZmianaUkladu zmiana(FZmianaUkladu);
    ChangeScale(mnoznik, dzielnik);
    TKLVBazaDanych::WlaczAutoSizeLabelkomRownanymDoPrawej(labelki);
}

void TFmKLVPrintBase::ZastosujWyglad() {
    TZmianaUkladu zmiana(FZmianaUkladu);
    TKLVBazaDanych::ZastosujNowyWygladKontrolek(this, 1);
}

void TFmKLVPrintBase::SetParent(TWinControl* AParent) {
    // Compared before the base call, after which Parent() would already equal AParent. Removing
    // the form or setting the same parent again does not reapply the look.
    const bool nowy = AParent != nullptr && AParent != Parent();
    TForm::SetParent(AParent);
    if (nowy) ZastosujWyglad();
}

void TFmKLVPrintBase::WMSizePrint(TMessage& AWiadomosc) {
    TForm::Dispatch(AWiadomosc);
    // Size messages caused by our own scaling or restyling are passed on to the base class but
    // start no refresh.
    if (!FZmianaUkladu) TKLVBazaDanych::OdswiezKontrolkiPoResize(this);
}

TFmKLVPrintBase* TFmKLVPrintBase::FormularzZewnetrzny() const {
    // Other containers on the way up are skipped; null means that this is the outermost print
    // form.
    for (TWinControl* p = Parent(); p != nullptr; p = p->Parent())
        if (auto* form = dynamic_cast<TFmKLVPrintBase*>(p)) return form;
    return nullptr;
}

TFmKLVPrintBase* TFmKLVPrintBase::FormularzKontrolki(TWinControl* AKontrolka) const {
    // The last form met on the way up wins, which is the one nearest to this form. For a control
    // in B, with B inside A inside this, the result is A, and A then forwards to B. A control
    // lying directly on this form gives null.
    TFmKLVPrintBase* ostatni = nullptr;
    for (TWinControl* c = AKontrolka; c != nullptr && c != this; c = c->Parent())
        if (auto* form = dynamic_cast<TFmKLVPrintBase*>(c)) ostatni = form;
    return ostatni;
}

std::vector<TFmKLVPrintBase*> TFmKLVPrintBase::FormularzeWewnetrzne() const {
    std::vector<TFmKLVPrintBase*> wynik;
    for (TWinControl* c : ListaTab(this))
        if (auto* form = dynamic_cast<TFmKLVPrintBase*>(c))
            if (form->Visible() && form->FormularzZewnetrzny() == this) wynik.push_back(form);
    return wynik;
}

void TFmKLVPrintBase::OdswiezStan() {
    // Climbs to the outermost print form.
    if (TFmKLVPrintBase* zewnetrzny = FormularzZewnetrzny()) zewnetrzny->OdswiezStan();
}

void TFmKLVPrintBase::PodajTekstEdytora(AnsiString& ATekst, TMEditor* AEdytor, bool AWyswietlany) {
    // For a control lying directly on this form nothing is called and ATekst stays as it was.
    if (TFmKLVPrintBase* form = FormularzKontrolki(AEdytor)) form->PodajTekstEdytora(ATekst, AEdytor, AWyswietlany);
}

void TFmKLVPrintBase::AkceptujKontrolke(TWinControl* AKontrolka) {
    if (TFmKLVPrintBase* form = FormularzKontrolki(AKontrolka)) form->AkceptujKontrolke(AKontrolka);
}

void TFmKLVPrintBase::ObsluzEnter(TWinControl* AKontrolka, bool& APrzejdzDalej, bool ACtrl) {
    // Without an embedded form APrzejdzDalej keeps the caller's value, so plain Enter moves on and
    // Ctrl+Enter stays.
    if (TFmKLVPrintBase* form = FormularzKontrolki(AKontrolka)) form->ObsluzEnter(AKontrolka, APrzejdzDalej, ACtrl);
}

void TFmKLVPrintBase::OdswiezKontrolke(TWinControl* AKontrolka) {
    if (TFmKLVPrintBase* form = FormularzKontrolki(AKontrolka)) form->OdswiezKontrolke(AKontrolka);
}

void TFmKLVPrintBase::UstawPasekStatusu(TMStatusButtonBar* APasek) {
    // Every visible embedded form may set up the bar, whereas ObsluzPrzycisk stops at the first
    // form that takes the button.
    for (TFmKLVPrintBase* form : FormularzeWewnetrzne()) form->UstawPasekStatusu(APasek);
}

bool TFmKLVPrintBase::ObsluzPrzycisk(TMStatusButton* APrzycisk, bool APrzyciski, bool AWykonaj) {
    for (TFmKLVPrintBase* form : FormularzeWewnetrzne())
        if (form->ObsluzPrzycisk(APrzycisk, APrzyciski, AWykonaj)) return true;
    return false;
}

void TFmKLVPrintBase::AkceptujWszystko() {
    if (TFmKLVPrintBase* zewnetrzny = FormularzZewnetrzny()) {
        zewnetrzny->AkceptujWszystko();
        return;
    }
    // The earlier values are restored on both ways out, so this can be called while a control is
    // already being processed.
    const bool bylZajety = FZajety, bylAkceptowanie = FAkceptowanie;
    FZajety = FAkceptowanie = true;
    TWinControl* biezaca = nullptr;
    try {
        for (TWinControl* c : ListaTab(this)) {
            biezaca = c;
            if (auto* siatka = dynamic_cast<TMCustomGrid*>(c)) {
                // Closing the cell editor may hand in its text through MEditorAcceptText, which
                // ignores calls while FZajety is set; the flag is therefore lowered for this one
                // step.
                FZajety = false;
                siatka->HideEditorNoMove();
                FZajety = true;
                auto* edytor = dynamic_cast<TMEditor*>(c);
                // A grid that is also an editor has its edit text fetched, written back and
                // accepted; disabled or read-only ones are passed over.
                if (edytor != nullptr && edytor->Enabled() && !edytor->ReadOnly()) {
                    AnsiString tekst;
                    PodajTekstEdytora(tekst, edytor, false);
                    edytor->SetText(tekst);
                    AkceptujKontrolke(c);
                }
            } else {
                AkceptujKontrolke(c);
            }
        }
    } catch (...) {
        // The flags go back before the focus moves to the control that failed, and the exception
        // still reaches the caller. Controls accepted before it stay accepted.
        FZajety = bylZajety;
        FAkceptowanie = bylAkceptowanie;
        if (biezaca != nullptr) UstawFokus(biezaca);
        throw;
    }
    FZajety = bylZajety;
    FAkceptowanie = bylAkceptowanie;
}

void TFmKLVPrintBase::OdswiezWszystko() {
    if (TFmKLVPrintBase* zewnetrzny = FormularzZewnetrzny()) {
        zewnetrzny->OdswiezWszystko();
        return;
    }
    // Refreshing writes into the controls, and the flag keeps those writes from being taken for
    // the user's edits.
    const bool bylZajety = std::exchange(FZajety, true);
    try {
        for (TWinControl* c : ListaTab(this)) OdswiezKontrolke(c);
        OdswiezStan();
    } catch (...) {
        FZajety = bylZajety;
        throw;
    }
    FZajety = bylZajety;
}

void TFmKLVPrintBase::ZmianaKontrolki(TObject* ASender) {
    auto* kontrolka = dynamic_cast<TWinControl*>(ASender);
    // Breaks the loop in which a refresh changes a control and its change event would accept it
    // again.
    if (FZajety || kontrolka == nullptr) return;
    FZajety = true;
    try {
        if (auto* edycja = dynamic_cast<TEdit*>(kontrolka))
            if (edycja != AktywnaKontrolka() && edycja->Enabled() &&
                (edycja->SelStart() > 0 || edycja->SelLength() > 0)) {
                // An edit that is not active loses its selection and gets its caret back at the
                // start; the active one is left alone so as not to disturb typing.
                edycja->SetSelStart(0);
                edycja->SetSelLength(0);
            }
        // Grids are not accepted here; editor text comes in through MEditorAcceptText. They are
        // still refreshed below.
        if (dynamic_cast<TMCustomGrid*>(kontrolka) == nullptr) AkceptujKontrolke(kontrolka);
    } catch (...) {
        // After a refused value the control is refreshed and focused while FZajety is still set,
        // so none of this counts as a new edit. The exception then goes on to the caller.
        OdswiezKontrolke(kontrolka);
        OdswiezStan();
        UstawFokus(kontrolka);
        FZajety = false;
        throw;
    }
    OdswiezKontrolke(kontrolka);
    OdswiezStan();
    FZajety = false;
}

void TFmKLVPrintBase::MEditorGetEditText(TObject* ASender, AnsiString& ATekst) {
    // Asks for the text to edit; MEditorGetText differs just in passing true, for the text to
    // display.
    if (auto* edytor = dynamic_cast<TMEditor*>(ASender)) PodajTekstEdytora(ATekst, edytor, false);
}

void TFmKLVPrintBase::MEditorGetText(TObject* ASender, AnsiString& ATekst) {
    if (auto* edytor = dynamic_cast<TMEditor*>(ASender)) PodajTekstEdytora(ATekst, edytor, true);
}

void TFmKLVPrintBase::MEditorAcceptText(TObject* ASender, const AnsiString& ATekst) {
    auto* edytor = dynamic_cast<TMEditor*>(ASender);
    if (FZajety || edytor == nullptr) return;
    FZajety = true;
    try {
        // The editor gets the new text first, so that AkceptujKontrolke finds it there.
        edytor->SetText(ATekst);
        AkceptujKontrolke(edytor);
    } catch (...) {
        OdswiezKontrolke(edytor);
        OdswiezStan();
        UstawFokus(edytor);
        FZajety = false;
        throw;
    }
    OdswiezKontrolke(edytor);
    OdswiezStan();
    FZajety = false;
}

void TFmKLVPrintBase::UstawFokus(TWinControl* AKontrolka) {
    if (AKontrolka == nullptr) return;
    // Every tab page around the control is brought to the front, from the inside out. A hidden tab
    // or a page without its page control ends the attempt, as the control could not be shown.
    for (TWinControl* c = AKontrolka->Parent(); c != nullptr; c = c->Parent()) {
        auto* zakladka = dynamic_cast<TTabSheet*>(c);
        if (zakladka == nullptr) continue;
        if (!zakladka->TabVisible() || zakladka->PageControl() == nullptr) return;
        zakladka->PageControl()->SetActivePage(zakladka);
    }
    // Tested after the pages were switched, since a control on a page at the back cannot take the
    // focus.
    if (!AKontrolka->CanFocus()) return;
    // The nearest form around the control receives it, which may be an embedded one; this form is
    // the fallback.
    TCustomForm* form = this;
    for (TWinControl* p = AKontrolka->Parent(); p != nullptr; p = p->Parent())
        if (auto* f = dynamic_cast<TCustomForm*>(p)) {
            form = f;
            break;
        }
    form->SetActiveControl(AKontrolka);
}

TWinControl* TFmKLVPrintBase::AktywnaKontrolka() const {
    // An embedded form asks the nearest form around it, of whatever kind, and a free-standing one
    // asks itself.
    for (TWinControl* p = Parent(); p != nullptr; p = p->Parent())
        if (auto* form = dynamic_cast<TCustomForm*>(p)) return form->ActiveControl();
    return ActiveControl();
}

void TFmKLVPrintBase::CMDialogKey(TMessage& AWiadomosc) {
    // The key sits in the low word and Ctrl in bit 17: 0x20009 is key 9, Tab, with Ctrl held.
    const int klawisz = static_cast<int>(AWiadomosc.WParam & 0xFFFF);
    const bool ctrl = (AWiadomosc.WParam >> 17) & 1;
    const bool alt = AWiadomosc.LParam & KF_ALTDOWN_BIT;
    if (alt) {
        TForm::CMDialogKey(AWiadomosc);
        return;
    }
    const bool menu = dynamic_cast<TKLVMenu*>(AktywnaKontrolka()) != nullptr;
    switch (klawisz) {
        case VK_TAB:
            if (ctrl) {
                // Ctrl+Tab is marked as handled and does nothing.
                AWiadomosc.Result = 1;
                return;
            }
            // While a menu is active, Tab and the left and right arrows go to the child controls
            // and do not move the focus.
            if (menu) {
                Broadcast(AWiadomosc);
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
            if (menu) {
                Broadcast(AWiadomosc);
                return;
            }
            break;
        case VK_UP:
        case VK_DOWN:
            // The bar's hidden buttons take them, and decline them where the
            // active control keeps the arrows for itself.
            Broadcast(AWiadomosc);
            return;
        default:
            // Covers F2 to F10, as VK_F2 + 8 is F10. They count as handled even when no child
            // control takes them; F1, F11 and F12 go to the base class.
            if (klawisz >= VK_F2 && klawisz <= VK_F2 + 8) {
                Broadcast(AWiadomosc);
                AWiadomosc.Result = 1;
                return;
            }
    }
    TForm::CMDialogKey(AWiadomosc);
}

bool TFmKLVPrintBase::WczytajUstawieniaOkna(const AnsiString& AKlucz, std::vector<int>* AParametry) {
    const int ekranW = Screen->Width(), ekranH = Screen->Height();
    int w = Width(), h = Height();
    if (Rozmiarowy(this)) {
        w = std::clamp(w, 0, ekranW);
        h = std::clamp(h, 0, ekranH);
    }
    // Centred unless a position is stored: a window 800 wide on a screen of 1920 starts at 560.
    int x = (ekranW - w) / 2, y = (ekranH - h) / 2;
    bool zmaksymalizowane = false, wynik = false;
    TRegistry rejestr;
    if (rejestr.OpenKeyReadOnly(KluczOkna(AKlucz))) {
        if (AParametry != nullptr) {
            // Cleared only once the key has opened; without a key the caller's list keeps its
            // defaults.
            AParametry->clear();
            int wartosc = 0;
            // Reads Param1, Param2 and so on up to the first gap, which marks the end of the list.
            for (int i = 1; CzytajLiczbe(rejestr, "Param" + IntToStr(i), wartosc); ++i) AParametry->push_back(wartosc);
        }
        int wartosc = 0;
        if (CzytajLiczbe(rejestr, "Maximized", wartosc)) zmaksymalizowane = wartosc != 0;
        // True says that the key exists, even if it holds no position.
        wynik = true;
        int lewy = 0, gorny = 0;
        // A position counts only with both halves, and a stored size only together with a
        // position.
        if (CzytajLiczbe(rejestr, "Left", lewy) && CzytajLiczbe(rejestr, "Top", gorny)) {
            int sw = 0, sh = 0;
            if (Rozmiarowy(this) && CzytajLiczbe(rejestr, "Width", sw) && CzytajLiczbe(rejestr, "Height", sh)) {
                w = std::clamp(sw, 0, ekranW);
                h = std::clamp(sh, 0, ekranH);
            }
            // Keeps the whole window on the screen: a stored 1500 with width 800 on a screen of
            // 1920 becomes 1120. The max keeps the upper bound from falling below zero.
            x = std::clamp(lewy, 0, std::max(0, ekranW - w));
            y = std::clamp(gorny, 0, std::max(0, ekranH - h));
        }
    }
    // Any other position mode could move the window again when it is shown and override the bounds
    // set below.
    SetPosition(poDesigned);
    if (Rozmiarowy(this)) {
        // The bounds are set before the state, so a maximised window has a normal size to return
        // to.
        SetBounds(x, y, w, h);
        SetWindowState(zmaksymalizowane ? wsMaximized : wsNormal);
    } else {
        SetBounds(x, y, Width(), Height());
    }
    return wynik;
}

void TFmKLVPrintBase::ZapiszUstawieniaOkna(const AnsiString& AKlucz, const std::vector<int>* AParametry) {
    TRegistry rejestr;
    if (!rejestr.OpenKey(KluczOkna(AKlucz), true)) return;
    if (AParametry != nullptr) {
        for (size_t i = 0; i < AParametry->size(); ++i)
            PiszLiczbe(rejestr, "Param" + IntToStr(static_cast<int>(i + 1)), (*AParametry)[i]);
        // Removing the value behind the last one ends the list for the reader: two values saved
        // over five delete Param3, and reading stops there although Param4 and Param5 remain.
        UsunWartosc(rejestr, "Param" + IntToStr(static_cast<int>(AParametry->size() + 1)));
    }
    UsunWartosc(rejestr, "Maximized");
    if (Rozmiarowy(this)) rejestr.WriteInteger("Maximized", WindowState() == wsMaximized ? 1 : 0);
    // A maximised or minimised window leaves the stored position and size alone, so the last
    // normal placement survives.
    if (WindowState() == wsNormal) {
        PiszLiczbe(rejestr, "Left", Left());
        PiszLiczbe(rejestr, "Top", Top());
        // Removed for every window, so a form that is no longer resizable leaves no old size
        // behind.
        UsunWartosc(rejestr, "Width");
        UsunWartosc(rejestr, "Height");
        if (Rozmiarowy(this)) {
            rejestr.WriteInteger("Width", Width());
            rejestr.WriteInteger("Height", Height());
        }
    }
}

// --- TFmKLVPrintDlgBase -----------------------------------------------------

namespace {

struct TPrzyciskNawigacji {
    const char* Nazwa;
    const char* Tekst;
    int Klawisz;
    bool Ctrl;
};
// The order must match klucze in the constructor, which pairs the two by index. StatBarButtonClick
// tells the first four buttons apart by these names.
constexpr TPrzyciskNawigacji PrzyciskiNawigacji[] = {
    {"PrevCtrl", "Poprz. pole", VK_UP, false},
    {"NextCtrl", "Nast. pole", VK_DOWN, false},
    {"Enter", "Zatw. pole", VK_RETURN, false},
    {"CtrlEnter", "Zatw. pole", VK_RETURN, true},
};

}  // namespace

TFmKLVPrintDlgBase::TFmKLVPrintDlgBase(TComponent* AOwner) : TFmKLVPrintBase(AOwner) {
    SetCaption("FmKLVPrintDlgBase");
    StatBar = new TMStatusButtonBar(this);
    StatBar->SetParent(this);
    StatBar->SetAlign(alBottom);
    StatBar->SetColor(clWindow);
    StatBar->Font()->SetName("Arial");
    StatBar->Font()->SetHeight(-13);
    StatBar->Font()->SetColor(clSystemColor | 26);  // the hot-light colour
    StatBar->SetHelpShortCut(VK_F1);
    for (const TPrzyciskNawigacji& p : PrzyciskiNawigacji) {
        TMStatusButton* przycisk = StatBar->Buttons()->Add();
        przycisk->SetName(p.Nazwa);
        przycisk->SetText(Ansi(p.Tekst));
        przycisk->SetShortCut(ShortCut(p.Klawisz, p.Ctrl ? TShiftState{ssCtrl} : TShiftState{}));
        // The buttons start hidden and serve for their shortcuts; embedded forms can change them
        // through UstawPasekStatusu.
        przycisk->SetVisible(false);
    }
    StatBar->OnButtonClick = [this](TMStatusButtonBar* s, TMStatusButton* b, bool& h) { StatBarButtonClick(s, b, h); };
    const char* klucze[] = {"StatBarButtons1Text_00001", "StatBarButtons1Text_00002", "StatBarButtons1Text_00003",
                            "StatBarButtons1Text_00004"};
    for (size_t i = 0; i < 4; ++i)
        if (TMStatusButton* przycisk = StatBar->FindButton(PrzyciskiNawigacji[i].Nazwa))
            przycisk->SetText(UnicodeToAnsi(
                TMLgTools::GetString("KlvPrint_FKLVPRDG", klucze[i], 0, AnsiToUnicode(przycisk->Text()))));
    // Each move of the focus rebuilds the bar, so it fits the control that is now active.
    OnActiveControlChange = [this](TObject*) { OdswiezStan(); };
}

bool TFmKLVPrintDlgBase::ZamknijPrzyWylogowaniu() {
    // Ends the modal loop as a cancel, so the code that opened the dialog sees an ordinary
    // refusal.
    SetModalResult(mrCancel);
    return true;
}

bool TFmKLVPrintDlgBase::CzyMoznaPokazac() { return !TDmKLVDBGraphEnvResources::AutoLogoutInProgress(); }

void TFmKLVPrintDlgBase::OdswiezStan() {
    TFmKLVPrintBase::OdswiezStan();
    // The bar does not exist until the constructor has made it.
    if (StatBar == nullptr) return;
    StatBar->Buttons()->BeginUpdate();
    for (const TPrzyciskNawigacji& p : PrzyciskiNawigacji)
        if (TMStatusButton* przycisk = StatBar->FindButton(p.Nazwa)) {
            // The navigation buttons go back to their starting state before the forms set them, so
            // nothing shown for the previous control lingers. Other buttons are left alone here.
            przycisk->SetEnabled(true);
            przycisk->SetVisible(false);
        }
    StatBar->Buttons()->EndUpdate();
    UstawPasekStatusu(StatBar);
}

int TFmKLVPrintDlgBase::ShowModal() {
    // If the window may not be shown, as during an auto-logout, the caller gets mrCancel without a
    // window having appeared.
    if (!TDmKLVDBGraphEnvResources::WaitForAppRestoreBeforeShowingModalForm([this] { return CzyMoznaPokazac(); }))
        return mrCancel;
    if (CzyZglaszacOknoModalne()) {
        TKLVOknoModalne okno;
        okno.CzyMoznaZamknac = [this] { return CzyMoznaZamknac(); };
        // The permission is asked again at the moment of closing, since it may have changed since
        // the last question.
        okno.Zamknij = [this] { return CzyMoznaZamknac() && ZamknijPrzyWylogowaniu(); };
        okno.Stan = [this](bool& AAktywny, bool& ANaWierzchu) {
            AAktywny = Screen->ActiveForm() == this;
            ANaWierzchu = Active();
        };
        okno.NaWierzch = [this] {
            if (Screen->ActiveForm() == this && Visible() && Enabled()) SetFocus();
        };
        TDmKLVDBGraphEnvResources::OnModalFormShow(this, okno);
    }
    int wynik = mrCancel;
    try {
        wynik = TForm::ShowModal();
    } catch (...) {
        // The callbacks above hold this form's address, so the form has to be signed off on the
        // exception path too.
        TDmKLVDBGraphEnvResources::OnModalFormHide(this);
        throw;
    }
    TDmKLVDBGraphEnvResources::OnModalFormHide(this);
    return wynik;
}

bool TFmKLVPrintDlgBase::CloseQuery() {
    // During an auto-logout the usual closing question is skipped, provided the form allows
    // closing.
    if (CzyMoznaZamknac() && TDmKLVDBGraphEnvResources::AutoLogoutInProgress()) return true;
    return TFmKLVPrintBase::CloseQuery();
}

void TFmKLVPrintDlgBase::StatBarButtonClick(TMStatusButtonBar*, TMStatusButton* APrzycisk, bool& AObsluzony) {
    // These say what the active control leaves to the bar: the arrows, Enter, and the two
    // permissions handed to ObsluzPrzycisk.
    bool nawigacja = true, enter = true, przyciski = true, wykonaj = true;
    TWinControl* aktywna = AktywnaKontrolka();
    auto* siatka = dynamic_cast<TMCustomGrid*>(aktywna);
    auto* lista = dynamic_cast<TCustomComboBox*>(aktywna);
    if ((lista != nullptr && lista->DroppedDown()) || (siatka != nullptr && siatka->GetExtendedEdition()) ||
        dynamic_cast<TKLVMenu*>(aktywna) != nullptr) {
        // An open list, a grid in extended editing and a menu need the keys themselves, so
        // navigation and Enter are refused.
        nawigacja = enter = przyciski = wykonaj = false;
    } else if (siatka != nullptr) {
        const int wiersze = siatka->RowCount() - siatka->FixedRows();
        // The arrows leave a grid only at its edge. With 6 rows, 1 of them fixed, Up leaves from
        // row 1 and Down from row 5; in between the grid moves its own row. A grid without data
        // rows is left at once.
        nawigacja = wiersze <= 0 || (APrzycisk->HasName("PrevCtrl") && siatka->Row() <= siatka->FixedRows()) ||
                    (APrzycisk->HasName("NextCtrl") && siatka->Row() >= siatka->RowCount() - 1);
    } else if (dynamic_cast<TMPrintTextPreview*>(aktywna) != nullptr) {
        // The text preview scrolls on the arrows.
        nawigacja = false;
    } else if (dynamic_cast<TMemo*>(aktywna) != nullptr) {
        // A memo keeps the arrows and Enter for its own lines.
        nawigacja = enter = false;
    }

    const bool poprzednia = APrzycisk->HasName("PrevCtrl");
    if (poprzednia || APrzycisk->HasName("NextCtrl")) {
        // AObsluzony is not set here, which leaves the arrow to the active control.
        if (!nawigacja) return;
        if (siatka != nullptr) siatka->HideEditorNoMove();
        SelectNext(aktywna, !poprzednia, true);
        AObsluzony = true;
        return;
    }
    const bool ctrl = APrzycisk->HasName("CtrlEnter");
    if (ctrl || APrzycisk->HasName("Enter")) {
        if (!enter) return;
        AObsluzony = true;
        // Enter moves on and Ctrl+Enter stays, unless ObsluzEnter changes the value it is given.
        bool dalej = !ctrl;
        ObsluzEnter(aktywna != nullptr ? aktywna : this, dalej, ctrl);
        if (dalej) {
            // The active control is fetched again, as ObsluzEnter may have moved the focus.
            if (auto* s = dynamic_cast<TMCustomGrid*>(AktywnaKontrolka())) s->HideEditorNoMove();
            SelectNext(AktywnaKontrolka(), true, true);
        }
        return;
    }
    // Any other button is offered to the embedded forms, and counts as handled if one of them
    // takes it.
    AObsluzony = ObsluzPrzycisk(APrzycisk, przyciski, wykonaj);
}
