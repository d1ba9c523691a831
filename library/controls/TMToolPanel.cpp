// The tool panel's items, their collection, the panel's properties and the
// layout by counters.
#include "library/controls/TMToolPanel.h"

#include <cairo.h>
#include <algorithm>

#include <cmath>
#include <cstdint>

#include "library/controls/NamedButtons_p.h"
#include "library/controls/NamedItems.h"
#include "library/foundation/EMCtrlsError.h"

// --- TMToolPanelButton --------------------------------------------------------------------

TMToolPanelButton::TMToolPanelButton(TCollection* collection) : TCollectionItem(collection) {}

TMToolPanelButton::~TMToolPanelButton() {
    // The application hears of every item before it goes; its handler
    // cannot stop the freeing.
    try {
        // An item outside a TMToolPanelButtons, or in one that is already being destroyed, finds
        // no panel here and goes without the event. A raise must not leave a destructor, hence the
        // catch-all.
        TMToolPanel* panel = GetToolPanel();
        if (panel && panel->OnButtonDelete) panel->OnButtonDelete(panel, this);
    } catch (...) {
    }
}

bool TMToolPanelButton::IsTheSameName(const AnsiString& a, const AnsiString& b) {
    return named_items::IsTheSameName(a, b);
}

AnsiString TMToolPanelButton::ValidateName(const AnsiString& name) {
    return named_items::Validate(name, ErrIllegalCharacter, ErrLeadingDigit);
}

TMToolPanelButtons* TMToolPanelButton::GetButtons() const { return dynamic_cast<TMToolPanelButtons*>(Collection()); }

TMToolPanel* TMToolPanelButton::GetToolPanel() const {
    const TMToolPanelButtons* buttons = GetButtons();
    return buttons ? buttons->Panel() : nullptr;
}

// Everything that can raise comes before the first assignment, which is how a refused name leaves
// both name and title untouched.
void TMToolPanelButton::SetName(const AnsiString& value) {
    const AnsiString trimmed = named_items::TrimControls(value);
    if (trimmed == FName) return;
    const AnsiString valid = ValidateName(trimmed);
    named_buttons::RefuseTakenName(GetButtons(), this, valid, value);
    // Judged against the old name, so it has to be worked out before FName changes. A button with
    // neither name nor title also takes the new name as its title.
    const bool titleFollows = (FTitle.empty() && FName.empty()) || IsTheSameName(FTitle, FName);
    FName = valid;
    if (!titleFollows) return;
    FTitle = valid;
    Changed(false);
}

void TMToolPanelButton::SetTitle(const AnsiString& value) {
    if (value == FTitle) return;
    FTitle = value;
    Changed(false);
    // Only an unnamed button gets a name from its title, so retitling a named one leaves the name
    // that code may look it up by.
    if (!FName.empty()) return;
    const AnsiString derived = named_items::NameFromTitle(value);
    const TMToolPanelButtons* buttons = GetButtons();
    // A derived name already in use is skipped quietly and the button stays unnamed; setting a
    // title should not fail over a name nobody asked for.
    if (buttons && buttons->Find(derived)) return;
    try {
        SetName(derived);
    } catch (const Exception&) {
        // A name made from a title that cannot be one is dropped.
    }
}

void TMToolPanelButton::SetPictureName(const AnsiString& value) {
    if (value == FPictureName) return;
    FPictureName = named_items::TrimControls(value);
    Changed(false);
}

void TMToolPanelButton::SetEnabled(bool value) {
    // A header ignores the call, so FEnabled keeps the button's own setting for the day it stops
    // being a section.
    if (FIsSection || value == FEnabled) return;
    FEnabled = value;
    Changed(false);
}

void TMToolPanelButton::SetIsSection(bool value) {
    if (value == FIsSection) return;
    FIsSection = value;
    // The flag changes the counters of the items after this one too, so the whole collection is
    // laid out again. FCollapsed is left alone, and an item turned back into a header is collapsed
    // again if it was before.
    Changed(true);
}

void TMToolPanelButton::SetIsCollapsedSection(bool value) {
    if (!FIsSection || value == FCollapsed) return;
    TMToolPanel* panel = GetToolPanel();
    if (value && panel) {
        const int selected = panel->GetSelBtn();
        // The selection must never sit on a button that takes no room.
        if (selected >= 0 && selected != Index()) {
            const auto* s = panel->Buttons()->GetButtons(selected);
            // With headers at 2 and 5, a selection on button 4 belongs to section 2 and blocks its
            // collapse, while one on button 6 does not. A selected header may itself collapse,
            // since it keeps its room.
            if (!s->IsSection() && s->FindOwnSection() == Index()) return;
        }
    }
    FCollapsed = value;
    Changed(true);
    // The handler runs after the new state is set, and whatever it raises is swallowed, so it
    // cannot undo the change.
    if (!panel || !panel->OnSectionExpandOrCollapse) return;
    try {
        panel->OnSectionExpandOrCollapse(panel, this, Index());
    } catch (...) {
    }
}

int TMToolPanelButton::FindOwnSection() const {
    const TMToolPanelButtons* buttons = GetButtons();
    if (!buttons) return -1;
    for (int i = Index(); i >= 0; --i)
        if (buttons->GetButtons(i)->IsSection()) return i;
    return -1;
}

int TMToolPanelButton::CountButtonsInSection() const {
    const TMToolPanelButtons* buttons = GetButtons();
    if (!buttons) return 0;
    int count = 0;
    // Without a header FindOwnSection gives -1, so the count starts at item 0 and covers the loose
    // buttons before the first section. Hidden buttons are counted too.
    for (int i = FindOwnSection() + 1; i < buttons->Count() && !buttons->GetButtons(i)->IsSection(); ++i) ++count;
    return count;
}

bool TMToolPanelButton::GetTotalRect(TRect& rect) const {
    const TMToolPanel* panel = GetToolPanel();
    if (!panel) {
        rect = TRect{-1, -1, -1, -1};
        return false;
    }
    const int hs = panel->BtnHorzSpace(), vs = panel->BtnVertSpace();
    // Pure arithmetic on the counters of the last layout pass. With gaps of 8, headers of 32 and
    // buttons of 64, an item below 1 header and 2 rows, in column 1, has top 1*40 + 8 + 2*72 = 192
    // and left 1*72 + 8 = 80.
    const int top = FSectionsAbove * (panel->SectionHeight() + vs) + vs + FRowsAbove * (panel->BtnHeight() + vs);
    if (FIsSection) {
        rect = TRect{hs, top, hs + panel->RowWidth(), top + panel->SectionHeight()};
    } else {
        const int left = FColumn * (panel->BtnWidth() + hs) + hs;
        // A hidden button gets an empty rectangle at its would-be place, which makes the result
        // false; hit testing and GetSectionBoundary rely on that to pass over it.
        rect = FHidden ? TRect{left, top, left, top}
                       : TRect{left, top, left + panel->BtnWidth(), top + panel->BtnHeight()};
    }
    return rect.Width() > 0 && rect.Height() > 0;
}

void TMToolPanelButton::GetSectionBoundary(TRect& rect) const {
    const TMToolPanel* panel = GetToolPanel();
    if (!panel) {
        rect = TRect{-1, -1, -1, -1};
        return;
    }
    // The panel is reached only through the collection, so a panel found above means that buttons
    // is not null here.
    const TMToolPanelButtons* buttons = GetButtons();
    const int own = FindOwnSection();
    const int hs = panel->BtnHorzSpace();
    rect.Left = hs;
    rect.Right = hs + panel->RowWidth();
    TRect r;
    if (own >= 0) {
        buttons->GetButtons(own)->GetTotalRect(r);
        rect.Top = r.Top;
        rect.Bottom = r.Bottom;
    } else {
        // Loose buttons have no header to start from, so their area begins empty at the top margin
        // and grows with the loop below.
        rect.Top = panel->BtnVertSpace();
        rect.Bottom = rect.Top;
    }
    // Rows only run downwards, so the last visible button sets the bottom edge. A collapsed
    // section adds nothing and its boundary is the header alone.
    for (int i = own + 1; i < buttons->Count() && !buttons->GetButtons(i)->IsSection(); ++i)
        if (buttons->GetButtons(i)->GetTotalRect(r)) rect.Bottom = r.Bottom;
}

void TMToolPanelButton::Assign(const TPersistent* source) {
    if (!source || !source->InheritsFrom("TMToolPanelButton")) return TCollectionItem::Assign(source);
    const auto* other = static_cast<const TMToolPanelButton*>(source);
    TMToolPanelButtons* buttons = GetButtons();
    named_buttons::TUpdateBracket bracket(buttons);
    // Names are unique within a collection, so a copy whose name is taken starts unnamed; SetTitle
    // below may then derive another one from the title.
    if (buttons && buttons->Find(other->Name())) {
        FName.clear();
    } else {
        try {
            SetName(other->Name());
        } catch (const Exception&) {
            FName.clear();
        }
    }
    // Must follow the name: SetName can pull the title along, and this puts the source's own title
    // back.
    SetTitle(other->Title());
    Hint = other->Hint;
    SetPictureName(other->PictureName());
    SetEnabled(other->GetEnabled());
    SetIsSection(other->IsSection());
    // Must follow SetIsSection, because the collapsed state is ignored on an item that is not a
    // header.
    SetIsCollapsedSection(other->GetIsCollapsedSection());
}

AnsiString TMToolPanelButton::GetDisplayName() const {
    return FName.empty() ? TCollectionItem::GetDisplayName() : FName;
}

AnsiString TMToolPanelButton::GetNamePath() const {
    if (FName.empty() || !Collection()) return TCollectionItem::GetNamePath();
    // A named item is addressed by name: under a collection path Panel.Buttons, the name Save
    // gives Panel.Buttons.Save.
    return Collection()->GetNamePath() + "." + FName;
}

// --- TMToolPanelButtons -------------------------------------------------------------------

TMToolPanelButtons::TMToolPanelButtons(TMToolPanel* panel)
    : TCollection(CollectionItemFactory<TMToolPanelButton>(), panel), FPanel(panel) {}

TMToolPanelButtons::~TMToolPanelButtons() {
    // Cleared before the items go, so that freeing them neither raises OnButtonDelete nor asks a
    // dying panel for a layout.
    FPanel = nullptr;
    Clear();
}

TMToolPanelButton* TMToolPanelButtons::GetButtons(int index) const {
    return named_buttons::At<TMToolPanelButton>(*this, index);
}

void TMToolPanelButtons::SetButtons(int index, const TMToolPanelButton* button) { GetButtons(index)->Assign(button); }

TMToolPanelButton* TMToolPanelButtons::Add() { return named_buttons::Add<TMToolPanelButton>(TCollection::Add()); }

TMToolPanelButton* TMToolPanelButtons::Find(const AnsiString& name) const {
    return named_buttons::Find<TMToolPanelButton>(*this, name);
}

TMToolPanelButton* TMToolPanelButtons::ByName(const AnsiString& name) const {
    return named_buttons::ByName<TMToolPanelButton>(*this, name);
}

// With 2 to a row, the items A, B, C, header H and D come out as A row 0 column 0, B row 0 column
// 1, C row 1 column 0, H below 2 rows, and D below 1 header and 2 rows in column 0. Row counts run
// on across sections.
int TMToolPanelButtons::ComputeButtonPlacement(int inRow) {
    // A row of 0 would never match the wrap test below, and the column would grow without end.
    inRow = std::max(inRow, 1);
    int sections = 0, rows = 0, column = 0;
    bool collapsed = false;
    for (int i = 0; i < Count(); ++i) {
        auto* b = static_cast<TMToolPanelButton*>(Items(i));
        if (b->IsSection()) {
            // A header closes a partly filled row, so the buttons after it start in column 0.
            if (column > 0) {
                ++rows;
                column = 0;
            }
            b->FSectionsAbove = sections;
            b->FRowsAbove = rows;
            b->FColumn = 0;
            b->FHidden = false;
            ++sections;
            collapsed = b->FCollapsed;
            continue;
        }
        b->FSectionsAbove = sections;
        b->FRowsAbove = rows;
        b->FColumn = column;
        b->FHidden = collapsed;
        // Hidden buttons do not advance the column or row, so the whole collapsed section shares
        // one position and the next header follows directly.
        if (collapsed) continue;
        if (++column == inRow) {
            ++rows;
            column = 0;
        }
    }
    return Count();
}

TMToolPanelButton* TMToolPanelButtons::TestButtonAtPoint(int x, int y) const {
    for (int i = 0; i < Count(); ++i) {
        auto* b = static_cast<TMToolPanelButton*>(Items(i));
        TRect r;
        // Right and bottom edges are exclusive, and a hidden button never matches because its
        // rectangle is empty.
        if (b->GetTotalRect(r) && x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return b;
    }
    return nullptr;
}

void TMToolPanelButtons::Update(TCollectionItem* item) {
    if (!FPanel) return;
    // A single changed item only needs repainting; no item means that the set or its layout
    // changed, and everything is placed again.
    if (item) FPanel->InvalidateButton(item->Index());
    else FPanel->CalcAutoRange();
}

// --- TMToolPanel: properties and layout ---------------------------------------------------

TMToolPanel::TMToolPanel(TComponent* owner)
    : TMAutoScrollingControl(owner),
      FButtons(std::make_unique<TMToolPanelButtons>(this)),
      FBackgroundPicture(std::make_unique<TPicture>()),
      FSectionFont(std::make_unique<TFont>()) {
    SetParentColor(true);
    FBackgroundPicture->OnChange = [this](TObject*) {
        DestroyBackgroundBmp();
        Invalidate();
    };
    FSectionFont->Assign(Font());
    // Hooked up after the first Assign, so copying the initial font does not start a layout; later
    // changes alter the text height and do.
    FSectionFont->OnChange = [this](TObject*) { CalcAutoRange(); };
    SetBounds(Left(), Top(), 96, 96);
}

TMToolPanel::~TMToolPanel() {
    StopAutoScroll();
    FBackgroundBmp.reset();
    // With the section font gone CalcAutoRange returns at once, so nothing freed after this can
    // start a layout.
    FSectionFont.reset();
    FBackgroundPicture.reset();
    FButtons.reset();
}

bool TMToolPanel::IsWorking() const {
    const TComponentState state = ComponentState();
    return HandleAllocated() && !state.Contains(csLoading) && !state.Contains(csDesigning) &&
           !state.Contains(csDestroying);
}

void TMToolPanel::SetButtons(const TMToolPanelButtons* buttons) {
    if (buttons) FButtons->Assign(buttons);
}

void TMToolPanel::SetSectionFont(const TFont* font) {
    FSectionFont->Assign(font);
    CalcAutoRange();
}

void TMToolPanel::SetLayoutSize(int& field, int value, int low, int high) {
    // Clamped before the comparison, so an out-of-range value that lands on the current size costs
    // no layout.
    value = std::clamp(value, low, high);
    if (value == field) return;
    field = value;
    CalcAutoRange();
}

// For sizes that matter only inside a button: no item rectangle depends on them, so a repaint is
// enough where SetLayoutSize has to place everything again.
void TMToolPanel::SetPaintSize(int& field, int value, int low, int high) {
    value = std::clamp(value, low, high);
    if (value == field) return;
    field = value;
    if (HandleAllocated()) Invalidate();
}

void TMToolPanel::SetBtnWidth(int value) { SetLayoutSize(FBtnWidth, value, 10, 1000); }
void TMToolPanel::SetBtnHeight(int value) { SetLayoutSize(FBtnHeight, value, 10, 1000); }
void TMToolPanel::SetSectionHeight(int value) { SetLayoutSize(FSectionHeight, value, 10, 1000); }
void TMToolPanel::SetBtnHorzSpace(int value) { SetLayoutSize(FBtnHorzSpace, std::max(value, 1), 1, INT32_MAX); }
void TMToolPanel::SetBtnVertSpace(int value) { SetLayoutSize(FBtnVertSpace, std::max(value, 1), 1, INT32_MAX); }
void TMToolPanel::SetIconTitleSpacing(int value) { SetPaintSize(FIconTitleSpacing, value, 0, 100); }
void TMToolPanel::SetIconWidth(int value) { SetPaintSize(FIconWidth, value, 4, 1000); }
void TMToolPanel::SetIconHeight(int value) { SetPaintSize(FIconHeight, value, 4, 1000); }
void TMToolPanel::SetLinesOfText(int value) { SetPaintSize(FLinesOfText, value, 0, 10); }

void TMToolPanel::SetShowAmps(bool value) {
    if (value == FShowAmps) return;
    FShowAmps = value;
    // The underline position is measured only while this is on, so switching it needs the text
    // measurements redone, not just a repaint.
    CalcAutoRange();
}

void TMToolPanel::SetPictureList(TMPicList* list) {
    // Only the pointer is kept and the panel does not free the list, so the list has to outlive
    // its use here.
    FPictureList = list;
    if (HandleAllocated()) Invalidate();
}

void TMToolPanel::SetBgStdColor(TColor value) {
    if (value == FBgStdColor) return;
    FBgStdColor = value;
    Invalidate();
}

void TMToolPanel::SetBgSelColor(TColor value) {
    if (value == FBgSelColor) return;
    FBgSelColor = value;
    Invalidate();
}

void TMToolPanel::Invalidate() {
    // A cached background tagged with another colour than the panel's present one is dropped
    // before repainting. Comparing RGB values keeps it when two colour constants resolve to the
    // same colour.
    if (HandleAllocated() && FBackgroundBmp && ColorToRGB(FBackgroundBmpColor) != ColorToRGB(Color()))
        DestroyBackgroundBmp();
    TMAutoScrollingControl::Invalidate();
}

int TMToolPanel::MaxButtonsInRow() const {
    // The last button in a row needs no gap after it, so one gap is added before dividing: a row
    // of 208 with buttons of 64 and gaps of 8 gives 216 / 72 = 3. The result is at least 1,
    // however narrow the panel.
    const int room = std::max(FRowWidth + FBtnHorzSpace, 0);
    return std::max(room / std::max(FBtnWidth + FBtnHorzSpace, 1), 1);
}

int TMToolPanel::GetTotalWidth() const {
    if (!FButtons || FButtons->Count() == 0) return 0;
    // Counts a full row plus the left margin, even when there are fewer buttons: 3 * 72 + 8 = 224.
    return MaxButtonsInRow() * (FBtnWidth + FBtnHorzSpace) + FBtnHorzSpace;
}

int TMToolPanel::GetTotalHeight() const {
    if (!FButtons || FButtons->Count() == 0) return 0;
    const TMToolPanelButton* last = FButtons->GetButtons(FButtons->Count() - 1);
    // The last item carries the highest counters, so it alone gives the height. With default
    // sizes, 1 header and 2 rows above it make 8 + 40 + 144 = 192, and a visible button adds its
    // own row for 264. A hidden last button adds nothing, leaving the content to end one gap below
    // its header.
    int h = FBtnVertSpace + last->SectionsAbove() * (FSectionHeight + FBtnVertSpace) +
            last->RowsAbove() * (FBtnHeight + FBtnVertSpace);
    if (last->IsSection()) h += FSectionHeight + FBtnVertSpace;
    else if (!last->Hidden()) h += FBtnHeight + FBtnVertSpace;
    return h;
}

void TMToolPanel::CalcAutoRange() {
    // Called by the collection and the fonts while the panel is still being built or freed.
    if (!FButtons || !FSectionFont) return;
    // A press, a drag and the hot button all refer to the old placement, so they end before it
    // changes.
    EndSelBtnClicked();
    EndDragMode(-1, -1);
    SetHotBtnIdx(-1);
    if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return;
    // The order matters: this sets FRowWidth, from which MaxButtonsInRow gets the row length; the
    // placement then sets the counters that GetTotalHeight reads for the scroll range.
    ComputeTextAccelParams();
    FButtons->ComputeButtonPlacement(MaxButtonsInRow());
    TMAutoScrollingControl::CalcAutoRange();
    Invalidate();
}

void TMToolPanel::ComputeTextAccelParams() {
    // Fallbacks for a panel without a window or still loading: the row is one button wide, and -1
    // marks an underline that was not found.
    FRowWidth = FBtnWidth;
    FSectionTextHeight = FButtonTextHeight = FLinePitch = 1;
    FUnderlineTop = FUnderlineBottom = -1;
    const TComponentState state = ComponentState();
    if (!HandleAllocated() || state.Contains(csDestroying) || state.Contains(csLoading)) return;
    // The client width less a margin on both sides, so 224 with gaps of 8 leaves 208; never
    // narrower than one button.
    FRowWidth = std::max(ClientWidth() - 2 * FBtnHorzSpace, FBtnWidth);
    TBitmap measure(1, 1);
    TCanvas* canvas = measure.Canvas();
    canvas->Font()->Assign(FSectionFont.get());
    FSectionTextHeight = std::max(canvas->TextHeight("Wg_"), 1);
    canvas->Font()->Assign(Font());
    FButtonTextHeight = std::max(canvas->TextHeight("Wg_"), 1);
    FLinePitch = std::max(static_cast<int>(std::lround(FButtonTextHeight * 1.0)), 0);
    if (!FShowAmps) return;
    // Where the font draws its underline: the accelerator mark under a
    // letter is that underline, placed by the font rather than guessed.
    const int w = std::max(canvas->TextWidth("_"), 2);
    // Twice the text height, so an underscore drawn below the measured line still falls inside the
    // probe.
    TBitmap probe(w, 2 * FButtonTextHeight);
    TCanvas* c = probe.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, w, 2 * FButtonTextHeight});
    c->Font()->Assign(Font());
    c->Font()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(0, 0, "_");
    cairo_surface_t* surface = probe.Surface();
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Walks down the middle column of the underscore. The first row that is not white, smoothed
    // greys included, is the top, and the next white row is the exclusive bottom: dark rows 13 and
    // 14 give 13 and 15. With no dark row both stay -1.
    for (int y = 0; y < 2 * FButtonTextHeight; ++y) {
        // The mask drops the top byte of the 32-bit pixel, which holds no colour, so that only
        // red, green and blue are compared with white.
        const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + (w / 2) * 4) & 0xFFFFFF;
        const bool white = pixel == 0xFFFFFF;
        if (FUnderlineTop < 0) {
            if (!white) FUnderlineTop = y;
        } else if (white) {
            FUnderlineBottom = y;
            break;
        }
    }
    if (FUnderlineTop >= 0 && FUnderlineBottom >= 0 && FUnderlineBottom < FUnderlineTop + 1)
        FUnderlineBottom = FUnderlineTop + 1;
}
