/*
 * Draws and drives a row of column headings by mirroring the active sections into an inner header
 * control. Changes flow down through RedrawSection, which copies sizes and settings; user actions
 * flow back through the HCtrl handlers, which translate an inner section to its section index. The
 * inner sections' texts hold those indexes, and a finished drag is read back from them. SetBounds
 * ties the two controls together; the inner one need not start at the header's left edge, so mouse
 * and painting positions add its Left.
 */
#include "library/controls/TMHeader.h"

#include <algorithm>
#include <cstdlib>

#include "platform/SysUtils.h"

namespace {

// An update bracket of the sections that closes also when an exception passes.
struct TSectionsBracket {
    TMSections* Sections;
    explicit TSectionsBracket(TMSections* sections) : Sections(sections) { Sections->BeginUpdate(); }
    ~TSectionsBracket() { Sections->EndUpdate(); }
    TSectionsBracket(const TSectionsBracket&) = delete;
    TSectionsBracket& operator=(const TSectionsBracket&) = delete;
};

TRect Intersection(const TRect& a, const TRect& b) {
    return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Nine digits at most keep atoi within an int; anything that is no plain number gives -1, which
// equals no section index.
int ParseIndex(const AnsiString& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != AnsiString::npos || text.size() > 9) return -1;
    return std::atoi(text.c_str());
}

}  // namespace

TMHeader::TMHeader(TComponent* owner) : TMCustomHeader(owner) { Build(true); }

TMHeader::TMHeader(HWND parentWindow) : TMCustomHeader(parentWindow) { Build(false); }

void TMHeader::Build(bool withBorderColor) {
    ClearStyleElements(*this);
    FHCtrl = new THeaderControl(this);
    FHCtrl->SetParent(this);
    FHCtrl->OnSectionResize = [this](THeaderControl*, THeaderSection* s) { HCtrlSectionResize(s); };
    FHCtrl->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState sh, int x, int y) {
        HCtrlMouseDown(b, sh, x, y);
    };
    FHCtrl->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState sh, int x, int y) { HCtrlMouseUp(b, sh, x, y); };
    FHCtrl->OnSectionDrag = [this](THeaderControl*, THeaderSection* f, THeaderSection* t, bool& allow) {
        HCtrlSectionDrag(f, t, allow);
    };
    FHCtrl->OnSectionEndDrag = [this](THeaderControl*) { HCtrlSectionEndDrag(); };
    FHCtrl->OnSectionTrack = [this](THeaderControl*, THeaderSection* s, int w, TSectionTrackState st) {
        HCtrlSectionTrack(s, w, st);
    };
    FHCtrl->OnDrawSection = [this](THeaderControl*, THeaderSection* s, const TRect& r, bool pressed) {
        HCtrlDrawSection(s, r, pressed);
    };
    FHCtrl->SetParentFont(true);
    FSavedFontChange = FHCtrl->Font()->OnChange;
    FHCtrl->Font()->OnChange = [this](TObject* sender) { HCtrlFontChange(sender); };
    FHCtrl->SetAlign(alNone);
    ClearStyleElements(*FHCtrl);
    // Only the constructor with an owner sets alignment and colours here; a header made on a
    // window handle skips this.
    if (withBorderColor) {
        SetAlign(alTop);
        SetParentColor(false);
        SetColor(clBtnFace);
        FSectionBorderColor = MakeSectionBorderColor(clBtnFace, -25);
    }
    AfterConstruction();
    // SetBounds skips the inner control while FHCtrl is null, so the bounds are applied again now
    // that it exists.
    ReapplyBounds();
}

TMHeader::~TMHeader() {
    SetWallpaper(nullptr);
    BeforeDestruction();
    if (FHCtrl) {
        // The handlers capture this header, so they are taken off before the inner control is
        // deleted and cannot run during its teardown; FHCtrl is cleared first for the methods that
        // test it.
        FHCtrl->Font()->OnChange = FSavedFontChange;
        FHCtrl->OnSectionResize = nullptr;
        FHCtrl->OnMouseDown = nullptr;
        FHCtrl->OnMouseUp = nullptr;
        FHCtrl->OnSectionDrag = nullptr;
        FHCtrl->OnSectionEndDrag = nullptr;
        FHCtrl->OnSectionTrack = nullptr;
        FHCtrl->OnDrawSection = nullptr;
        THeaderControl* inner = FHCtrl;
        FHCtrl = nullptr;
        delete inner;
    }
}

// A percent of -25 darkens by a quarter: 200 becomes 200 * 75 / 100 = 150. A positive one
// brightens, and the clamp holds 240 at +25, which would be 300, to 255.
TColor TMHeader::MakeSectionBorderColor(TColor color, int percent) {
    const TColor rgb = ColorToRGB(color);
    auto channel = [percent](int v) { return std::clamp(v * (100 + percent) / 100, 0, 255); };
    return RGB(channel(GetRValue(rgb)), channel(GetGValue(rgb)), channel(GetBValue(rgb)));
}

void TMHeader::SetWallpaper(TMWallpaper* wallpaper) {
    if (wallpaper == FWallpaper) return;
    if (FWallpaper) FWallpaper->UnregisterControl(this);
    FWallpaper = wallpaper;
    if (wallpaper) wallpaper->RegisterControl(this, [this](TMWallpaper* w) { WallpaperDetach(w); });
}

void TMHeader::WallpaperDetach(TMWallpaper* wallpaper) {
    if (wallpaper == FWallpaper) SetWallpaper(nullptr);
    else if (wallpaper) wallpaper->UnregisterControl(this);
}

void TMHeader::SetControlDrawStyle(TKLVControlDrawStyle style) {
    if (style == FControlDrawStyle) return;
    FControlDrawStyle = style;
    if (HandleAllocated()) {
        ReapplyBounds();
        Invalidate();
        FHCtrl->Invalidate();
    }
}

void TMHeader::SetSectionBorderColor(TColor color) {
    FSectionBorderColor = color;
    if (HandleAllocated()) {
        Invalidate();
        FHCtrl->Invalidate();
    }
}

int TMHeader::SectionIndexOfInner(const THeaderSection* inner) const {
    if (!inner || !FHCtrl) return -1;
    const int k = FHCtrl->IndexOf(inner);
    // The inner control holds active sections only: with section 1 of three inactive, inner place
    // 1 is section 2.
    return k < 0 ? -1 : GetActiveSectionIndexes(k);
}

// A negative index brings the whole inner control into line; any other copies just that section's
// AllowClick and repaints. The counts are matched first in both cases, since the walk below pairs
// sections place by place.
void TMHeader::RedrawSection(int index) {
    if (!FHCtrl) return;
    const bool all = index < 0;
    if (all) {
        FHCtrl->SetStyle(Flat() ? hsFlat : hsButtons);
        FHCtrl->SetDragReorder(DragReorder());
        FHCtrl->SetFullDrag(FullDrag());
    }
    const int n = GetActiveSectionCount();
    while (FHCtrl->SectionCount() > n) FHCtrl->DeleteSection(FHCtrl->SectionCount() - 1);
    while (FHCtrl->SectionCount() < n) {
        THeaderSection* added = FHCtrl->AddSection();
        added->SetStyle(hsOwnerDraw);
        added->SetText(IntToStr(FHCtrl->SectionCount() - 1));
    }
    int k = 0;
    for (int i = 0; i < Sections()->Count(); ++i) {
        TMSection* section = Sections()->GetSections(i);
        if (!section->Active()) continue;
        // k advances for each active section, also for those skipped next, or later ones would be
        // paired with the wrong inner section.
        THeaderSection* inner = FHCtrl->Sections(k++);
        if (!all && i != index) continue;
        inner->SetAllowClick(section->AllowClick());
        if (!all) continue;
        inner->SetStyle(hsOwnerDraw);
        // The index in the text is what HCtrlSectionEndDrag reads to learn the new order.
        const AnsiString text = IntToStr(i);
        if (inner->Text() != text) inner->SetText(text);
        inner->SetAutoSize(false);
        const int real = GetRealSectionSize(i);
        // A growing maximum is raised before the minimum is set and a shrinking one lowered after
        // it, so the minimum does not pass the maximum on the way. The minimum also yields to the
        // real size: with MinSize 50 and a real size of 30 it becomes 30, and the width fits.
        if (inner->MaxWidth() < section->MaxSize()) inner->SetMaxWidth(section->MaxSize());
        const int minWidth = std::min(section->MinSize(), real);
        if (inner->MinWidth() != minWidth) inner->SetMinWidth(minWidth);
        if (inner->MaxWidth() != section->MaxSize()) inner->SetMaxWidth(section->MaxSize());
        if (inner->Width() != real) inner->SetWidth(real);
    }
    if (all) ReapplyBounds();
    FHCtrl->Invalidate();
}

int TMHeader::AutoHeightFor() const {
    auto context = TDeviceContext::CreateImage(1, 1);
    TCanvas canvas(context.get());
    canvas.Font()->Assign(Font());
    return canvas.TextHeight("Wg") + 4;
}

void TMHeader::SetBounds(int left, int top, int width, int height) {
    if (!FHCtrl) return TMCustomHeader::SetBounds(left, top, width, height);
    if (AutoHeight() && !ComponentState().Contains(csLoading)) height = AutoHeightFor();
    TMCustomHeader* chained = GetHeader();
    if (HandleAllocated() && Align() == alNone && chained && Parent() && chained->Parent() == Parent()) {
        // Placed under the header it follows, as wide as that one's sections.
        left = chained->GetBeginPos() + chained->Left();
        width = chained->GetFullSize();
    }
    const bool moved = left != Left() || top != Top();
    // With FormPosition set, a move alone calls for new painting, even if only Top changed and no
    // width did.
    const bool wallpaperDue = moved && FWallpaper && FWallpaper->FormPosition();
    const bool layoutDue = left != Left() || width != Width() || wallpaperDue;
    TMCustomHeader::SetBounds(left, top, width, height);
    const int x = GetSectionPositions(0);
    // Inner positions count from the first section, not from the header's left edge; the mouse and
    // paint code adds FHCtrl->Left() to get back.
    FHCtrl->SetBounds(x, 0, Width() - x, Height());
    if (layoutDue) {
        SectionChanged(-1);
        if (wallpaperDue) FHCtrl->Invalidate();
    }
}

void TMHeader::ChangeScale(int m, int d) {
    // The base scales the header's bounds and the inner control's; the inner
    // control's section widths only mirror the sections, so these are scaled
    // here, once.
    TMCustomHeader::ChangeScale(m, d);
    if (d == 0 || m == d || Sections()->Count() == 0) return;
    // A doubly negative scale such as -3 / -2 is turned into 3 / 2; a factor that is negative on
    // the whole is ignored.
    if (d < 0) {
        if (m > 0) return;
        m = -m;
        d = -d;
    }
    TSectionsBracket bracket(Sections());
    for (int i = 0; i < Sections()->Count(); ++i) {
        TMSection* s = Sections()->GetSections(i);
        // A minimum of 0 and a maximum at SizeLimit are kept, not scaled. At 3 / 2, a section of
        // 100 with limits 20 and 120 becomes 150 with limits 30 and 180.
        int min = s->MinSize() > 0 ? std::clamp(m * s->MinSize() / d, 0, TMSection::SizeLimit) : 0;
        const int max = s->MaxSize() < TMSection::SizeLimit ? std::clamp(m * s->MaxSize() / d, 0, TMSection::SizeLimit)
                                                            : TMSection::SizeLimit;
        if (min > max) min = max;
        const int size = std::clamp(m * s->Size() / d, min, max);
        // The maximum is opened first, so that the old one cannot hold down the new minimum; the
        // size comes last, when both limits are the new ones.
        s->SetMaxSize(TMSection::SizeLimit);
        s->SetMinSize(min);
        s->SetMaxSize(max);
        s->SetSize(size);
    }
}

void TMHeader::HCtrlSectionResize(THeaderSection* section) {
    const int index = SectionIndexOfInner(section);
    if (index >= 0) DoSectionResize(index, section->Width());
}

void TMHeader::HCtrlSectionTrack(THeaderSection* section, int width, TSectionTrackState state) {
    const int index = SectionIndexOfInner(section);
    if (index >= 0 && OnSectionTrack) OnSectionTrack(this, Sections()->GetSections(index), width, state);
}

void TMHeader::HCtrlMouseDown(TMouseButton button, TShiftState, int x, int y) {
    if (button != mbMiddle && FocusControl() && FocusControl()->CanFocus()) FocusControl()->SetFocus();
    FMouseDownX = x;
    FMouseDownY = y;
}

void TMHeader::HCtrlMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!OnSectionClick) return;
    // At height 20 a click counts from y 2 to 18, and with at most 3 pixels of travel in each
    // direction, so a drag does not pass as a click.
    if (y < 2 || y > FHCtrl->Height() - 2) return;
    if (std::abs(x - FMouseDownX) > 3 || std::abs(y - FMouseDownY) > 3) return;
    TMSection* pressed = PositionToSection(FMouseDownX + FHCtrl->Left());
    TMSection* released = PositionToSection(x + FHCtrl->Left());
    if (pressed && pressed == released) OnSectionClick(this, released, button, shift);
}

void TMHeader::HCtrlSectionDrag(THeaderSection* from, THeaderSection* to, bool& allowDrag) {
    const int fromIndex = SectionIndexOfInner(from);
    const int toIndex = SectionIndexOfInner(to);
    if (fromIndex >= 0 && toIndex >= 0 && OnSectionDrag)
        OnSectionDrag(this, Sections()->GetSections(fromIndex), Sections()->GetSections(toIndex), allowDrag);
}

void TMHeader::HCtrlSectionEndDrag() {
    {
        // The inner block closes this bracket before OnSectionEndDrag runs, so the handler is
        // called after its EndUpdate.
        TSectionsBracket bracket(Sections());
        // The header control moved one section; its texts name the sections
        // in their new order. The first and the last place where that order
        // differs from ours tell which section went where.
        std::vector<int> active, shown;
        for (int i = 0; i < Sections()->Count(); ++i)
            if (Sections()->GetSections(i)->Active()) active.push_back(i);
        for (int k = 0; k < FHCtrl->SectionCount() && k < static_cast<int>(active.size()); ++k)
            shown.push_back(ParseIndex(FHCtrl->Sections(k)->Text()));
        // With sections 0 to 3, moving 3 to the front shows 3, 0, 1, 2: places 0 to 3 differ and
        // the first shows section 3, so 3 gets index 0. Moving 0 to the end shows 1, 2, 3, 0: the
        // first does not show 3, so 0 gets index 3.
        int first = -1, last = -1;
        for (size_t k = 0; k < shown.size(); ++k)
            if (shown[k] != active[k]) {
                if (first < 0) first = static_cast<int>(k);
                last = static_cast<int>(k);
            }
        if (first >= 0 && first < last) {
            const int count = Sections()->Count();
            const int a = active[static_cast<size_t>(first)], b = active[static_cast<size_t>(last)];
            if (shown[static_cast<size_t>(first)] == b && b < count)
                Sections()->GetSections(b)->SetIndex(a);                  // moved to the left
            else if (a < count) Sections()->GetSections(a)->SetIndex(b);  // moved to the right
        }
    }
    if (OnSectionEndDrag) OnSectionEndDrag(this);
}

void TMHeader::HCtrlDrawSection(THeaderSection* section, const TRect& rect, bool pressed) {
    const int index = SectionIndexOfInner(section);
    if (index < 0) return;
    TMSection* s = Sections()->GetSections(index);
    TCanvas* canvas = FHCtrl->Canvas();
    canvas->Font()->Assign(Font());
    // OwnerDraw only leaves out the standard picture; the event runs either way, and without
    // OwnerDraw it paints over that picture.
    if (!s->OwnerDraw()) DefaultDrawSection(canvas, s, rect, pressed);
    if (OnDrawSection) OnDrawSection(this, s, canvas, rect, pressed);
}

void TMHeader::HCtrlFontChange(TObject* sender) {
    if (FSavedFontChange) FSavedFontChange(sender);
    // AutoHeight follows the font, so the bounds are worked out again.
    ReapplyBounds();
}

void TMHeader::DoPaintBackground(TCanvas* canvas, const TRect& rect, const TPoint& offset, TColor color) {
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    if (!FWallpaper) canvas->FillRect(rect);
    else FWallpaper->PaintControlBackground(this, canvas, rect, offset, color);
}

// Builds the picture off screen on its own background, then copies it in one go. The image is
// centred in the visible part of its box: 16 pixels in a part 10 wide start at -3, so 3 are lost
// on each side.
void TMHeader::PaintImage(TCanvas* canvas, const TRect& r, const TRect& box, int imageIndex, TColor bg) {
    const TRect part = Intersection(box, r);
    if (IsEmpty(part)) return;
    TBitmap bitmap(part.Width(), part.Height());
    const int innerLeft = FHCtrl ? FHCtrl->Left() : 0;
    DoPaintBackground(bitmap.Canvas(), TRect{0, 0, part.Width(), part.Height()},
                      TPoint{part.Left + innerLeft, part.Top}, bg);
    TCustomImageList* images = Images();
    images->Draw(bitmap.Canvas(), (part.Width() - images->Width()) / 2, (part.Height() - images->Height()) / 2,
                 imageIndex, true);
    canvas->Draw(part.Left, part.Top, &bitmap);
}

void TMHeader::DefaultDrawSection(TCanvas* canvas, TMSection* section, const TRect& rect, bool pressed) {
    const TColor bg = Color();
    const TColor border = FSectionBorderColor;
    const int size = section->GetRealSize();
    const int room = std::max(size - 4, 0);
    TCustomImageList* images = Images();

    int tw = canvas->TextWidth(section->Title());
    const int th = canvas->TextHeight("Wg");
    const int ih = images ? images->Height() : 0;
    const int w1 = images && section->FirstImageIndex() >= 0 ? images->Width() : 0;
    const int w2 = images && section->SecondImageIndex() >= 0 ? images->Width() : 0;
    int s1 = w1 > 0 ? w1 + 3 : 0;
    int s2 = w2 > 0 ? w2 + 3 : 0;
    // The title gives way first, then both image slots together.
    while (s1 + tw + s2 > room) {
        if (tw > 0) {
            --tw;
        } else if (s1 > 0 || s2 > 0) {
            if (s1 > 0) --s1;
            if (s2 > 0) --s2;
        } else {
            break;
        }
    }
    // Size 60 leaves room for 56; an image of 16 takes a slot of 19, so a title of 50 has shrunk
    // to 37. The block then starts at 3, at (60 - 56) / 2 = 2 when centred, or at 60 - 56 - 3 = 1
    // when right-aligned.
    const int used = s1 + tw + s2;
    int x0 = 3;
    if (section->TitleAlignment() == maRightBottom) x0 = size - used - 3;
    else if (section->TitleAlignment() == maCenter) x0 = (size - used) / 2;
    TRect r = rect;
    if (pressed) {
        ++r.Left;
        ++r.Top;
    }
    const int textTop = r.Top + (rect.Height() - th) / 2;
    const int imageTop = r.Top + (rect.Height() - ih) / 2;
    const int innerLeft = FHCtrl ? FHCtrl->Left() : 0;
    const TRect back = FControlDrawStyle == klvcdsClassic ? TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1} : r;
    DoPaintBackground(canvas, back, TPoint{back.Left + innerLeft, back.Top}, bg);

    canvas->Pen()->SetColor(border);
    canvas->Pen()->SetWidth(1);
    TMMaster* master = section->GetMaster();
    // The last visible section gets no right-hand line when the master's LastSectionAdjust is on;
    // without a master the line is drawn.
    const bool stretchedLast =
        master && master->LastSectionAdjust() && master->IsIndexOfLastVisibleSection(section->Index());
    if (!stretchedLast) {
        canvas->MoveTo(r.Right - 1, r.Top);
        canvas->LineTo(r.Right - 1, r.Bottom);
    }
    if (FControlDrawStyle == klvcdsAero) {
        canvas->MoveTo(r.Left, r.Bottom - 1);
        canvas->LineTo(r.Right, r.Bottom - 1);
    }

    if (images && section->FirstImageIndex() >= 0) {
        const int left = r.Left + x0;
        // The box keeps the full image until the gap of 3 is used up and narrows only then: a slot
        // of 17 still shows all 16 pixels, a slot of 10 shows 10.
        PaintImage(canvas, r, TRect{left, imageTop, left + std::min(w1, s1), imageTop + ih}, section->FirstImageIndex(),
                   bg);
    }
    const int titleLeft = r.Left + x0 + s1;
    const TRect titleBox{titleLeft, textTop, titleLeft + tw, textTop + th};
    const TRect titlePart = Intersection(titleBox, r);
    if (!IsEmpty(titlePart)) {
        // A clear brush keeps the background just painted behind the text. Drawing starts at
        // titleBox while titlePart only clips, so a cut title is not shifted.
        canvas->Brush()->SetStyle(bsClear);
        canvas->TextRect(titlePart, titleBox.Left, titleBox.Top, section->Title());
        canvas->Brush()->SetStyle(bsSolid);
    }
    if (images && section->SecondImageIndex() >= 0) {
        // Measured from the end of the block, so the gap lies between title and image.
        const int right = r.Left + x0 + s1 + tw + s2;
        PaintImage(canvas, r, TRect{right - std::min(s2, w2), imageTop, right, imageTop + ih},
                   section->SecondImageIndex(), bg);
    }
}
