// The grid base's side of in-place editing that the editor calls: the
// button, list and calendar choices of the current cell, the ways to close
// the editor, and the cell border the single-cell editors draw round it.
#include "library/controls/TKLVComboBox.h"
#include "library/controls/TMCustomGrid.h"
#include "library/controls/TMInplaceEdit.h"
#include "library/controls/TMPopupListbox.h"
#include "platform/SysUtils.h"
#include "platform/windows/ImgList.h"

namespace {

// Check styles have no text editor: CurrentCellEditable and GetEditMask rule them out, and
// EditButtonClick passes their new state on instead.
bool IsCheckStyle(TMEditStyle style) { return style == mesRightCheck || style == mesLeftCheck; }

// Sets a flag for the time of one acceptance.
struct TAcceptingFlag {
    bool& Flag;
    explicit TAcceptingFlag(bool& f) : Flag(f) { Flag = true; }
    // Runs during unwinding too, so an exception from an accept handler can't leave the flag set
    // and make DropSelect ignore every later choice. It stores false rather than the former value,
    // so two of these must not nest on one flag.
    ~TAcceptingFlag() { Flag = false; }
};

}  // namespace

TInplaceEdit* TMCustomGrid::CreateEditor() {
    auto* editor = new TMInplaceEdit(this);
    editor->SetFont(Font());
    return editor;
}

// Null both when no editor exists and when the editor is some other TInplaceEdit descendant, so
// callers have to test the result.
TMInplaceEdit* TMCustomGrid::MInplaceEditor() const { return dynamic_cast<TMInplaceEdit*>(InplaceEditor()); }

// The style is reported even when the result is false, for instance for a drop-down cell with
// allow off. DropSelect, DateTimeSelect and the list and calendar queries rely on this: they
// ignore the result and look at the style alone. A grid without columns or rows reports mesStatic.
bool TMCustomGrid::CurrentCellEditable(TMEditStyle* styleOut) {
    TMEditStyle style = mesStatic;
    bool allow = false;
    if (FCols > 0 && FRows > 0) DoGetEditStyle(GetSelCol(), GetSelRow(), style, allow);
    if (styleOut) *styleOut = style;
    return style != mesStatic && !IsCheckStyle(style) && allow;
}

// Applies the same test as CurrentCellEditable, but to the given cell rather than the selected
// one. For a cell that fails it the mask event isn't raised and the mask stays empty.
AnsiString TMCustomGrid::GetEditMask(int col, int row) {
    AnsiString mask;
    TMEditStyle style = mesStatic;
    bool allow = false;
    DoGetEditStyle(col, row, style, allow);
    if (style != mesStatic && !IsCheckStyle(style) && allow) DoGetEditMask(col, row, mask);
    return mask;
}

void TMCustomGrid::DoGetEditMask(int col, int row, AnsiString& mask) {
    if (OnGetEditMask) OnGetEditMask(this, col, row, mask);
}

// Without an open editor nothing happens, so no mgnEditCancelled navigation is reported for an
// edit that never took place.
void TMCustomGrid::DiscardEditor() {
    if (!EditorMode()) return;
    CancelEditor();
    Navigate(mgnEditCancelled);
}

void TMCustomGrid::HideEditorGoForward() {
    HideEditor();
    Navigate(mgnEditAccepted, true, mgmrAddRow, true);
}

void TMCustomGrid::HideEditorNoMove() {
    HideEditor();
    Navigate(mgnNoMove, false, mgmrNone, false);
}

void TMCustomGrid::UpdateEditorContents() {
    // The fallback covers a missing editor as well as one that isn't a TMInplaceEdit.
    if (TMInplaceEdit* editor = MInplaceEditor()) editor->UpdateEditorContents();
    else InvalidateEditor();
}

void TMCustomGrid::EditorChanged() {
    if (OnEditorChange) OnEditorChange(this);
}

bool TMCustomGrid::GetExtendedEdition() {
    TMInplaceEdit* editor = MInplaceEditor();
    return EditorMode() && editor && editor->DroppedDown();
}

// Cells out of range give an empty string. While the editor is open, col and row serve just for
// that range check and the live editor text is returned, so pass the cell being edited.
AnsiString TMCustomGrid::CurrentEditorText(int col, int row) {
    if (col < 0 || col >= FCols || row < 0 || row >= FRows) return {};
    if (EditorMode() && InplaceEditor()) return InplaceEditor()->Text();
    return GetEditText(col, row);
}

// The column comes from the caller, but the row is the selected one. Styles other than button,
// up-down and check return false before any event is raised.
bool TMCustomGrid::EditButtonClick(int col, bool value) {
    const int row = GetSelRow();
    if (col < 0 || col >= FCols || row < 0 || row >= FRows) return false;
    TMEditStyle style = mesStatic;
    bool allow = false;
    DoGetEditStyle(col, row, style, allow);
    bool down;
    if (style == mesButton) down = false;
    else if (style == mesUpDown || IsCheckStyle(style)) down = value;
    else return false;
    DoEditButtonClick(col, row, down);
    // The whole row is repainted, since the click handler may have changed other cells of it.
    InvalidateRowEx(row);
    if (OnAfterEdit) OnAfterEdit(this);
    return style == mesButton && down;
}

// A negative index counts as no choice. FAccepting blocks re-entry: if an accept or after-edit
// handler leads back here, the inner call returns without accepting a second time.
void TMCustomGrid::DropSelect(int index, const AnsiString& value) {
    TMEditStyle style = mesStatic;
    CurrentCellEditable(&style);
    if (style != mesDrop || index < 0 || FAccepting) return;
    try {
        // Being local to the try block, the flag is already cleared when the catch below calls
        // Navigate.
        TAcceptingFlag accepting(FAccepting);
        DoAcceptEditText(GetSelCol(), GetSelRow(), value, index);
        if (OnAfterEdit) OnAfterEdit(this);
    } catch (...) {
        // A second exception from Navigate is swallowed here, so that the throw below passes on
        // the original one.
        try {
            Navigate(mgnNoMove);
        } catch (...) {
        }
        throw;
    }
}

void TMCustomGrid::DateTimeSelect(TDateTime value) {
    TMEditStyle style = mesStatic;
    CurrentCellEditable(&style);
    if (style != mesCalendar) return;
    DoAcceptDateTime(GetSelCol(), GetSelRow(), value);
    if (OnAfterEdit) OnAfterEdit(this);
}

// For other styles strings and dropDownRows are left as the caller set them.
void TMCustomGrid::GetDropList(TStrings* strings, int& dropDownRows) {
    TMEditStyle style = mesStatic;
    CurrentCellEditable(&style);
    if (style == mesDrop) DoGetDropList(GetSelCol(), GetSelRow(), strings, dropDownRows);
}

void TMCustomGrid::PrepareCalendar(TMCalendarData& calData) {
    TMEditStyle style = mesStatic;
    CurrentCellEditable(&style);
    if (style == mesCalendar) DoPrepareCalendar(GetSelCol(), GetSelRow(), calData);
}

void TMCustomGrid::GetBoldDays(int year, int month, TBrlSetOfIntegers* boldDays) {
    TMEditStyle style = mesStatic;
    CurrentCellEditable(&style);
    if (style == mesCalendar) DoGetBoldDays(GetSelCol(), GetSelRow(), year, month, boldDays);
}

void TMCustomGrid::DoAcceptDateTime(int col, int row, TDateTime value) {
    if (OnAcceptDateTime) OnAcceptDateTime(this, col, row, value);
}

void TMCustomGrid::DoGetDropList(int col, int row, TStrings* strings, int& dropDownRows) {
    if (OnGetDropList) OnGetDropList(this, col, row, strings, dropDownRows);
}

void TMCustomGrid::DoPrepareCalendar(int col, int row, TMCalendarData& calData) {
    if (OnPrepareCalendar) OnPrepareCalendar(this, col, row, calData);
}

void TMCustomGrid::DoGetBoldDays(int col, int row, int year, int month, TBrlSetOfIntegers* boldDays) {
    if (OnGetBoldDays) OnGetBoldDays(this, col, row, year, month, boldDays);
}

void TMCustomGrid::DoPaintCellBorder(TCanvas* canvas, const TRect& r, TColor color) {
    if (FControlDrawStyle != klvcdsAero) {
        // DrawEdge gets a copy because r is const.
        TRect edge = r;
        canvas->DrawEdge(edge, EDGE_SUNKEN, BF_RECT);
        return;
    }
    TColor parentColor = color;
    TKLVComboBox::GetColorOfControlsParent(parentColor, this);
    // Focus takes precedence over the disabled state. With neither, the frame takes the cell's own
    // color and so doesn't stand out.
    const TColor frame = MIsActiveControl() ? AeroColor(TKLVAeroColor::FocusFrame)
                         : !Enabled()       ? AeroColor(TKLVAeroColor::DisabledFrame)
                                            : color;
    // One pixel in on three sides and two at the bottom: 0,0,100,20 becomes 1,1,99,18.
    const TRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 2};
    TKLVComboBox::PaintControlEdges(canvas, inner, parentColor, color, 0, false, false, true, true, true, true,
                                    psSolid);
    TKLVComboBox::PaintControlEdges(canvas, r, parentColor, frame, 1, true, false, true, true, true, true, psSolid);
}

void TMCustomGrid::DoPaintBackground(TCanvas* canvas, const TRect& r, TPoint origin, TColor color) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    if (!FWallpaper) {
        canvas->FillRect(r);
        return;
    }
    // Moves the origin by the size of the columns and rows before the first visible ones, so the
    // wallpaper position follows scrolling. With LeftCol 2 and widths 50 and 80, X grows by 130;
    // with TopRow 3 and row height 18, Y grows by 54.
    for (int c = 0; c < LeftCol() && c < ColCount(); ++c) origin.X += ColWidths(c);
    origin.Y += RowHeight() * TopRow();
    FWallpaper->PaintControlBackground(this, canvas, r, origin, color);
}

// --- Images of the image lists ---------------------------------------------------------------

void TMCustomGrid::DoGetImages(int col, int row, bool& showStatPic, bool& showPic, int& statPic, int& statMask,
                               int& pic, int& mask, bool highlighted) {
    // OnGetImagesEx takes precedence and is asked for every column. OnGetImages is asked for
    // column 0 alone and can't alter the show flags.
    if (OnGetImagesEx) OnGetImagesEx(this, col, row, showStatPic, showPic, statPic, statMask, pic, mask, highlighted);
    else if (col == 0 && OnGetImages) OnGetImages(this, row, statPic, statMask, pic, mask, highlighted);
}

int TMCustomGrid::TCellImages::StatWidth() const { return ShowStat && StateList ? StateList->Width() : 0; }

int TMCustomGrid::TCellImages::PicWidth() const { return ShowPic && PicList ? PicList->Width() : 0; }

TMCustomGrid::TCellImages TMCustomGrid::CellImages(int col, int row, bool highlighted) {
    TCellImages images;
    images.StateList = FStateImages;
    images.PicList = FImages;
    if (!FStateImages && !FImages) return images;
    // Defaults before the event: images appear in column 0 only, unless OnGetImagesEx decides
    // otherwise.
    images.ShowStat = col == 0 && FStateImages;
    images.ShowPic = col == 0 && FImages;
    DoGetImages(col, row, images.ShowStat, images.ShowPic, images.StatPic, images.StatMask, images.Pic, images.Mask,
                highlighted);
    // A handler may switch on an image whose list isn't assigned. Masking the flags again lets
    // PaintCellImages use the list pointers without a null test.
    images.ShowStat = images.ShowStat && FStateImages;
    images.ShowPic = images.ShowPic && FImages;
    return images;
}

void TMCustomGrid::PaintCellImages(TCanvas* canvas, const TCellImages& images, int left, const TRect& content,
                                   TColor bg) {
    auto paintOne = [&](TCustomImageList* list, int index, int overlay) {
        // Centered in the row height, not in the height of content: a 16 pixel image in a 20 pixel
        // row starts 2 pixels down.
        const int top = content.Top + (RowHeight() - list->Height()) / 2;
        const TRect r{left, top, left + list->Width(), top + list->Height()};
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(bg);
        canvas->FillRect(r);
        // An index out of range still gets its background filled and its width used up, so what
        // follows keeps its place. The overlay is drawn only over a valid image.
        if (index >= 0 && index < list->Count()) {
            list->Draw(canvas, r.Left, r.Top, index);
            if (overlay >= 0 && overlay < list->Count()) list->Draw(canvas, r.Left, r.Top, overlay);
        }
        left += list->Width();
    };
    if (images.ShowStat) paintOne(images.StateList, images.StatPic, images.StatMask);
    if (images.ShowPic) paintOne(images.PicList, images.Pic, images.Mask);
}

// --- Owner-drawn images and named pictures ---------------------------------------------------

TMCustomGrid::TGraphicNames TMCustomGrid::GraphicNames(int col, int row) {
    TGraphicNames g;
    // These sizes hold for any the handler leaves alone.
    for (int i = 0; i < 2; ++i) g.Width[i] = g.Height[i] = FGraphicHeightReserve;
    // Called without a test, so callers must first make sure that OnGetGraphicNames is assigned.
    OnGetGraphicNames(this, g.Width[0], g.Height[0], g.Name[0], g.Mask[0], g.Grayed[0], g.Width[1], g.Height[1],
                      g.Name[1], g.Mask[1], g.Grayed[1], col, row);
    for (int i = 0; i < 2; ++i) {
        // A negative size would otherwise reduce the space summed up in DoOwnerDrawImagesGetSpace.
        g.Width[i] = std::max(g.Width[i], 0);
        g.Height[i] = std::max(g.Height[i], 0);
    }
    return g;
}

bool TMCustomGrid::DoOwnerDrawImagesGetSpace(int& space, int col, int row) {
    space = 0;
    if (OnOwnerDrawImagesGetSpace && OnOwnerDrawImagesPaint) {
        OnOwnerDrawImagesGetSpace(this, space, col, row);
        space = std::max(space, 0);
    } else if (FPictureList && OnGetGraphicNames) {
        const TGraphicNames g = GraphicNames(col, row);
        for (int i = 0; i < 2; ++i) {
            if (!g.Shown(i)) continue;
            // Stacked pictures need the wider width, side by side ones the sum: 16 and 24 give 24
            // or 40.
            space = FGraphicVerticalLayout ? std::max(space, g.Width[i]) : space + g.Width[i];
        }
    }
    return space > 0;
}

// The result tells whether the images were handled here. It is true even if none of the names is
// found in the picture list.
bool TMCustomGrid::DoOwnerDrawImagesPaint(TCanvas* canvas, const TRect& r, int col, int row, bool highlighted) {
    if (OnOwnerDrawImagesGetSpace && OnOwnerDrawImagesPaint) {
        OnOwnerDrawImagesPaint(this, canvas, r, col, row, highlighted);
        return true;
    }
    if (!FPictureList || !OnGetGraphicNames) return false;
    const TGraphicNames g = GraphicNames(col, row);
    if (!g.Shown(0) && !g.Shown(1)) return false;
    TColor bg = BackgroundColor(FUniformImageBackground ? false : highlighted);
    if (!FUniformImageBackground) {
        TColor fg = ForegroundColor(highlighted);
        const int painted = FPaintedLine;
        FPaintedLine = 0;
        DoGetColors(col, row, bg, fg, highlighted);
        FPaintedLine = painted;
    }
    const int middleX = (r.Left + r.Right) / 2, middleY = (r.Top + r.Bottom) / 2;
    int left = r.Left;
    for (int i = 0; i < 2; ++i) {
        if (!g.Shown(i)) continue;
        int x, y;
        if (FGraphicVerticalLayout) {
            x = middleX - g.Width[i] / 2;
            // The first picture ends at the middle and the second begins there: in a cell from 0
            // to 40 with heights of 16, they start at 4 and 20.
            y = i == 0 ? middleY - g.Height[i] : middleY;
        } else {
            x = left;
            y = middleY - g.Height[i] / 2;
            // Advanced before the lookup, so a picture that isn't found still keeps its slot.
            left += g.Width[i];
        }
        auto found = [this](const AnsiString& name) {
            return Trim(name).empty() ? nullptr : FPictureList->FindPicture(name);
        };
        TMNamedPicture* picture = found(g.Name[i]);
        TMNamedPicture* overlay = found(g.Mask[i]);
        // With only the overlay found, it is drawn as the picture itself, without an overlay.
        if (!picture) std::swap(picture, overlay);
        if (!picture) continue;
        TBitmap* rendering =
            picture->GetBmpRes(g.Grayed[i] ? npeffGrayed : npeffNone, bg, g.Width[i], g.Height[i], overlay);
        if (rendering) canvas->Draw(x, y, rendering);
    }
    return true;
}

void TMCustomGrid::MWMCommand(TMessage& m) {
    // EN_CHANGE ends here with result 0 and never reaches TCustomGrid; other commands go on to it.
    if (CommandCode(m.WParam) == EN_CHANGE) {
        m.Result = 0;
        return;
    }
    TCustomGrid::Dispatch(m);
}
