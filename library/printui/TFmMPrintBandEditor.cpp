/*
 * Runs a modal window that edits a print band: one grid lists the rows, columns, styles or fields,
 * another the properties of the chosen item, and a text and a graphic preview take turns below.
 * Choices of an item meet in SetCurrSelection, which finds the item's kind, tells the shown
 * preview and rebuilds both grids. FItemKind and the last item of each kind keep the choice when
 * the kind changes. Adding an item is bracketed by BeginUpdate and EndUpdate. A timer keeps the
 * selection, status bar and preview size current. ExecuteBandEditorWindow ties window and band
 * together and reads and writes the stored settings around the run.
 */
#include "library/printui/TFmMPrintBandEditor.h"

#include <QCursor>
#include <algorithm>
#include <memory>

#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMHeader.h"
#include "library/controls/TMTextGrid.h"
#include "library/foundation/EMException.h"
#include "library/foundation/TxTools.h"
#include "library/print/TMPrintDocument.h"
#include "library/print/TMPrintProject.h"
#include "library/print/TMPrinter.h"
#include "library/printui/TMPrintBandPreviews.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "platform/SysUtils.h"
#include "platform/windows/InplaceEdit.h"
#include "platform/windows/ScrollBox.h"
#include "platform/windows/Splitter.h"
#include "platform/windows/StatusPanels.h"
#include "platform/windows/StdCtrls.h"

namespace {

// Language 1 is English; with any other value the texts are Polish.
bool English() { return EMException::Language == 1; }
// The language is read at the call, so captions set in the constructor keep the language of that
// moment.
AnsiString Text(const char* polish, const char* english) { return English() ? Ansi(english) : Ansi(polish); }

// The form is the button's owner while the parent panel shows it, so the callers keep plain
// pointers and delete nothing.
TSpeedButton* MakeSpeedButton(TForm* form, TWinControl* parent, int left, int top, int width, int height) {
    auto* button = new TSpeedButton(form);
    button->SetParent(parent);
    button->SetBounds(left, top, width, height);
    return button;
}

TPanel* MakePanel(TComponent* owner, TWinControl* parent) {
    auto* panel = new TPanel(owner);
    panel->SetParent(parent);
    panel->SetBevelOuter(bvNone);
    return panel;
}

// "0" before the number once for each of: below 1000 (4 digits only),
// below 100, below 10.
AnsiString Padded(int n, int digits) {
    // Padded(7, 4) gives "0007" and Padded(7, 3) gives "007"; longer numbers stay whole. A minus
    // sign would end up behind the zeros (-1 gives "00-1"), which is why DescribePosition leaves
    // out coordinates below zero.
    AnsiString text = IntToStr(n);
    if (digits == 4 && n < 1000) text = "0" + text;
    if (n < 100) text = "0" + text;
    if (n < 10) text = "0" + text;
    return text;
}

// The number of a zoom-box entry, or `fallback` when it is none.
int EntryNumber(const AnsiString& entry, int fallback) { return StrToIntDef(Trim(entry), fallback); }

// Screen coordinates, like those DescribePosition expects from CursorPos, which takes precedence
// when it is set.
TPoint ToolkitCursorPos() {
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

// Item kinds.
constexpr int KindRows = 0, KindColumns = 1, KindStyles = 2, KindFields = 3;

}  // namespace

// --- the pages ------------------------------------------------------------------------

TBandEditorPages::TBandEditorPages(TComponent* owner) : TWinControl(owner) {
    FStrip = MakePanel(owner, this);
    FStrip->SetAlign(alTop);
    FStrip->SetHeight(24);
    // Index 0 is the text page and 1 the graphic one, as the form's constructor assigns them. The
    // tabs start at 2 and 132 and are 128 wide, which leaves two pixels between them.
    for (int i = 0; i < 2; ++i) {
        FTabs[i] = new TSpeedButton(owner);
        FTabs[i]->SetParent(FStrip);
        FTabs[i]->SetGroupIndex(1);
        FTabs[i]->SetBounds(2 + i * 130, 2, 128, 21);
        // A click passes notify as true, so OnChanging can still refuse the page.
        FTabs[i]->OnClick = [this, i](TObject*) { SetActivePageIndex(i, true); };
        FPages[i] = MakePanel(owner, this);
        FPages[i]->SetAlign(alClient);
    }
    // Both pages are made visible; the graphic one is the first shown, and
    // the text one must not lie behind it.
    Arrange();
}

// Switches pages in a fixed order: OnChanging runs while the old page is still active, then the
// index and the visible page change, then OnChange runs and sees the new one. An index other than
// 0 or 1 is ignored.
void TBandEditorPages::SetActivePageIndex(int index, bool notify) {
    if (index < 0 || index > 1) return;
    // Choosing the page already shown raises no events; the tab is just pressed again.
    if (index == FActive && FPages[index]->Visible()) {
        FTabs[index]->SetDown(true);
        return;
    }
    if (notify && OnChanging) {
        bool allow = true;
        OnChanging(this, allow);
        if (!allow) {
            // The click has already pressed the refused page's tab, so the old one is put down
            // again.
            FTabs[FActive]->SetDown(true);
            return;
        }
    }
    FActive = index;
    Arrange();
    if (notify && OnChange) OnChange(this);
}

// Lays the visible tabs out anew from the left: with tab 0 hidden, tab 1 moves from 132 to 2. The
// page itself is not touched, so a caller that hides the active tab has to choose another page, as
// ReadSettings does.
void TBandEditorPages::SetTabVisible(int index, bool visible) {
    FTabs[index]->SetVisible(visible);
    int left = 2;
    for (TSpeedButton* tab : FTabs)
        if (tab->Visible()) {
            tab->SetLeft(left);
            left += 130;
        }
}

void TBandEditorPages::Arrange() {
    for (int i = 0; i < 2; ++i) FPages[i]->SetVisible(i == FActive);
    FTabs[FActive]->SetDown(true);
}

// --- construction ---------------------------------------------------------------------

TFmMPrintBandEditor::TFmMPrintBandEditor(TComponent* owner, TMPrintBand* band, TObject* sender, TNotifyEvent onChange,
                                         TMPrintProject* project, bool graphicOnly)
    : TForm(owner), FBand(band), FSender(sender), FOnChange(std::move(onChange)), FProject(project) {
    SetCaption(Text("Edycja parametrów pasma", "Band editor"));
    SetScaled(false);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    Font()->SetStyle(TFontStyles{fsBold});
    SetClientWidth(584);
    SetClientHeight(411);
    Constraints()->SetMinWidth(600);
    Constraints()->SetMinHeight(450);
    // Its panels follow its size down to the smallest one: a screen too
    // small for it makes it smaller, so that its status bar stays at its foot.
    SetFitsBySize(true);
    // With the preview of keys the form gets Esc before the active control does, which FormKeyDown
    // relies on.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject* s, int& key, TShiftState shift) { FormKeyDown(s, key, shift); };

    StatusBar = new TStatusBar(this);
    StatusBar->SetParent(this);
    // The panels are addressed by number: 0 for the pointer's position, 1 to 3 for the selected
    // item, the space it needs and the whole band. A panel added in front would shift them all.
    StatusBar->AddPanel(85);
    for (int i = 0; i < 3; ++i) StatusBar->AddPanel(150, spaCenter);
    StatusBar->AddPanel(50);

    PanCtrls = MakePanel(this, this);
    PanCtrls->SetAlign(alTop);
    PanCtrls->SetHeight(185);

    struct TKindDesign {
        TSpeedButton** Button;
        const char* Polish;
        const char* English;
    };
    // The table holds the addresses of the members, so one loop makes the buttons and stores them.
    // They share group 1, so pressing one releases the others.
    const TKindDesign kinds[] = {{&SbRows, "&Wiersze", "&Rows"},
                                 {&SbColumns, "&Kolumny", "&Columns"},
                                 {&SbStyles, "&Style tekstu", "&Styles of text"},
                                 {&SbFields, "&Pola", "&Fields"}};
    int top = 4;
    for (const TKindDesign& k : kinds) {
        *k.Button = MakeSpeedButton(this, PanCtrls, 4, top, 113, 30);
        (*k.Button)->SetGroupIndex(1);
        (*k.Button)->SetCaption(Text(k.Polish, k.English));
        (*k.Button)->OnClick = [this](TObject* s) { SbItemKindClick(s); };
        top += 31;
    }
    SbFields->SetDown(true);
    CbCondensed = new TCheckBox(this);
    CbCondensed->SetParent(PanCtrls);
    CbCondensed->SetBounds(4, 130, 113, 17);
    CbCondensed->SetAnchors(TAnchors{akLeft, akBottom});
    CbCondensed->SetCaption(Text("Tryb &Condensed", "Condensed &mode"));
    CbCondensed->SetHint(Text("Własność pasma (tylko dla trybu tekstowego)", "A band property (for text mode only)"));
    CbCondensed->OnClick = [this](TObject* s) { CbCondensedClick(s); };
    CbZoom = new TKLVComboBox(this);
    CbZoom->SetParent(PanCtrls);
    CbZoom->SetBounds(64, 156, 53, 21);
    CbZoom->SetAnchors(TAnchors{akLeft, akBottom});
    CbZoom->SetHint(Text("Powiększenie podglądu projektu pasma", "Band preview zoom factor"));
    // These entries last until PgCtrlChange, run on show and on each page change, lets
    // PrepareZoomCombo put in the list of the active page.
    for (const char* z : {"12", "18", "25", "36", "50", "75", "100", "150", "200", "300", "400"})
        CbZoom->Items()->Add(z);
    CbZoom->OnExit = [this](TObject* s) { CbZoomExit(s); };
    CbZoom->OnCloseUp = [this](TObject* s) { CbZoomCloseUp(s); };
    LblZoom = new TLabel(this);
    LblZoom->SetParent(PanCtrls);
    LblZoom->SetBounds(4, 160, 58, 13);
    LblZoom->SetAnchors(TAnchors{akLeft, akBottom});
    LblZoom->SetCaption("&Zoom [%]:");
    LblZoom->SetFocusControl(CbZoom);

    PanItems = MakePanel(this, PanCtrls);
    PanItems->SetBevelOuter(bvLowered);
    PanItems->SetBounds(121, 4, 113, 169);
    PanItems->SetAnchors(TAnchors{akLeft, akTop, akBottom});
    HdItems = new TMHeader(this);
    HdItems->SetParent(PanItems);
    HdItems->SetAlign(alTop);
    HdItems->SetFloatingTitles(true);
    {
        TMSection* s = HdItems->Sections()->Add();
        s->SetName("Items");
        s->SetTitle(Text("Obiekty", "Objects"));
        s->SetTitleAlignment(maCenter);
        s->SetSize(50);
        s->SetAllowClick(false);
    }
    GrItems = new TMTextGrid(this);
    GrItems->SetParent(PanItems);
    GrItems->SetAlign(alClient);
    GrItems->SetHint(Text("Lista elementów", "List of collection items"));
    GrItems->SetThumbTracking(true);
    GrItems->SetHeader(HdItems);
    GrItems->SetTabStop(true);
    GrItems->OnEnter = [this](TObject* s) { GrEnter(s); };
    GrItems->OnSelectCell = [this](TObject* s) { GrItemsSelectCell(s); };
    GrItems->OnGetText = [this](TMCustomGrid* g, int c, int r, AnsiString& t) { GrItemsGetText(g, c, r, t); };

    struct TButtonDesign {
        TSpeedButton** Button;
        int Top;
        const char* Polish;
        const char* English;
    };
    const TButtonDesign buttons[] = {{&SbNew, 4, "Nowy obiekt", "New object"},
                                     {&SbDel, 46, "Usuń obiekt", "Remove object"},
                                     {&SbUp, 88, "Rysuj obiekt wcześniej", "Draw object sooner"},
                                     {&SbDown, 130, "Rysuj obiekt później", "Draw object later"}};
    for (const TButtonDesign& b : buttons) {
        *b.Button = MakeSpeedButton(this, PanCtrls, 238, b.Top, 41, 40);
        (*b.Button)->SetFlat(true);
        (*b.Button)->SetHint(Text(b.Polish, b.English));
    }
    SbNew->SetCaption("+");
    SbDel->SetCaption("-");
    SbUp->SetCaption("^");
    SbDown->SetCaption("v");
    SbNew->OnClick = [this](TObject* s) { SbNewClick(s); };
    SbDel->OnClick = [this](TObject* s) { SbDelClick(s); };
    SbUp->OnClick = [this](TObject* s) { SbUpClick(s); };
    SbDown->OnClick = [this](TObject* s) { SbDownClick(s); };

    PamProperties = MakePanel(this, PanCtrls);
    PamProperties->SetBevelOuter(bvLowered);
    PamProperties->SetBounds(283, 4, 252, 169);
    PamProperties->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    HdProperties = new TMHeader(this);
    HdProperties->SetParent(PamProperties);
    HdProperties->SetAlign(alTop);
    HdProperties->SetFloatingTitles(true);
    const struct {
        const char* Name;
        const char* Polish;
        const char* English;
        int Size;
    } sections[] = {{"Property", "Właściwość obiektu", "Property", 150}, {"Value", "Wartość", "Value", 50}};
    for (const auto& d : sections) {
        TMSection* s = HdProperties->Sections()->Add();
        s->SetName(d.Name);
        s->SetTitle(Text(d.Polish, d.English));
        s->SetTitleAlignment(maCenter);
        s->SetSize(d.Size);
        s->SetAllowClick(false);
    }
    GrProperties = new TMTextGrid(this);
    GrProperties->SetParent(PamProperties);
    GrProperties->SetAlign(alClient);
    GrProperties->SetHint(Text("Lista własności wybranego elementu", "Collection item properties"));
    GrProperties->SetMode(mgmPreferEdit);
    GrProperties->SetStyle(mgsRowSelect);
    GrProperties->SetThumbTracking(true);
    GrProperties->SetHeader(HdProperties);
    GrProperties->SetTabStop(true);
    GrProperties->OnEnter = [this](TObject* s) { GrEnter(s); };
    GrProperties->OnNavigation = [this](TMCustomGrid* g, TMGridNavigation nav, int& col, int& row, int& leftCol,
                                        int& topRow, bool& edMode, bool& handled) {
        GrPropertiesNavigation(g, nav, col, row, leftCol, topRow, edMode, handled);
    };
    GrProperties->OnAcceptText = [this](TMCustomGrid* g, int c, int r, const AnsiString& v, int i) {
        GrPropertiesAcceptText(g, c, r, v, i);
    };
    GrProperties->OnButtonClick = [this](TMCustomGrid* g, int c, int r, bool& d) {
        GrPropertiesButtonClick(g, c, r, d);
    };
    GrProperties->OnGetDropList = [this](TMCustomGrid* g, int c, int r, TStrings* s, int& n) {
        GrPropertiesGetDropList(g, c, r, s, n);
    };
    GrProperties->OnGetEditStyle = [this](TMCustomGrid* g, int c, int r, TMEditStyle& s, bool& a) {
        GrPropertiesGetEditStyle(g, c, r, s, a);
    };
    GrProperties->OnGetEditText = [this](TMCustomGrid* g, int c, int r, AnsiString& t) {
        GrPropertiesGetEditText(g, c, r, t);
    };
    GrProperties->OnGetText = [this](TMCustomGrid* g, int c, int r, AnsiString& t) { GrPropertiesGetText(g, c, r, t); };

    SbExit = MakeSpeedButton(this, PanCtrls, 539, 4, 41, 40);
    SbExit->SetAnchors(TAnchors{akTop, akRight});
    SbExit->SetFlat(true);
    SbExit->SetCaption("X");
    SbExit->SetHint(Text("Wyjście", "Exit band editor"));
    SbExit->OnClick = [this](TObject* s) { SbExitClick(s); };
    SbPrint = MakeSpeedButton(this, PanCtrls, 539, 46, 41, 40);
    SbPrint->SetAnchors(TAnchors{akTop, akRight});
    SbPrint->SetFlat(true);
    SbPrint->SetCaption("P");
    SbPrint->SetHint(Text("Wydruk testowy", "Test print"));
    SbPrint->OnClick = [this](TObject* s) { SbPrintClick(s); };

    Splitter = new TSplitter(this);
    Splitter->SetParent(this);
    Splitter->SetAlign(alTop);
    // The top of 185 is PanCtrls' height, so the splitter starts right beneath that panel; its
    // smallest size is the same 185.
    Splitter->SetBounds(0, 185, ClientWidth(), 12);
    Splitter->SetMinSize(185);
    Splitter->SetAutoSnap(false);
    Splitter->SetBeveled(true);

    PgCtrl = new TBandEditorPages(this);
    PgCtrl->SetParent(this);
    PgCtrl->SetAlign(alClient);
    PgCtrl->SetTabStop(false);
    // GetTextMode tests for page 0 and ReadSettings chooses pages by number, so the order of the
    // two must stay.
    TsText = PgCtrl->Page(0);
    TsGraph = PgCtrl->Page(1);
    PgCtrl->Tab(0)->SetCaption(Text("Projekt &Tekstowy", "&Text project"));
    PgCtrl->Tab(1)->SetCaption(Text("Projekt &Graficzny", "&Graphic project"));
    // The loop tells the boxes apart by the address of the member it fills. The fixed-pitch font
    // set here also reaches the text preview, which takes its parent's font until CbZoomExit gives
    // it one of its own.
    for (TScrollBox** box : {&SBText, &SBGraph}) {
        *box = new TScrollBox(this);
        (*box)->SetParent(box == &SBText ? TsText : TsGraph);
        (*box)->SetAlign(alClient);
        (*box)->SetParentFont(false);
        (*box)->Font()->SetName("Courier New");
        (*box)->Font()->SetHeight(-12);
        (*box)->Font()->SetPitch(fpFixed);
        (*box)->Font()->SetStyle(TFontStyles{});
    }
    PgCtrl->OnChanging = [this](TObject* s, bool& allow) { PgCtrlChanging(s, allow); };
    PgCtrl->OnChange = [this](TObject* s) { PgCtrlChange(s); };
    // Showing the window counts as a page change, which fills the zoom list and the property grid
    // for the starting page.
    OnShow = [this](TObject* s) { PgCtrlChange(s); };

    Timer = new TTimer(this);
    Timer->SetInterval(200);
    Timer->OnTimer = [this](TObject* s) { TimerTimer(s); };

    // The caption names the band as the project lists it.
    AnsiString name;
    // A name from the project goes before the band's own. When the project does not list the band
    // or gives it no name, the caption stays without one.
    if (FProject) {
        for (int i = 0; i < FProject->GetBandCount(); ++i)
            if (FProject->GetBands(i) == FBand) name = FProject->GetBandNames(i);
        if (!name.empty()) SetCaption(Caption() + " - " + name);
    } else if (FBand) {
        SetCaption(Caption() + " - " + FBand->Name());
    }

    // Both previews have to exist before the first change of selection below, since
    // SetCurrSelection hands the new item to one of them. The unique_ptrs own them.
    FTextPreview = std::make_unique<TMPrintBandTextPreview>(nullptr, this, SBText);
    FGraphPreview = std::make_unique<TMPrintBandGraphPreview>(nullptr, this, SBGraph);
    FGraphPreview->SetGraphicOnly(graphicOnly);
    FTextPreview->SetParentFont(true);

    CbZoom->SetTabStop(false);
    CbCondensed->SetTabStop(false);
    SetCondensedBox();

    // Starts from no selection and an empty property grid, then takes an item of the current kind.
    // The two rebuilds at the end are needed for a band without such an item: SetCurrSelection
    // then finds nothing changed and returns before it fills the grids.
    SetCurrSelection(nullptr);
    HidePropList(false);
    ReselectSomething();
    RecreateItemList();
    RecreatePropList();
    FGraphicOnly = graphicOnly;
    StartOnTheOpenCell();
}

TFmMPrintBandEditor::~TFmMPrintBandEditor() {
    // The timer's handler uses the selection and both previews, so it is stopped before they go.
    FCurrSelection = nullptr;
    Timer->SetEnabled(false);
    // A band that outlives the window must not call back into it.
    if (FBand && FBand->Editor() == this) FBand->SetEditor(nullptr);
    FGraphPreview.reset();
    FTextPreview.reset();
}

void TFmMPrintBandEditor::SetCondensedBox() {
    // The box's own click would write the value straight back.
    TNotifyEvent saved = std::move(CbCondensed->OnClick);
    CbCondensed->OnClick = nullptr;
    // If reading the band fails, the click handler is put back before the exception goes on;
    // otherwise the box would stay without effect.
    try {
        CbCondensed->SetChecked(FBand->TextCondensed());
    } catch (...) {
        CbCondensed->OnClick = std::move(saved);
        throw;
    }
    CbCondensed->OnClick = std::move(saved);
}

// --- settings -------------------------------------------------------------------------

void TFmMPrintBandEditor::ReadSettings() {
    // The designed layout stands for whatever the registry does not supply; a missing key leaves
    // all of it in force.
    const int screenWidth = Screen->Width(), screenHeight = Screen->Height();
    // The designed size as far as the work area holds it, centred.
    const TRect designed = BoundsOnWorkArea(TRect{0, 0, Width(), Height()});
    int width = designed.Width(), height = designed.Height();
    int left = (screenWidth - width) / 2, top = (screenHeight - height) / 2;
    int split = PanCtrls->Height();
    bool textMode = false, maximized = false;
    {
        TRegistry registry(HKEY_CURRENT_USER);
        if (registry.OpenKeyReadOnly(RegistryKey)) {
            // A value counts only when it is present as an integer, so one of another type is
            // passed over instead of being read.
            auto integer = [&registry](const char* name) { return registry.GetDataType(name) == rdInteger; };
            if (integer("Split")) split = registry.ReadInteger("Split");
            if (integer("TextMode")) textMode = registry.ReadInteger("TextMode") != 0;
            if (integer("Maximized")) maximized = registry.ReadInteger("Maximized") != 0;
            // The four bounds are taken together or not at all, so a stored position is never
            // mixed with a designed size.
            if (integer("Left") && integer("Top") && integer("Width") && integer("Height")) {
                const int storedLeft = registry.ReadInteger("Left"), storedTop = registry.ReadInteger("Top");
                const int storedWidth = registry.ReadInteger("Width"), storedHeight = registry.ReadInteger("Height");
                // Bounds stored on a larger screen or at a smaller scale
                // are cut to this run's work area, with the window
                // manager's frame once it is known as the form is shown.
                const TRect fitted =
                    BoundsOnWorkArea(TRect{storedLeft, storedTop, storedLeft + storedWidth, storedTop + storedHeight});
                left = fitted.Left;
                top = fitted.Top;
                width = fitted.Width();
                height = fitted.Height();
                // Remembers that the window does not stand where it was stored. WriteSettings then
                // leaves the stored bounds alone, and they still hold on a screen with room for
                // them.
                FBoundsFitted =
                    width != storedWidth || height != storedHeight || left != storedLeft || top != storedTop;
            }
            registry.CloseKey();
        }
    }
    SetBounds(left, top, width, height);
    SetWindowState(maximized ? wsMaximized : wsNormal);
    // For a maximized window the limit goes by the screen, as the bounds just set are those of its
    // normal state.
    const int h = maximized ? screenHeight : Height();
    // Keeps room below the upper panel for the splitter, its smallest size and the status bar. In
    // a window 600 high with a status bar of 20 the limit is 600 - 50 - (12 + 185 + 20) = 333, so
    // a stored split of 400 becomes 333.
    const int limit = h - 50 - (Splitter->Height() + Splitter->MinSize() + StatusBar->Height());
    if (split < Splitter->MinSize()) split = Splitter->MinSize();
    else if (split > limit) split = limit;
    PanCtrls->SetHeight(split);
    PgCtrl->SetActivePageIndex(textMode ? 0 : 1);
    // A graphic-only project hides the upper panel and the text tab, and page 1 is chosen even if
    // the registry asked for the text mode.
    if (FGraphicOnly) {
        PanCtrls->SetVisible(false);
        PgCtrl->SetTabVisible(0, false);
        PgCtrl->SetActivePageIndex(1);
    }
}

void TFmMPrintBandEditor::WriteSettings() {
    auto registry = std::make_unique<TRegistry>(HKEY_CURRENT_USER);
    // Without the key nothing is stored and the window closes without a message.
    if (!registry->OpenKey(RegistryKey, true)) return;
    auto write = [&registry](const char* name, int value) {
        // A value of another type under the name is replaced, not kept.
        if (registry->ValueExists(name)) registry->DeleteValue(name);
        registry->WriteInteger(name, value);
    };
    write("Split", PanCtrls->Height());
    write("TextMode", GetTextMode() ? 1 : 0);
    write("Maximized", WindowState() == wsMaximized ? 1 : 0);
    // The bounds of a maximized window are not stored, so the normal ones from an earlier run stay
    // in place.
    if (WindowState() == wsNormal && !FBoundsFitted) {
        write("Left", Left());
        write("Top", Top());
        write("Width", Width());
        write("Height", Height());
    }
    registry->CloseKey();
}

// --- selection ------------------------------------------------------------------------

bool TFmMPrintBandEditor::GetTextMode() const { return PgCtrl->ActivePageIndex() == 0; }

TSpeedButton* TFmMPrintBandEditor::KindButton(int kind) const {
    // The order matches the kind constants, which serve as the index here.
    TSpeedButton* const buttons[] = {SbRows, SbColumns, SbStyles, SbFields};
    return kind >= 0 && kind < 4 ? buttons[kind] : nullptr;
}

int TFmMPrintBandEditor::KindCount(int kind) const {
    // An unknown kind counts as empty, so the loops over it do nothing and KindItem gives null.
    switch (kind) {
        case KindRows: return FBand->Rows()->Count();
        case KindColumns: return FBand->Columns()->Count();
        case KindStyles: return FBand->Styles()->Count();
        case KindFields: return FBand->Fields()->Count();
        default: return 0;
    }
}

TCollectionItem* TFmMPrintBandEditor::KindItem(int kind, int index) const {
    // Callers may step over either end, as SbDelClick does when it looks for a neighbour. An
    // unknown kind has a count of 0 and ends here too, so the default branch below is reached for
    // fields alone.
    if (index < 0 || index >= KindCount(kind)) return nullptr;
    switch (kind) {
        case KindRows: return FBand->Rows()->GetRows(index);
        case KindColumns: return FBand->Columns()->GetColumns(index);
        case KindStyles: return FBand->Styles()->GetStyles(index);
        default: return FBand->Fields()->GetFields(index);
    }
}

int TFmMPrintBandEditor::IndexOfCurrent() const {
    // Looks through the current kind only: -1 means that nothing is selected or that the selected
    // item is of another kind.
    for (int i = 0; i < KindCount(FItemKind); ++i)
        if (KindItem(FItemKind, i) == FCurrSelection) return i;
    return -1;
}

void TFmMPrintBandEditor::SetCurrSelection(TCollectionItem* item) {
    // Putting a button down must not run the kind change it stands for.
    std::vector<TNotifyEvent> saved;
    for (int k = 0; k < 4; ++k) saved.push_back(std::move(KindButton(k)->OnClick));
    auto restore = [&] {
        for (int k = 0; k < 4; ++k) KindButton(k)->OnClick = saved[static_cast<size_t>(k)];
    };
    try {
        if (item) {
            // Indexed by kind, so the order has to follow the constants.
            TCollectionItem** lasts[] = {&FLastRow, &FLastColumn, &FLastStyle, &FLastField};
            const int order[] = {KindRows, KindColumns, KindStyles, KindFields};
            bool found = false;
            // The item may be of another kind than the one listed, so all four collections are
            // searched, and the kind it is found in becomes the listed one. Only pointers are
            // compared: an item already deleted is not touched, it is simply not found.
            for (int kind : order) {
                for (int i = 0; i < KindCount(kind) && !found; ++i)
                    if (KindItem(kind, i) == item) {
                        FItemKind = kind;
                        *lasts[kind] = item;
                        found = true;
                    }
                if (found) break;
            }
            // An item that is no longer part of the band counts as none.
            if (!found) item = nullptr;
        }
        // Without an item the kind stays as it was, and its button is still pressed.
        if (TSpeedButton* button = KindButton(FItemKind)) button->SetDown(true);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // The timer passes the current item in at each tick. Without this return the grids would be
    // rebuilt and an open editor closed several times a second. If that item has left the band it
    // has become null above, and the selection is cleared.
    if (item == FCurrSelection) return;
    // The property grid is closed while FCurrSelection is still the old item, so that an open
    // editor ends before the new one takes its place.
    HidePropList(true);
    if (GetTextMode()) FTextPreview->ChangeSelection(item);
    else FGraphPreview->ChangeSelection(item);
    // Set before the two rebuilds, since the item grid finds its row through IndexOfCurrent.
    FCurrSelection = item;
    RecreateItemList();
    RecreatePropList();
}

void TFmMPrintBandEditor::ReselectSomething() {
    // Goes back to the item last chosen in the current kind. If there was none, or it is no longer
    // in the band, the first item is taken; an empty kind leaves the selection null.
    TCollectionItem* const lasts[] = {FLastRow, FLastColumn, FLastStyle, FLastField};
    SetCurrSelection(FItemKind >= 0 && FItemKind < 4 ? lasts[FItemKind] : nullptr);
    if (!FCurrSelection && KindCount(FItemKind) > 0) SetCurrSelection(KindItem(FItemKind, 0));
}

void TFmMPrintBandEditor::SbItemKindClick(TObject* sender) {
    // Comes before the change of kind, because the row is remembered under FItemKind: later it
    // would be filed under the new kind.
    HidePropList(true);
    for (int k = 0; k < 4; ++k)
        if (sender == KindButton(k)) FItemKind = k;
    ReselectSomething();
    // Repeated here for the case where the selection did not change, such as going from one empty
    // kind to another: SetCurrSelection then returns early, and the grids would still show the old
    // kind.
    RecreateItemList();
    RecreatePropList();
}

void TFmMPrintBandEditor::GrItemsSelectCell(TObject*) {
    // A row outside the collection gives null, which clears the selection. The open property
    // editor is closed while the old item is still the current one.
    TCollectionItem* item = KindItem(FItemKind, GrItems->GetSelRow());
    GrProperties->HideEditorNoMove();
    SetCurrSelection(item);
}

void TFmMPrintBandEditor::RecreateItemList() {
    // Setting the rows and the selected row would otherwise come back through GrItemsSelectCell
    // and change the selection that is being shown.
    TNotifyEvent saved = std::move(GrItems->OnSelectCell);
    GrItems->OnSelectCell = nullptr;
    try {
        GrItems->SetRows(KindCount(FItemKind));
        const int index = IndexOfCurrent();
        // With no current item in this kind the index is -1 and the grid keeps its own row.
        if (index >= 0 && index < GrItems->Rows()) GrItems->SetSelRow(index);
        if (FCurrSelection) GrItems->Invalidate();
    } catch (...) {
        GrItems->OnSelectCell = std::move(saved);
        throw;
    }
    GrItems->OnSelectCell = std::move(saved);
}

void TFmMPrintBandEditor::GrItemsGetText(TMCustomGrid*, int, int row, AnsiString& text) {
    // The cast relies on all four item types deriving from TMPrintBandItem. A row without an item
    // shows as empty.
    TCollectionItem* item = KindItem(FItemKind, row);
    text = item ? static_cast<TMPrintBandItem*>(item)->Name() : AnsiString();
}

void TFmMPrintBandEditor::HidePropList(bool remember) {
    // Keeps the selected row for each kind apart, so coming back to a kind returns to the same
    // property. Callers pass false when the rows may no longer fit the current item; an empty grid
    // has no row to remember in any case.
    if (remember && GrProperties->Rows() > 0) {
        GrProperties->HideEditorNoMove();
        if (FItemKind >= 0 && FItemKind < 4) FPropRow[FItemKind] = GrProperties->GetSelRow();
    }
    GrProperties->SetRows(0);
}

void TFmMPrintBandEditor::RecreatePropList() {
    // While the rows are rebuilt no typed value may reach an item.
    TMGridAcceptTextEvent saved = std::move(GrProperties->OnAcceptText);
    GrProperties->OnAcceptText = nullptr;
    try {
        // The count follows the current selection, so FCurrSelection has to be set before the
        // call.
        GrProperties->SetRows(GetPropRowCount());
        GrProperties->Invalidate();
        // The remembered row may come from an item with more properties: row 7 in a list of five
        // becomes row 4. An empty list is left out, as std::clamp must not get an upper bound
        // below the lower one.
        if (FItemKind >= 0 && FItemKind < 4 && GrProperties->Rows() > 0)
            GrProperties->SetSelRow(std::clamp(FPropRow[FItemKind], 0, GrProperties->Rows() - 1));
        GrProperties->HideEditorNoMove();
    } catch (...) {
        GrProperties->OnAcceptText = std::move(saved);
        throw;
    }
    GrProperties->OnAcceptText = std::move(saved);
}

// --- updating and invalidation ------------------------------------------------------

void TFmMPrintBandEditor::BeginUpdate() {
    // Items may come and go during the update, so no pointer to the current one is kept across it.
    // Calls nest, and each needs its EndUpdate, on failure as well.
    FCurrSelection = nullptr;
    ++FUpdateCount;
}

void TFmMPrintBandEditor::EndUpdate() {
    // Inner calls only count down; the outermost one refreshes the window. The counter is back at
    // 0 before the refresh, since InvalidateSelection does nothing while an update is running.
    if (--FUpdateCount > 0) return;
    FUpdateCount = 0;
    SetCondensedBox();
    // Null stands for no single item; the call also tells the window's owner of the change through
    // FOnChange.
    InvalidateSelection(nullptr);
    HidePropList(false);
    // Brings back the selection that BeginUpdate cleared, from the last item of the current kind.
    ReselectSomething();
    RecreateItemList();
    RecreatePropList();
}

void TFmMPrintBandEditor::InvalidateSelection(TCollectionItem* item) {
    if (GetUpdating()) return;
    TRect r;
    TColor color;
    // The shown preview alone is redrawn. Each has its own units, characters or band points, and
    // turns the item's rectangle into pixels itself.
    if (GetTextMode()) {
        FTextPreview->GetItemRect(r, item, color);
        if (FTextPreview->CharRectToPixels(r, true)) FTextPreview->InvalidateRect(r, true);
    } else {
        FGraphPreview->GetItemRect(r, item, color);
        FGraphPreview->InvalidateRect(FGraphPreview->BandRectToPixels(r), true);
    }
    // Reported even when the item had no visible rectangle to redraw, since the band may have
    // changed all the same.
    if (FOnChange) FOnChange(FSender);
}

// --- new, delete, move ----------------------------------------------------------------

void TFmMPrintBandEditor::SbNewClick(TObject*) {
    // Ends an edit under way while its item is still the selected one; BeginUpdate clears the
    // selection next.
    GrProperties->HideEditorNoMove();
    BeginUpdate();
    try {
        TCollectionItem* added = nullptr;
        switch (FItemKind) {
            case KindRows: added = FBand->Rows()->Add(); break;
            case KindColumns: added = FBand->Columns()->Add(); break;
            case KindStyles: {
                TMPrintStyles* styles = FBand->Styles();
                // Counted before Add, so the search for the style to copy does not reach the new
                // one.
                const int before = styles->Count();
                TMPrintStyle* style = styles->Add();
                // The last style is looked up in the collection instead of being used directly, so
                // a pointer to one that is gone is compared but not followed. Without a match the
                // new style keeps its defaults.
                for (int i = 0; i < before; ++i)
                    if (styles->GetStyles(i) == FLastStyle) style->Assign(styles->GetStyles(i));
                added = style;
                break;
            }
            case KindFields: {
                TMPrintFields* fields = FBand->Fields();
                const int before = fields->Count();
                TMPrintField* field = fields->Add();
                for (int i = 0; i < before; ++i)
                    if (fields->GetFields(i) == FLastField) field->Assign(fields->GetFields(i));
                // Comes after the copying, which would bring the old field's lines along: the new
                // field shows its own name instead.
                TStringList lines;
                lines.Add(field->Name());
                field->SetLines(&lines);
                added = field;
                break;
            }
            default: break;
        }
        // Files the new item as the last one of its kind, which is what EndUpdate goes by.
        if (added) SetCurrSelection(added);
    } catch (...) {
        // Keeps the update counter balanced when adding fails; otherwise the window would stay in
        // its updating state and the timer would do nothing more.
        EndUpdate();
        throw;
    }
    // The new item stays current: EndUpdate reselects the last of its kind.
    EndUpdate();
}

void TFmMPrintBandEditor::SbDelClick(TObject*) {
    if (!FCurrSelection) return;
    if (TxTools::MsgBox(Text("Potwierdź usunięcie", "Confirm removal"), Text("Usuwanie obiektu", "Deleting object"),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    HidePropList(true);
    // The neighbours are found while the item still has its place. The next one is preferred, then
    // the one before: deleting the last of three selects the second, and deleting the only one
    // leaves null.
    const int index = IndexOfCurrent();
    TCollectionItem* doomed = FCurrSelection;
    TCollectionItem* next = KindItem(FItemKind, index + 1);
    if (!next) next = KindItem(FItemKind, index - 1);
    // All pointers to the item are turned to its neighbour before the delete, so none of them is
    // left pointing at freed memory when the grids are rebuilt.
    FCurrSelection = next;
    TCollectionItem** lasts[] = {&FLastRow, &FLastColumn, &FLastStyle, &FLastField};
    for (TCollectionItem** last : lasts)
        if (*last == doomed) *last = next;
    // A collection item leaves its collection as it is destroyed, so the rebuilt list is one row
    // shorter.
    delete doomed;
    RecreateItemList();
    RecreatePropList();
}

void TFmMPrintBandEditor::SbUpClick(TObject*) {
    // With nothing selected the index is -1, so the test below covers both a null selection and an
    // item already at the top.
    const int index = IndexOfCurrent();
    if (index > 0) FCurrSelection->SetIndex(index - 1);
    // The selection is the same item at a new index, so SetCurrSelection would see no change; the
    // list is rebuilt directly and its selected row follows the item.
    RecreateItemList();
}

void TFmMPrintBandEditor::SbDownClick(TObject*) {
    const int index = IndexOfCurrent();
    // The last item has nowhere to go, and -1 stands for no selection.
    if (index >= 0 && index < KindCount(FItemKind) - 1) FCurrSelection->SetIndex(index + 1);
    RecreateItemList();
}

// --- zoom, condensed, pages -------------------------------------------------------------

void TFmMPrintBandEditor::PrepareZoomCombo() {
    // Set aside while the list is replaced, so that CbZoomExit cannot apply an entry from a
    // half-filled box.
    TNotifyEvent savedExit = std::move(CbZoom->OnExit);
    CbZoom->OnExit = nullptr;
    const bool text = GetTextMode();
    LblZoom->SetCaption(text ? Text("C&zcionka:", "F&ont:") : Text("&Zoom [%]:", "&Zoom [%]"));
    TStrings* items = CbZoom->Items();
    items->Clear();
    if (text)
        for (const char* z : {"4", "5", "6", "7", "8", "9", "10", "12", "16", "20", "25"}) items->Add(z);
    else
        for (const char* z : {"10",  "12",  "16",  "20",  "25",  "32",  "40",  "50",  "64",  "80",
                              "100", "125", "160", "200", "250", "320", "400", "500", "640", "800"})
            items->Add(z);
    const int current = text ? FTextPreview->Font()->Size() : FGraphPreview->Zoom();
    const int fallback = text ? SBText->Font()->Size() : FGraphPreview->Zoom();
    // Picks the largest entry that is not above the current value, which needs the lists in rising
    // order. A zoom of 60 selects "50", because "64" is the first one above it. If no entry is
    // larger the last is taken; if all are, the index is -1 and nothing is selected.
    int selected = items->Count() - 1;
    for (int i = 0; i < items->Count(); ++i)
        if (EntryNumber(items->Strings(i), fallback) > current) {
            selected = i - 1;
            break;
        }
    CbZoom->SetItemIndex(selected);
    CbZoom->OnExit = std::move(savedExit);
}

void TFmMPrintBandEditor::CbZoomExit(TObject*) {
    const int index = CbZoom->ItemIndex();
    // An entry that is missing or not a number leads to the fallback below: the scroll box's font
    // size in text mode, the present zoom in graphic mode, which then changes nothing.
    const AnsiString entry = index >= 0 && index < CbZoom->Items()->Count() ? CbZoom->Items()->Strings(index) : "";
    if (GetTextMode()) {
        const int size = EntryNumber(entry, SBText->Font()->Size());
        if (size != FTextPreview->Font()->Size()) {
            // The preview gets a font of its own before the size is set. It is copied from the
            // scroll box, so the face and the fixed pitch stay and just the size differs.
            FTextPreview->SetParentFont(false);
            FTextPreview->Font()->Assign(SBText->Font());
            FTextPreview->Font()->SetSize(size);
            FTextPreview->UpdateSize(true);
        }
    } else {
        const int zoom = EntryNumber(entry, FGraphPreview->Zoom());
        if (zoom != FGraphPreview->Zoom()) {
            FGraphPreview->SetZoom(zoom);
            FGraphPreview->UpdateSize(true);
        }
    }
    CbZoom->SetTabStop(false);
}

// Closing the list only sends the focus back to a grid; the chosen entry is applied by CbZoomExit
// as the box loses the focus.
void TFmMPrintBandEditor::CbZoomCloseUp(TObject*) { ReturnToPrevControl(); }

void TFmMPrintBandEditor::CbCondensedClick(TObject*) {
    // Writes straight to the band. SetCondensedBox takes this handler away while it copies the
    // band's value into the box, so the two do not answer each other.
    FBand->SetTextCondensed(CbCondensed->Checked());
    ReturnToPrevControl();
    CbCondensed->SetTabStop(false);
}

void TFmMPrintBandEditor::PgCtrlChanging(TObject*, bool& allow) {
    // Runs before the page changes, so the edit ends and the row is remembered while the old
    // preview is still the active one. A change of page is not refused here.
    HidePropList(true);
    allow = true;
}

void TFmMPrintBandEditor::PgCtrlChange(TObject*) {
    // The row was already remembered in PgCtrlChanging, so it is not taken again. The zoom list
    // and the properties then follow the page that is now active.
    HidePropList(false);
    PrepareZoomCombo();
    RecreatePropList();
}

// --- timer, focus, status ---------------------------------------------------------------

// The property grid comes up with its cell editor open over the current
// item's first property, its text selected: the window starts in that
// editor, so that what is typed first goes into the cell that is drawn
// open and Enter takes it, instead of the item list taking the keys
// unseen. Without an item nothing is drawn open, and the window starts on
// its first tab stop.
void TFmMPrintBandEditor::StartOnTheOpenCell() {
    // Both tests are needed: the grid can be in editor mode without an editor control to make
    // active.
    if (GrProperties->EditorMode() && GrProperties->InplaceEditor()) SetActiveControl(GrProperties->InplaceEditor());
}

void TFmMPrintBandEditor::TimerTimer(TObject*) {
    if (!Visible() || GetUpdating()) return;
    // Off while the work runs, so that the message shown on a failure, which waits for the
    // operator, does not let further ticks pile up behind it.
    Timer->SetEnabled(false);
    try {
        // Passing the current item back in drops it when it is no longer part of the band, before
        // the status texts below use it.
        SetCurrSelection(FCurrSelection);
        DescribeSelection();
        DescribePosition();
        if (GetTextMode()) FTextPreview->UpdateSize(false);
        else FGraphPreview->UpdateSize(false);
    } catch (const Exception& e) {
        // After a failure the window is hidden as well. The timer goes on, but its ticks end at
        // the visibility test, so the same message does not come up again and again.
        EMException::ShowExceptionNow(&e);
        Hide();
    } catch (...) {
        EMException::ShowExceptionNow(nullptr);
        Hide();
    }
    Timer->SetEnabled(true);
}

void TFmMPrintBandEditor::GrEnter(TObject* sender) {
    // Remembers which grid had the focus last, for ReturnToPrevControl.
    if (sender == GrItems) FLastGrid = GrItems;
    if (sender == GrProperties) FLastGrid = GrProperties;
}

void TFmMPrintBandEditor::ReturnToPrevControl() {
    TWinControl* active = ActiveControl();
    // A grid that is already active keeps the focus.
    if (active == GrItems || active == GrProperties) return;
    // The item list stands in until one of the grids has been entered.
    TWinControl* target = FLastGrid ? FLastGrid : GrItems;
    // A hidden window cannot take the focus, so the grid is just made its active control.
    if (Visible() && target->CanFocus()) target->SetFocus();
    else SetActiveControl(target);
}

void TFmMPrintBandEditor::DescribePosition() {
    const bool text = GetTextMode();
    TScrollBox* box = text ? SBText : SBGraph;
    TControl* preview = text ? static_cast<TControl*>(FTextPreview.get()) : FGraphPreview.get();
    TPoint p = box->ScreenToClient(CursorPos ? CursorPos() : ToolkitCursorPos());
    // Stays at -1 when the pointer is outside the box, which empties the panel below. The right
    // and bottom edges already count as outside.
    int x = -1, y = -1;
    const TRect client = box->ClientRect();
    if (p.X >= client.Left && p.X < client.Right && p.Y >= client.Top && p.Y < client.Bottom) {
        // The preview's own position takes the scrolling into account: with the preview moved to
        // -40, a pointer at 100 in the box stands at 140 in the preview.
        x = p.X - preview->Left();
        y = p.Y - preview->Top();
        if (text) FTextPreview->PixelToCharPoint(x, y);
        else FGraphPreview->PixelToBandPoint(x, y);
    }
    const int digits = text ? 3 : 4;
    StatusBar->SetPanelText(0, x >= 0 && y >= 0 ? "(" + Padded(x, digits) + "," + Padded(y, digits) + ")" : "");
}

void TFmMPrintBandEditor::DescribeSelection() {
    const bool text = GetTextMode();
    const int digits = text ? 3 : 4;
    const int totalWidth = text ? FBand->GetTextTotalWidth() : FBand->GetTotalWidth();
    const int totalHeight = text ? FBand->GetTextTotalHeight() : FBand->GetTotalHeight();
    AnsiString word, needs;
    // Sizes stay at -1 where the kind of item has none, and the texts below then leave them out. A
    // style thus shows just its word, and no selection gives an empty panel.
    int w = -1, h = -1;
    // A row has its own height across the whole band's width; a column is the reverse, with its
    // own width over the whole height.
    if (auto* row = dynamic_cast<TMPrintRow*>(FCurrSelection)) {
        word = Text("wiersz", "row");
        w = totalWidth;
        h = text ? row->TextHeight() : row->Height();
    } else if (auto* column = dynamic_cast<TMPrintColumn*>(FCurrSelection)) {
        word = Text("kolumna", "column");
        w = text ? column->TextWidth() : column->Width();
        h = totalHeight;
    } else if (auto* field = dynamic_cast<TMPrintField*>(FCurrSelection)) {
        word = Text("pole", "field");
        // The panel gives the space the field has, while the next one gives the space its content
        // needs, so the two can be compared at a glance.
        field->ComputeAvailableSpace(w, h, text);
        int rw = -1, rh = -1;
        field->ComputeRequiredSpace(rw, rh, text);
        // The English word is the design's own, misspelling and all.
        if (rw >= 0 && rh >= 0) needs = Text("potrzeba ", "nneds ") + Padded(rw, digits) + " X " + Padded(rh, digits);
    } else if (dynamic_cast<TMPrintStyle*>(FCurrSelection)) {
        word = Text("styl", "style");
    }
    AnsiString sizes = word;
    if (!word.empty() && w >= 0 && h >= 0) sizes += " " + Padded(w, digits) + " X " + Padded(h, digits);
    StatusBar->SetPanelText(1, sizes);
    StatusBar->SetPanelText(2, needs);
    StatusBar->SetPanelText(
        3, Text("całe pasmo ", "whole band ") + Padded(totalWidth, digits) + " X " + Padded(totalHeight, digits));
}

// --- test print and closing -----------------------------------------------------------

void TFmMPrintBandEditor::SbPrintClick(TObject*) {
    // Column widths and row heights are stored before the test run and restored after it on both
    // ways out, so whatever the run does to them does not stay in the edited band.
    FBand->StoreDefaultColumnWidths();
    FBand->StoreDefaultRowHeights();
    try {
        auto printer = std::make_unique<TMPrinter>(nullptr);
        // The callback holds plain pointers to the window and the printer; both live until
        // ModalPreview has returned. The preview asks it for the document.
        printer->OnBuildDoc = [this, p = printer.get()](TObject*, TMPrintDocument* doc) { BuildTestDoc(p, doc); };
        printer->JobTitle = "Test print";
        printer->PreviewTitle = "Test print";
        // The test print follows the active page, as does the band's size in BuildTestDoc.
        printer->PrintOptions = GetTextMode() ? mpoText : mpoGraphic;
        printer->ModalPreview();
    } catch (...) {
        FBand->RestoreDefaultRowHeights();
        FBand->RestoreDefaultColumnWidths();
        throw;
    }
    FBand->RestoreDefaultRowHeights();
    FBand->RestoreDefaultColumnWidths();
}

void TFmMPrintBandEditor::BuildTestDoc(TMPrinter*, TMPrintDocument* doc) {
    auto* page = new TMPrintPage(doc, nullptr);
    const bool text = GetTextMode();
    // The rectangle is the band's full size in the units of the active page, characters or band
    // points, so the band stands alone in the top left corner of one page.
    TRect rect{0, 0, text ? FBand->GetTextTotalWidth() : FBand->GetTotalWidth(),
               text ? FBand->GetTextTotalHeight() : FBand->GetTotalHeight()};
    page->AddBandImage(FBand, rect, TMPrintRecordDescription{}, maLeftTop, maLeftTop, true, true);
}

void TFmMPrintBandEditor::SbExitClick(TObject*) { Close(); }

// Esc belongs to the active control while it has a list or an editor open:
// a combo box whose list is dropped down, a property's cell editor holding
// a text not taken yet (Esc leaves the cell and the property keeps its
// value), or a grid whose editor is in extended edition. It closes that,
// not the window; the next Esc closes the window.
bool TFmMPrintBandEditor::ActiveControlWantsEscape() {
    // Each cast gives null for another type of control or for none, so the three tests simply
    // follow one another.
    if (auto* combo = dynamic_cast<TCustomComboBox*>(ActiveControl()))
        if (combo->DroppedDown()) return true;
    if (auto* cell = dynamic_cast<TInplaceEdit*>(ActiveControl()))
        if (cell->Grid() == GrProperties && GrProperties->EditorMode()) {
            AnsiString value;
            // The comparison is with the text the cell would open with now, so an open editor
            // whose text is unchanged does not hold Esc back and the window closes at once.
            GrPropertiesGetEditText(GrProperties, GrProperties->Col(), GrProperties->Row(), value);
            if (cell->Text() != value) return true;
        }
    if (auto* grid = dynamic_cast<TMCustomGrid*>(ActiveControl()))
        if (grid->GetExtendedEdition()) return true;
    return false;
}

void TFmMPrintBandEditor::DoWindowCloseExecute(TObject*) {
    // Tested here as well, so a close asked for without FormKeyDown keeps to the same rule.
    if (ActiveControlWantsEscape()) return;
    Close();
}

void TFmMPrintBandEditor::FormKeyDown(TObject* sender, int& key, TShiftState shift) {
    // Only a plain Esc is meant; with Shift, Ctrl or Alt it goes on to the active control.
    if (key != VK_ESCAPE || shift.Contains(ssShift) || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
    // The key is left as it is, so the control receives it and closes its own list or editor.
    if (ActiveControlWantsEscape()) return;
    // Used up before the window closes, so the active control does not act on it too.
    key = 0;
    DoWindowCloseExecute(sender);
}

// --- the modal run --------------------------------------------------------------------

void ExecuteBandEditorWindow(TMPrintProject* project, TMPrintBand* band) {
    // The project may be null, which leaves the window with both pages.
    auto editor = std::make_unique<TFmMPrintBandEditor>(nullptr, band, nullptr, nullptr, project,
                                                        project && project->GraphicOnly);
    // The band knows its editor only during this run. It is cleared on both ways out while the
    // editor still exists, since the unique_ptr frees the window at the end of the function.
    band->SetEditor(editor.get());
    try {
        // The settings go in before the window is shown and are written after it closes normally;
        // a run that ends in an exception stores nothing.
        editor->ReadSettings();
        editor->ShowModal();
        editor->WriteSettings();
    } catch (...) {
        band->SetEditor(nullptr);
        throw;
    }
    band->SetEditor(nullptr);
}
