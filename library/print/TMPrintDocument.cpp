/*
 * Lays records out on pages and paints them again later from snapshots. One live band serves many
 * records: for each record the document prepares the band, measures it and places an image that
 * remembers the sizes, field positions and contents of that moment. Painting reverses this,
 * loading the snapshot back into the band before its fields draw, so the band is shared, changing
 * state and must outlive its images. Documents own pages, pages own subpages and band images, and
 * each of these objects enters and leaves its owner's list by itself. Graphic and text mode share
 * the same path and differ in the units and the measurements used.
 */
#include "library/print/TMPrintDocument.h"

#include <algorithm>
#include <string>

#include "library/print/TMPrintBand.h"
#include "library/print/TMPrintCharMap.h"

namespace {

template <class T>
int IndexIn(const std::vector<T*>& list, const T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// Packs size and active flag into one int: size + 1 when active, ~size when not. A width of 100
// gives 101 or -101, and a width of 0 gives 1 or -1, so the sign alone tells the flag.
int ColumnState(const TMPrintColumn* column, bool textMode) {
    const int size = textMode ? column->TextWidth() : column->Width();
    return column->Active() ? size + 1 : ~size;
}

int RowState(const TMPrintRow* row, bool textMode) {
    const int size = textMode ? row->TextHeight() : row->Height();
    return row->Active() ? size + 1 : ~size;
}

// Undoes both encodings: 101 gives 100, and ~(-101) gives 100 as well.
int SizeOfState(int state) { return state >= 0 ? state - 1 : ~state; }

}  // namespace

// ---- field image -------------------------------------------------------------

void TMPrintFieldImage::Initialize(TMPrintBandImage* image, TMPrintField* field) {
    // The image keeps a plain pointer to the live field; what may differ from record to record is
    // copied beside it.
    Field = field;
    TextMode = image->GetPrintDoc()->TextMode();
    if (field->Hidden()) {
        Visible = false;
        return;
    }
    // The position is relative to the band and follows from the column and row sizes in force now,
    // so the band must already be prepared for this record.
    Visible = TextMode ? field->GetTextPosition(Position) : field->GetPosition(Position);
    if (Visible) {
        // A field lying wholly outside the band's placed area is treated as invisible and is
        // skipped by storing, restoring and painting alike. In a band 500 wide, a field starting
        // at 500 is out, while one from 490 to 600 stays.
        Visible = Position.Right > 0 && Position.Bottom > 0 && Position.Left < image->FPlacement.Width() &&
                  Position.Top < image->FPlacement.Height();
    }
    // A field without StoreDetails keeps no copy, so it paints with whatever it holds at that
    // time, including what OnRestore puts in.
    if (Visible && field->StoreDetails()) StoreFieldDetails();
}

void TMPrintFieldImage::StoreFieldDetails() {
    Text = AnsiToUnicode(Field->GetLines()->Text());
    AlignmentH = Field->AlignmentH();
    AlignmentV = Field->AlignmentV();
    for (int i = 0; i < 4; ++i) Frames[i] = TextMode ? Field->GetTextFrame(i) : Field->GetFrame(i);
    // Colours and background are not captured in text mode; RestoreFieldDetails stops at the same
    // point, so the unset members are never written into the field.
    if (TextMode) return;
    FrameColor = Field->FrameColor();
    Background = Field->Background();
    BackgroundColor = Field->BackgroundColor();
}

// Mirrors StoreFieldDetails member by member. A detail added to one has to be added to the other,
// on the same side of the text-mode test.
void TMPrintFieldImage::RestoreFieldDetails() {
    Field->GetLines()->SetText(UnicodeToAnsi(Text));
    Field->SetAlignmentH(AlignmentH);
    Field->SetAlignmentV(AlignmentV);
    if (TextMode) {
        for (int i = 0; i < 4; ++i) Field->SetTextFrame(i, Frames[i]);
        return;
    }
    for (int i = 0; i < 4; ++i) Field->SetFrame(i, Frames[i]);
    Field->SetFrameColor(FrameColor);
    Field->SetBackground(Background);
    Field->SetBackgroundColor(BackgroundColor);
}

// ---- band image --------------------------------------------------------------

TMPrintBandImage::TMPrintBandImage(TMPrintPage* page, TMPrintBand* band, const TRect& placement,
                                   const TMPrintRecordDescription& description)
    : FPage(page), FBand(band), FPlacement(placement), FDescription(description) {
    // From here the page owns the image. Callers of new need not keep the pointer, and deleting
    // the image takes it off the page again.
    page->FBandImages.push_back(this);
    FTextCondensed = band->TextCondensed();
    const bool textMode = GetPrintDoc()->TextMode();
    // The states depend on the document's mode: only the text sizes or only the graphic sizes are
    // kept, and RestoreBandDetails writes back the same kind.
    for (int i = 0; i < band->Columns()->Count(); ++i)
        FColumnStates.push_back(ColumnState(band->Columns()->GetColumns(i), textMode));
    for (int i = 0; i < band->Rows()->Count(); ++i) FRowStates.push_back(RowState(band->Rows()->GetRows(i), textMode));
    // Field images come last because their visibility test reads FPlacement and their mode comes
    // from the page's document, both of which are already set.
    FFieldImages.resize(band->Fields()->Count());
    for (int i = 0; i < band->Fields()->Count(); ++i) FFieldImages[i].Initialize(this, band->Fields()->GetFields(i));
}

// Removing itself from the list is what lets ClearBandImages loop until the list is empty.
TMPrintBandImage::~TMPrintBandImage() {
    auto& images = FPage->FBandImages;
    const auto found = std::find(images.begin(), images.end(), this);
    if (found != images.end()) images.erase(found);
}

TMPrintDocument* TMPrintBandImage::GetPrintDoc() const { return FPage->Document(); }

int TMPrintBandImage::GetBandImageIndex() const {
    const int index = IndexIn(FPage->FBandImages, this);
    if (index < 0) throw EMPrintError(EMPrintError::BandImageNotOnPage, AnsiString());
    return index;
}

// Refreshes field contents only; visibility, positions and the column and row states stay as they
// were at placement.
void TMPrintBandImage::StoreBandDetails() {
    for (auto& image : FFieldImages)
        if (image.Visible && image.Field->StoreDetails()) image.StoreFieldDetails();
}

// Overwrites the live band with this record's state and leaves it that way; nothing puts back what
// the band held before.
void TMPrintBandImage::RestoreBandDetails() {
    FBand->SetTextCondensed(FTextCondensed);
    const bool textMode = GetPrintDoc()->TextMode();
    // The second bound covers a band that has lost columns since the snapshot; columns added later
    // keep their current state. Rows are handled the same way.
    for (size_t i = 0; i < FColumnStates.size() && static_cast<int>(i) < FBand->Columns()->Count(); ++i) {
        TMPrintColumn* column = FBand->Columns()->GetColumns(static_cast<int>(i));
        column->SetActive(FColumnStates[i] >= 0);
        if (textMode) column->SetTextWidth(SizeOfState(FColumnStates[i]));
        else column->SetWidth(SizeOfState(FColumnStates[i]));
    }
    for (size_t i = 0; i < FRowStates.size() && static_cast<int>(i) < FBand->Rows()->Count(); ++i) {
        TMPrintRow* row = FBand->Rows()->GetRows(static_cast<int>(i));
        row->SetActive(FRowStates[i] >= 0);
        if (textMode) row->SetTextHeight(SizeOfState(FRowStates[i]));
        else row->SetHeight(SizeOfState(FRowStates[i]));
    }
    for (auto& image : FFieldImages)
        if (image.Visible && image.Field->StoreDetails()) image.RestoreFieldDetails();
    // The event runs last, so the handler sees the restored band and its changes are not
    // overwritten by the snapshot.
    if (FBand->OnRestore) FBand->OnRestore(FBand, GetPrintDoc(), FDescription);
}

void TMPrintBandImage::Paint(TCanvas* canvas, int x, int y, int xppi, int yppi, TMPrintContext context,
                             const TRect* clip) {
    // Another image of the same band may have been painted in between, so the state has to be
    // loaded before each painting.
    RestoreBandDetails();
    const bool driver = context == pctxDriver || context == pctxDriverNoRaster;
    for (auto& image : FFieldImages) {
        if (!image.Visible) continue;
        // FinallyHidden counts only in the two driver contexts; in other contexts, such as a
        // preview, the field is still drawn.
        if (driver && image.Field->FinallyHidden()) continue;
        // Stored positions are relative to the band; x and y are the band's own corner on the
        // target.
        const TRect& p = image.Position;
        image.Field->Paint(canvas, TRect{p.Left + x, p.Top + y, p.Right + x, p.Bottom + y}, xppi, yppi, context, clip);
    }
}

void TMPrintBandImage::TextPaint(TMPrintCharMap* map, int x, int y) {
    RestoreBandDetails();
    for (auto& image : FFieldImages) {
        if (!image.Visible) continue;
        const TRect& p = image.Position;
        image.Field->TextPaint(map, TRect{p.Left + x, p.Top + y, p.Right + x, p.Bottom + y});
    }
}

// ---- page ----------------------------------------------------------------------

TMPrintPage::TMPrintPage(TMPrintDocument* document, TMPrintPage* parentPage)
    : FDocument(document), FParentPage(parentPage) {
    // Subpages go one level deep only. The check comes before the page enters a list, so a refused
    // page leaves no trace in its parent.
    if (parentPage && parentPage->FParentPage) throw EMPrintError(EMPrintError::SubpageOfSubpage, AnsiString());
    if (parentPage) parentPage->FSubpages.push_back(this);
    else document->FPages.push_back(this);
}

TMPrintPage::~TMPrintPage() {
    // Children go first, while this page is still intact, because each image and subpage erases
    // itself from this page's lists as it is destroyed.
    ClearBandImages();
    ClearSubpages();
    auto& list = FParentPage ? FParentPage->FSubpages : FDocument->FPages;
    const auto found = std::find(list.begin(), list.end(), this);
    if (found != list.end()) list.erase(found);
}

int TMPrintPage::GetPageIndex() const {
    // A subpage has no number of its own among the pages and reports its parent's; GetSubpageIndex
    // tells subpages apart and gives -1 for a main page.
    if (FParentPage) return FParentPage->GetPageIndex();
    const int index = IndexIn(FDocument->FPages, this);
    if (index < 0) throw EMPrintError(EMPrintError::PageNotInDocument, AnsiString());
    return index;
}

int TMPrintPage::GetSubpageIndex() const {
    if (!FParentPage) return -1;
    const int index = IndexIn(FParentPage->FSubpages, this);
    if (index < 0) throw EMPrintError(EMPrintError::SubpageNotOnPage, AnsiString());
    return index;
}

TMPrintPage* TMPrintPage::GetSubpages(int index) const {
    if (index < 0 || index >= GetSubpageCount())
        throw EMPrintError(EMPrintError::SubpageIndexOutOfBounds, std::to_string(index));
    return FSubpages[index];
}

TMPrintBandImage* TMPrintPage::GetBandImages(int index) const {
    if (index < 0 || index >= GetBandImageCount())
        throw EMPrintError(EMPrintError::BandImageIndexOutOfBounds, std::to_string(index));
    return FBandImages[index];
}

void TMPrintPage::ClearSubpages() {
    while (!FSubpages.empty()) delete FSubpages.back();
}

void TMPrintPage::ClearBandImages() {
    // -1 means nothing has been placed yet, which differs from a band ending at 0.
    FMaxBodyBottom = FMinFooterTop = -1;
    while (!FBandImages.empty()) delete FBandImages.back();
}

// Places one record inside rect. On success rect becomes the area taken; if the band does not fit,
// the result is null and rect is unchanged, though the record has been prepared and OnPlacement
// has already run.
TMPrintBandImage* TMPrintPage::AddBandImage(TMPrintBand* band, TRect& rect, const TMPrintRecordDescription& description,
                                            TMAlignment horizontal, TMAlignment vertical, bool widthFree,
                                            bool heightFree) {
    // The event may change this copy, and the changed copy is what the image stores; the caller's
    // description stays as it was.
    TMPrintRecordDescription record = description;
    FDocument->PrepareRecord(band, record);
    const bool textMode = FDocument->TextMode();
    // Measured only after PrepareRecord, since the event and the row adjustment can change the
    // size.
    const int w = textMode ? band->GetTextTotalWidth() : band->GetTotalWidth();
    const int h = textMode ? band->GetTextTotalHeight() : band->GetTotalHeight();
    TRect placed = rect;
    // Alignment fixes one edge and derives the other. In a rect from 0 to 1900, a band 500 wide
    // goes to 1400..1900 at the right, 700..1200 in the centre and 0..500 at the left.
    if (horizontal == maRightBottom) {
        placed.Left = placed.Right - w;
    } else if (horizontal == maCenter) {
        placed.Left = (placed.Left + placed.Right - w) / 2;
        placed.Right = placed.Left + w;
    } else {
        placed.Right = placed.Left + w;
    }
    if (vertical == maRightBottom) {
        placed.Top = placed.Bottom - h;
    } else if (vertical == maCenter) {
        placed.Top = (placed.Top + placed.Bottom - h) / 2;
        placed.Bottom = placed.Top + h;
    } else {
        placed.Bottom = placed.Top + h;
    }
    // The test uses the offered rect, not the placed one. With widthFree or heightFree the band
    // may stick out of it.
    if (!widthFree && w > rect.Width()) return nullptr;
    if (!heightFree && h > rect.Height()) return nullptr;
    rect = placed;
    auto* image = new TMPrintBandImage(this, band, placed, record);
    // Bottom-aligned bands count as footers and lower FMinFooterTop; top-aligned and centred ones
    // count as body and raise FMaxBodyBottom.
    if (vertical == maRightBottom) {
        const int top = std::max(placed.Top, 0);
        if (FMinFooterTop == -1 || FMinFooterTop > top) FMinFooterTop = top;
    } else {
        const int bottom = std::max(placed.Bottom, 0);
        if (FMaxBodyBottom == -1 || FMaxBodyBottom < bottom) FMaxBodyBottom = bottom;
    }
    return image;
}

// Places a header or footer and narrows the window from top to bottom by its height, so repeated
// calls stack: a second header goes below the first, a second footer above it.
TMPrintBandImage* TMPrintPage::AddEdgeImage(TMPrintBand* band, int& top, int& bottom, TMAlignment horizontal, int tag,
                                            const AnsiString& title, bool widthFree, bool footer) {
    TMPrintRecordDescription description;
    description.Tag = tag;
    description.Title = title;
    description.PageIndex = GetPageIndex();
    description.SubpageIndex = GetSubpageIndex();
    TRect rect{0, top, FDocument->PageWidthFor(band), bottom};
    TMPrintBandImage* image =
        AddBandImage(band, rect, description, horizontal, footer ? maRightBottom : maLeftTop, widthFree, false);
    // Unlike a record, a header or footer cannot move on to another page, so not fitting is an
    // error here.
    if (!image) throw EMPrintError(footer ? 942 : 941, band->Name());
    if (footer) bottom = image->Placement().Top;
    else top = image->Placement().Bottom;
    return image;
}

TMPrintBandImage* TMPrintPage::AddHeaderBandImage(TMPrintBand* band, int& top, int& bottom, TMAlignment horizontal,
                                                  int tag, const AnsiString& title, bool widthFree) {
    return AddEdgeImage(band, top, bottom, horizontal, tag, title, widthFree, false);
}

TMPrintBandImage* TMPrintPage::AddFooterBandImage(TMPrintBand* band, int& top, int& bottom, TMAlignment horizontal,
                                                  int tag, const AnsiString& title, bool widthFree) {
    return AddEdgeImage(band, top, bottom, horizontal, tag, title, widthFree, true);
}

// Places records downwards from description.RecordIndex until the records or the room run out, and
// returns how many stay on this page. rect comes back as the area they cover.
int TMPrintPage::AddColumnOfBandImages(TMPrintBand* band, TRect& rect, const TMPrintRecordDescription& description,
                                       TMAlignment horizontal, TList* images, bool widthFree, int reserve) {
    TMPrintRecordDescription d = description;
    const int firstIndex = description.RecordIndex;
    int cursor = rect.Top;
    if (reserve < 0) reserve = 0;
    int n = 0;
    std::vector<TMPrintBandImage*> held;
    auto placeAt = [&](TMPrintRecordDescription& record) {
        TRect place{rect.Left, cursor, rect.Right, rect.Bottom};
        // Room is reserved below the final record only. With records 300 high, a rect from 0 to
        // 1000 and a reserve of 200, the third and final record would need 600..900 but may only
        // reach 800, so it is left for the next page.
        if (record.RecordIndex >= record.RecordCount - 1) place.Bottom -= reserve;
        return AddBandImage(band, place, record, horizontal, maLeftTop, widthFree, false);
    };
    for (;;) {
        d.IndexOnPage = n;
        d.RecordIndex = firstIndex + n;
        if (d.RecordIndex >= d.RecordCount) break;
        // At this point only the very last record is known to end the page; for others it turns
        // out when the next one fails to fit.
        d.LastOnPage = d.RecordIndex >= d.RecordCount - 1;
        TMPrintBandImage* image = placeAt(d);
        if (!image) break;
        held.push_back(image);
        ++n;
        cursor = image->Placement().Bottom;
    }
    // Records remain: the last one placed goes again as the last on this
    // page, since that may change its height (a closing row, a total).
    if (firstIndex + n < d.RecordCount) {
        // If the record no longer fits once it is marked as last, it is dropped and the one before
        // it is tried in the same way. Each round removes one image, so the loop ends with a
        // record placed or with none held.
        while (!held.empty()) {
            TMPrintBandImage* last = held.back();
            held.pop_back();
            // Takes over the description stored with the image, and its old top becomes the
            // cursor, so the new image starts exactly where the old one did.
            last->GetDescription(d);
            cursor = last->Placement().Top;
            delete last;
            d.LastOnPage = true;
            if (TMPrintBandImage* again = placeAt(d)) {
                held.push_back(again);
                break;
            }
        }
    }
    if (held.empty()) {
        // An empty area at the top left corner: callers take rect.Bottom as their next top, which
        // therefore does not move when nothing was placed.
        rect = TRect{rect.Left, rect.Top, rect.Left, rect.Top};
    } else {
        TRect all = held.front()->Placement();
        for (auto* image : held) {
            const TRect& p = image->Placement();
            all = TRect{std::min(all.Left, p.Left), std::min(all.Top, p.Top), std::max(all.Right, p.Right),
                        std::max(all.Bottom, p.Bottom)};
        }
        rect = all;
    }
    // The list receives only the images that remained after the retries. They still belong to the
    // page.
    if (images)
        for (auto* image : held) images->Add(image);
    return static_cast<int>(held.size());
}

// A main page also takes in its subpages, while a subpage answers for itself; with nothing placed
// the result is 0.
int TMPrintPage::GetMaxBodyBottom() const {
    int value = std::max(FMaxBodyBottom, 0);
    if (!FParentPage)
        for (auto* sub : FSubpages) value = std::max(value, std::max(sub->FMaxBodyBottom, 0));
    return value;
}

int TMPrintPage::GetMinFooterTop() const {
    int value = std::max(FMinFooterTop, 0);
    if (!FParentPage)
        for (auto* sub : FSubpages) value = std::min(value, std::max(sub->FMinFooterTop, 0));
    return value;
}

void TMPrintPage::Paint(TCanvas* canvas, int x, int y, int xppi, int yppi, TMPrintContext context, const TRect* clip) {
    // Both resolutions are divisors below, so zero or less is raised to 1.
    if (xppi <= 0) xppi = 1;
    if (yppi <= 0) yppi = 1;
    const TRect pixels = clip ? *clip : canvas->ClipRect();
    // Converts the clip from pixels to tenths of a millimetre, 254 to the inch. Right and bottom
    // round up so that a partly covered unit is not lost: at 600 ppi, pixel 4961 is 2100.2 units
    // and becomes 2101. The product is formed in 64 bits because large pixel values would overflow
    // an int.
    const TRect limit{static_cast<int>(static_cast<long long>(pixels.Left) * 254 / xppi),
                      static_cast<int>(static_cast<long long>(pixels.Top) * 254 / yppi),
                      static_cast<int>((static_cast<long long>(pixels.Right) * 254 + xppi - 1) / xppi),
                      static_cast<int>((static_cast<long long>(pixels.Bottom) * 254 + yppi - 1) / yppi)};
    // A copy: painting restores bands, which never changes the image list.
    const std::vector<TMPrintBandImage*> images = FBandImages;
    for (TMPrintBandImage* image : images) {
        const TRect& p = image->Placement();
        if (p.Width() <= 0 || p.Height() <= 0) continue;
        const TRect shifted{p.Left + x, p.Top + y, p.Right + x, p.Bottom + y};
        // Images clear of the clip are skipped, which also saves restoring their band; one that
        // merely touches its left or top edge is still painted.
        if (shifted.Left < limit.Right && shifted.Top < limit.Bottom && shifted.Right >= limit.Left &&
            shifted.Bottom >= limit.Top)
            image->Paint(canvas, shifted.Left, shifted.Top, xppi, yppi, context, clip);
    }
}

void TMPrintPage::TextPaint(TMPrintCharMap* normalMap, TMPrintCharMap* condensedMap, int normalLeft, int condensedLeft,
                            int top, int gapTo, int gapFrom) {
    const std::vector<TMPrintBandImage*> images = FBandImages;
    for (TMPrintBandImage* image : images) {
        TRect p = image->Placement();
        if (p.Width() <= 0 || p.Height() <= 0) continue;
        if (gapTo >= 0 && gapTo < gapFrom && p.Top >= gapFrom) {
            p.Top -= gapFrom - gapTo;
            p.Bottom -= gapFrom - gapTo;
        }
        // Each image goes to the map of its own pitch, as recorded at placement. A null map leaves
        // out the bands of that pitch, so a caller can paint one pitch alone.
        TMPrintCharMap* map = image->TextCondensed() ? condensedMap : normalMap;
        if (!map) continue;
        // Columns are counted in characters of the pitch, so each map has its own left offset; the
        // top line is common to both.
        const int left = image->TextCondensed() ? condensedLeft : normalLeft;
        if (p.Left < left + map->ColumnCount() && p.Top < top + map->LineCount() && p.Right >= left && p.Bottom >= top)
            image->TextPaint(map, p.Left - left, p.Top - top);
    }
}

// ---- document ------------------------------------------------------------------

TMPrintDocument::TMPrintDocument(bool textMode) : FTextMode(textMode) {}

TMPrintDocument::~TMPrintDocument() { ClearPages(); }

TMPrintPage* TMPrintDocument::GetPages(int index) const {
    if (index < 0 || index >= GetPageCount())
        throw EMPrintError(EMPrintError::PageIndexOutOfBounds, std::to_string(index));
    return FPages[index];
}

void TMPrintDocument::ClearPages() {
    while (!FPages.empty()) delete FPages.back();
}

int TMPrintDocument::PageWidthFor(const TMPrintBand* band) const {
    if (!FTextMode) return FPageWidth;
    // In text mode the width is a number of characters and depends on the band's pitch; no band
    // means normal pitch.
    return band && band->TextCondensed() ? FTextCondensedWidth : FTextNormalWidth;
}

void TMPrintDocument::PrepareRecord(TMPrintBand* band, TMPrintRecordDescription& description) {
    // Fields are shown again first, so that a field hidden by OnPlacement for one record does not
    // stay hidden for the next.
    for (int i = 0; i < band->Fields()->Count(); ++i) band->Fields()->GetFields(i)->SetHidden(false);
    if (band->OnPlacement) band->OnPlacement(band, this, description);
    // Rows are adjusted after the event, so that they follow the contents it has just put into the
    // fields.
    for (int i = 0; i < band->Rows()->Count(); ++i) band->Rows()->GetRows(i)->AutoAdjustToFields(FTextMode, true);
}

void TMPrintDocument::CallNewPage(const TMPrintNewPageEvent& newPage, TMPrintPage* page, int tag,
                                  const AnsiString& title, int& top, int& bottom) {
    // The document's own event runs before the one given for this call. Both work on the same top
    // and bottom, so the second sees the window as the first left it.
    if (OnNewPage) OnNewPage(this, page, tag, title, top, bottom);
    if (newPage) newPage(this, page, tag, title, top, bottom);
}

// Prints count records one below the other, first in the free window of the last page, then on as
// many new pages as needed. On return top and bottom describe the window left on the final page,
// so handing them to the next call continues right below.
int TMPrintDocument::AddRecordsInOneColumnEx(int count, TMPrintBand* band, TMAlignment alignment,
                                             const TMPrintNewPageEvent& newPage, int tag, const AnsiString& title,
                                             int* top, int* bottom, bool widthFree, int reserve) {
    TMPrintRecordDescription d;
    d.Tag = tag;
    d.Title = title;
    int windowTop = 0, windowBottom = FullHeight();
    // Both limits are clamped so that the window is never negative: a top beyond the page gives an
    // empty window at its end, and a bottom above top is raised to top. An empty window sends the
    // records straight to a new page.
    if (top && *top > 0) windowTop = std::min(*top, windowBottom);
    if (bottom && *bottom < windowBottom) windowBottom = std::max(*bottom, windowTop);
    int placed = 0;
    // An existing page is continued without calling the new-page events, so it gets no second
    // header.
    if (windowBottom > windowTop && !FPages.empty() && count > 0) {
        TMPrintPage* last = FPages.back();
        d.PageIndex = last->GetPageIndex();
        d.SubpageIndex = last->GetSubpageIndex();
        d.RecordIndex = 0;
        d.RecordCount = count;
        TRect rect{0, windowTop, PageWidthFor(band), windowBottom};
        // The result may be 0 when the remaining space is too small; the loop below then starts
        // with record 0 on a new page.
        placed = last->AddColumnOfBandImages(band, rect, d, alignment, nullptr, widthFree, reserve);
        windowTop = rect.Bottom;
        if (top) *top = windowTop;
        if (bottom) *bottom = windowBottom;
    }
    while (placed < count) {
        auto* page = new TMPrintPage(this, nullptr);
        windowTop = 0;
        windowBottom = FullHeight();
        d.PageIndex = page->GetPageIndex();
        d.SubpageIndex = page->GetSubpageIndex();
        // The events place headers and footers and narrow the window, so they have to run before
        // the rect for the records is built.
        CallNewPage(newPage, page, tag, title, windowTop, windowBottom);
        d.RecordIndex = placed;
        d.RecordCount = count;
        TRect rect{0, windowTop, PageWidthFor(band), windowBottom};
        const int k = page->AddColumnOfBandImages(band, rect, d, alignment, nullptr, widthFree, reserve);
        // Zero means that not even one record fits on a fresh page, in height or, unless widthFree
        // is set, in width. Throwing keeps the loop from adding pages forever.
        if (k < 1) throw EMPrintError(EMPrintError::RecordTooHigh, band->Name());
        windowTop = rect.Bottom;
        if (top) *top = windowTop;
        if (bottom) *bottom = windowBottom;
        placed += k;
    }
    return count > 0 ? placed : 0;
}

int TMPrintDocument::AddRecordsInOneColumn(int count, TMPrintBand* band, TMAlignment alignment, TMPrintBand* headerBand,
                                           TMAlignment headerAlignment, TMPrintBand* footerBand,
                                           TMAlignment footerAlignment, int tag, const AnsiString& title, int* top,
                                           int* bottom, bool widthFree, int reserve) {
    // SimpleNewPage reads these members for each new page, since the event's parameters have no
    // place for the bands. They stay set after the call, until the next one replaces them.
    HeaderBand = headerBand;
    HeaderAlignment = headerAlignment;
    FooterBand = footerBand;
    FooterAlignment = footerAlignment;
    HeaderFooterWidthFree = widthFree;
    return AddRecordsInOneColumnEx(
        count, band, alignment,
        [this](TMPrintDocument* doc, TMPrintPage* page, int t, const AnsiString& text, int& windowTop,
               int& windowBottom) { SimpleNewPage(doc, page, t, text, windowTop, windowBottom); },
        tag, title, top, bottom, widthFree, reserve);
}

void TMPrintDocument::SimpleNewPage(TMPrintDocument*, TMPrintPage* page, int tag, const AnsiString& title, int& top,
                                    int& bottom) {
    if (HeaderBand)
        page->AddHeaderBandImage(HeaderBand, top, bottom, HeaderAlignment, tag, title, HeaderFooterWidthFree);
    if (FooterBand)
        page->AddFooterBandImage(FooterBand, top, bottom, FooterAlignment, tag, title, HeaderFooterWidthFree);
}

// Spreads records too wide for one page over a main page and its subpages. The main page decides
// how many records a page takes; each subpage repeats the same records from the same starting
// index, and the band's events can tell the parts apart by SubpageIndex.
int TMPrintDocument::AddMultipageRecords(int subpages, int count, TMPrintBand* band, TMAlignment alignment,
                                         const TMPrintNewPageEvent& newPage, int tag, const AnsiString& title, int* top,
                                         int* bottom, bool widthFree, int reserve) {
    if (subpages < 0) subpages = 0;
    TMPrintRecordDescription d;
    d.Tag = tag;
    d.Title = title;
    int windowTop = 0, windowBottom = FullHeight();
    if (top && *top > 0) windowTop = std::min(*top, windowBottom);
    if (bottom && *bottom < windowBottom) windowBottom = std::max(*bottom, windowTop);
    int placed = 0;
    auto placeOnSubpages = [&](TMPrintPage* page, const TRect& offered, bool reuse) {
        for (int i = 0; i < subpages; ++i) {
            TMPrintPage* sub = nullptr;
            // On a continued page the subpages already there are filled further, and only missing
            // ones are created, with their new-page events.
            if (reuse && i < page->GetSubpageCount()) {
                sub = page->GetSubpages(i);
            } else {
                sub = new TMPrintPage(this, page);
                int subTop = 0, subBottom = FullHeight();
                CallNewPage(newPage, sub, tag, title, subTop, subBottom);
            }
            d.PageIndex = sub->GetPageIndex();
            d.SubpageIndex = sub->GetSubpageIndex();
            // A fresh copy for each subpage, because the call shrinks its rect to the area used.
            // All of them start from the window offered on the main page, so the first records
            // line up.
            TRect copy = offered;
            sub->AddColumnOfBandImages(band, copy, d, alignment, nullptr, widthFree, reserve);
        }
    };
    if (windowBottom > windowTop && !FPages.empty() && count > 0) {
        TMPrintPage* last = FPages.back();
        d.PageIndex = last->GetPageIndex();
        d.SubpageIndex = last->GetSubpageIndex();
        d.RecordIndex = 0;
        d.RecordCount = count;
        const TRect offered{0, windowTop, PageWidthFor(band), windowBottom};
        TRect rect = offered;
        placed = last->AddColumnOfBandImages(band, rect, d, alignment, nullptr, widthFree, reserve);
        windowTop = rect.Bottom;
        if (top) *top = windowTop;
        if (bottom) *bottom = windowBottom;
        d.RecordIndex = 0;
        placeOnSubpages(last, offered, true);
    }
    while (placed < count) {
        auto* page = new TMPrintPage(this, nullptr);
        windowTop = 0;
        windowBottom = FullHeight();
        d.PageIndex = page->GetPageIndex();
        d.SubpageIndex = page->GetSubpageIndex();
        CallNewPage(newPage, page, tag, title, windowTop, windowBottom);
        d.RecordIndex = placed;
        d.RecordCount = count;
        const TRect offered{0, windowTop, PageWidthFor(band), windowBottom};
        TRect rect = offered;
        const int k = page->AddColumnOfBandImages(band, rect, d, alignment, nullptr, widthFree, reserve);
        if (k < 1) throw EMPrintError(EMPrintError::RecordTooHigh, band->Name());
        windowTop = rect.Bottom;
        if (top) *top = windowTop;
        if (bottom) *bottom = windowBottom;
        // placed is raised only after the subpages are filled, because they have to start at the
        // same record as the main page.
        d.RecordIndex = placed;
        placeOnSubpages(page, offered, false);
        placed += k;
    }
    return placed;
}

// Counts the band's images on all pages and subpages, and lets OnModification change each one
// after placement, for instance to fill in a total known only at the end.
int TMPrintDocument::CountAndModifyRecords(TMPrintBand* band) {
    int count = 0;
    auto visit = [&](TMPrintPage* page) {
        // Iterating over a copy keeps the loop valid if the handler adds an image to this page.
        const std::vector<TMPrintBandImage*> images = page->FBandImages;
        for (TMPrintBandImage* image : images) {
            if (image->Band() != band) continue;
            ++count;
            if (!band->OnModification) continue;
            TMPrintRecordDescription copy;
            image->GetDescription(copy);
            // The handler works on the live band, so this image's state is loaded first and its
            // field contents are saved again afterwards. Changes to the description copy are
            // dropped, and row or column sizes set here are not kept.
            image->RestoreBandDetails();
            band->OnModification(band, this, copy);
            image->StoreBandDetails();
        }
    };
    for (TMPrintPage* page : FPages) {
        visit(page);
        for (TMPrintPage* sub : page->FSubpages) visit(sub);
    }
    return count;
}

// A trial run that adds up heights without placing anything. It treats the records as one unbroken
// column on the first page, yet still calls OnPlacement for each and leaves the band prepared for
// the last one.
int TMPrintDocument::ComputeRecordsHeight(TMPrintBand* band, int count, int tag, const AnsiString& title) {
    TMPrintRecordDescription d;
    d.Tag = tag;
    d.Title = title;
    d.PageIndex = 0;
    d.SubpageIndex = -1;
    int total = 0;
    for (int i = 0; i < count; ++i) {
        d.RecordIndex = i;
        d.RecordCount = count;
        d.IndexOnPage = i;
        d.LastOnPage = i >= count - 1;
        // Each record is prepared anew because its contents can change its height, so count times
        // one height would not do.
        PrepareRecord(band, d);
        total += FTextMode ? band->GetTextTotalHeight() : band->GetTotalHeight();
    }
    return total;
}
