/*
 * Shows a modal window in which the user marks any number of a list's rows, and hands the marked
 * ids back as a set. The rows are copied out of the list module once, so filtering and marking
 * work on the window's own copy. The grid holds no data: it asks for texts and marks through
 * callbacks, which turn a shown row number into an index in that copy. Marks sit on the copied
 * rows, not on the grid's, so a change of filter leaves them alone. The window must be filled
 * before it is shown, and the caller's set changes only after OK.
 */
#include "outside/business/window/TFmKLVWyborElementow.h"

#include "library/controls/TMHeader.h"
#include "library/controls/TMTextGrid.h"
#include "library/foundation/TBrlList.h"
#include "outside/business/TDmKLVListaElementow.h"
#include "platform/SysUtils.h"
#include "platform/windows/StdCtrls.h"
#include "platform/windows/StdEdits.h"

namespace {

// These numbers must follow the order in which the constructor adds the header's sections.
constexpr int KolumnaZnaku = 0, KolumnaNazwy = 1;

// Lower case of the code page's letters, Polish ones included, so that a
// filter of "mąka" finds "MĄKA".
AnsiString Male(const AnsiString& ATekst) { return AnsiLowerCase(ATekst); }

// The form owns the button. A modal result set on it ends ShowModal with that value, so neither
// button needs a click handler.
TButton* Przycisk(TForm* AOkno, const AnsiString& ANapis, int ALewy, int AGora, int AWynik) {
    auto* b = new TButton(AOkno);
    b->SetParent(AOkno);
    b->SetBounds(ALewy, AGora, 81, 27);
    b->SetCaption(ANapis);
    b->SetTabStop(true);
    b->SetModalResult(AWynik);
    b->SetAnchors(TAnchors{akRight, akBottom});
    if (AWynik == mrOk) b->SetDefault(true);
    else b->SetCancel(true);
    return b;
}

}  // namespace

TFmKLVWyborElementow::TFmKLVWyborElementow(TComponent* AOwner) : TForm(AOwner) {
    SetCaption(Ansi("Wybór z listy"));
    SetPosition(poScreenCenter);
    SetClientWidth(520);
    SetClientHeight(420);
    LblFiltr = new TLabel(this);
    LblFiltr->SetParent(this);
    LblFiltr->SetBounds(8, 12, 50, 17);
    LblFiltr->SetCaption("Filtr:");
    EdFiltr = new TEdit(this);
    EdFiltr->SetParent(this);
    EdFiltr->SetBounds(60, 8, 452, 24);
    EdFiltr->SetAnchors(TAnchors{akLeft, akTop, akRight});
    EdFiltr->SetTabStop(true);
    EdFiltr->SetTabOrder(0);
    // The handler reaches the grid, which is created further down, so the filter's text must not
    // change before then.
    EdFiltr->OnChange = [this](TObject*) { Filtruj(EdFiltr->Text()); };
    LblFiltr->SetFocusControl(EdFiltr);

    HdWiersze = new TMHeader(this);
    HdWiersze->SetParent(this);
    // A header comes aligned to the top of its parent; this one lies between
    // the filter and the grid, where its bounds put it.
    HdWiersze->SetAlign(alNone);
    HdWiersze->SetBounds(8, 40, 504, 22);
    HdWiersze->SetAnchors(TAnchors{akLeft, akTop, akRight});
    const struct {
        const char* Nazwa;
        const char* Tytul;
        int Szerokosc;
    } sekcje[] = {{"Wybor", "Wybór", 60}, {"Nazwa", "Nazwa", 400}};
    // The last section fills what the grid leaves it, so the names' own
    // size is only their least: small enough for the grid's width less its
    // vertical bar, so that no horizontal one comes.
    for (const auto& d : sekcje) {
        TMSection* s = HdWiersze->Sections()->Add();
        s->SetName(d.Nazwa);
        s->SetTitle(Ansi(d.Tytul));
        s->SetSize(d.Szerokosc);
        s->SetAllowClick(false);
    }
    GrWiersze = new TMTextGrid(this);
    GrWiersze->SetParent(this);
    // The header is as high as its font needs; the grid starts at its foot.
    const int podNaglowkiem = HdWiersze->Top() + HdWiersze->Height();
    // The foot stays at 372 whatever the header's height, 12 above the buttons: a header ending at
    // 62 gives a grid 310 high.
    GrWiersze->SetBounds(8, podNaglowkiem, 504, 372 - podNaglowkiem);
    GrWiersze->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    GrWiersze->SetStyle(mgsRowSelect);
    GrWiersze->SetHeader(HdWiersze);
    GrWiersze->SetTabStop(true);
    GrWiersze->SetTabOrder(1);
    GrWiersze->OnGetText = [this](TMCustomGrid*, int c, int r, AnsiString& t) {
        if (c == KolumnaNazwy) t = NazwaWidocznego(r);
    };
    GrWiersze->OnGetEditStyle = [](TMCustomGrid*, int c, int, TMEditStyle& s, bool& a) {
        if (c == KolumnaZnaku) s = mesLeftCheck;
        a = false;
    };
    GrWiersze->OnGetCheckState = [this](TMCustomGrid*, int c, int r, bool& zaznaczony, bool& dostepny) {
        if (c != KolumnaZnaku) return;
        zaznaczony = CzyZaznaczony(r);
        dostepny = true;
    };
    GrWiersze->OnCellClick = [this](TMCustomGrid*, int c, int r, int, int, TMouseButton b, TShiftState) {
        if (c == KolumnaZnaku && b == mbLeft) Przelacz(r);
    };
    GrWiersze->OnKeyDown = [this](TObject*, int& k, TShiftState s) {
        // Space with Shift, Ctrl or Alt is left to the grid; a plain one is zeroed below so that
        // it counts as handled.
        if (k != VK_SPACE || !s.Empty()) return;
        Przelacz(GrWiersze->GetSelRow());
        k = 0;
    };
    BtnOK = Przycisk(this, "OK", 342, 384, mrOk);
    BtnAnuluj = Przycisk(this, "Anuluj", 431, 384, mrCancel);
    SetActiveControl(EdFiltr);
}

void TFmKLVWyborElementow::Wypelnij(TDmKLVListaElementow& ALista, const TBrlSetOfIntegers& AWybrane) {
    FWiersze.clear();
    const int pozycja = ALista.GetPozycja();
    for (int i = 0; i < ALista.GetIlosc(); ++i) {
        // The id and name are read from the row the module stands on, so it has to be moved for
        // each one.
        ALista.SetPozycja(i);
        FWiersze.push_back({ALista.GetId(), Trim(ALista.GetOpis()), AWybrane.Contains(ALista.GetId())});
    }
    if (pozycja >= 0 && pozycja < ALista.GetIlosc()) ALista.SetPozycja(pozycja);
    // FWidoczne still holds indexes of the former rows until this call rebuilds it.
    Filtruj(EdFiltr->Text());
}

// With rows Mąka, Cukier, Mąka żytnia, the filter " MĄ " becomes "mą" and leaves indexes 0 and 2;
// shown row 1 is then FWiersze[2]. A blank filter shows every row.
void TFmKLVWyborElementow::Filtruj(const AnsiString& AFiltr) {
    const AnsiString filtr = Male(Trim(AFiltr));
    FWidoczne.clear();
    for (size_t i = 0; i < FWiersze.size(); ++i)
        if (filtr.empty() || Male(FWiersze[i].Nazwa).find(filtr) != AnsiString::npos) FWidoczne.push_back(i);
    GrWiersze->SetRows(static_cast<int>(FWidoczne.size()));
    if (!FWidoczne.empty()) GrWiersze->SetSelRow(0);
    // The row count can stay the same while other rows stand behind it, so a repaint is asked for
    // in any case.
    GrWiersze->Invalidate();
}

void TFmKLVWyborElementow::Przelacz(int ARow) {
    if (ARow < 0 || ARow >= IloscWidocznych()) return;
    TWiersz& w = FWiersze[FWidoczne[static_cast<size_t>(ARow)]];
    w.Zaznaczony = !w.Zaznaczony;
    GrWiersze->Invalidate();
}

std::vector<int> TFmKLVWyborElementow::Wybrane() const {
    std::vector<int> wybrane;
    // Goes over all rows, so marked ones the filter hides are returned too.
    for (const TWiersz& w : FWiersze)
        if (w.Zaznaczony) wybrane.push_back(w.Id);
    return wybrane;
}

AnsiString TFmKLVWyborElementow::NazwaWidocznego(int ARow) const {
    if (ARow < 0 || ARow >= IloscWidocznych()) return AnsiString();
    return FWiersze[FWidoczne[static_cast<size_t>(ARow)]].Nazwa;
}

int TFmKLVWyborElementow::IdWidocznego(int ARow) const {
    // A row number outside the shown rows gives -1.
    if (ARow < 0 || ARow >= IloscWidocznych()) return -1;
    return FWiersze[FWidoczne[static_cast<size_t>(ARow)]].Id;
}

bool TFmKLVWyborElementow::CzyZaznaczony(int ARow) const {
    return ARow >= 0 && ARow < IloscWidocznych() && FWiersze[FWidoczne[static_cast<size_t>(ARow)]].Zaznaczony;
}

bool TFmKLVWyborElementow::Pokaz(TDmKLVListaElementow& ALista, TBrlSetOfIntegers& AWybrane) {
    TFmKLVWyborElementow okno(nullptr);
    okno.Wypelnij(ALista, AWybrane);
    if (okno.ShowModal() != mrOk) return false;
    // The set is replaced, not added to: an id it held that is not in the list is gone after OK.
    AWybrane.Clear();
    for (int id : okno.Wybrane()) AWybrane.Add(id);
    return true;
}

void ZainstalujOknoWyboruElementow() { TDmKLVListaElementow::OknoWyboru = &TFmKLVWyborElementow::Pokaz; }
