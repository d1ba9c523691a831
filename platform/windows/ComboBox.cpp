/*
 * Draws a combo box field and its drop-down list, and turns keys, mouse and typed text into a
 * selection. The combo box owns the items, the text and the list window; the list keeps its
 * highlight, its scroll position and whether it is open, and borrows the combo box to paint its
 * rows. Input in the list moves the highlight, and CloseUp hides the list and, if told to accept,
 * hands the highlight to Choose. User changes are reported through Notify, a message the combo box
 * sends itself and CNCommand turns into events. Handlers run inside that call and may free the
 * combo box, so it comes last or is followed by a check of the handle.
 */
#include "platform/windows/ComboBox.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>
#include <climits>

#include "platform/SysUtils.h"
#include "platform/windows/Forms.h"
#include "platform/windows/SystemMetrics.h"
#include "platform/windows/WindowFrame.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

// Compares squared distances from the point to each screen, so a point inside a screen scores 0
// and wins. On a tie the screen listed first is kept, because the test is strict.
TRect MonitorRectNearest(TPoint p) {
    if (!ToolkitStarted()) return TRect{0, 0, Screen->Width(), Screen->Height()};
    QScreen* nearest = QGuiApplication::primaryScreen();
    long long best = LLONG_MAX;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // QRect's right() is the last pixel inside, so a screen 1920 wide at 0 ends at 1919 and a
        // point at x = 2000 is 81 away.
        const long long dx = p.X < g.left() ? g.left() - p.X : p.X > g.right() ? p.X - g.right() : 0;
        const long long dy = p.Y < g.top() ? g.top() - p.Y : p.Y > g.bottom() ? p.Y - g.bottom() : 0;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = screen;
        }
    }
    if (!nearest) return TRect{0, 0, Screen->Width(), Screen->Height()};
    const QRect g = nearest->geometry();
    // The returned right and bottom lie one past the last pixel, hence left plus width and not
    // right().
    return TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

namespace {

// Counted twice in ListRoom, for the top and the bottom edge, so that the rows still fit whole
// inside the border.
constexpr int ListBorder = 1;

// The list's window: a toolkit popup (the toolkit gives it the keyboard
// and the mouse, and closes it on a press outside). Its keys are the combo
// box's: they go on to the combo box's window and so through the layer.
class TDropDownWidget : public TBridgedWidget<QWidget> {
public:
    TDropDownWidget(TWindowBridge* bridge, TCustomComboBox* combo, std::function<void()> hidden)
        : TBridgedWidget<QWidget>(bridge, nullptr), FCombo(combo), FHidden(std::move(hidden)) {
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        // A press outside closes the list and goes no further, so that a
        // press on the field does not open the list again at once.
        setAttribute(Qt::WA_NoMouseReplay);
    }

protected:
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
                // Sent synchronously, so the field's answer becomes this event's result. Without a
                // field widget the key is swallowed.
                if (QWidget* field = FCombo->Widget()) return QCoreApplication::sendEvent(field, e);
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // The toolkit's popups close themselves on a press
                // outside in their own press handling, which the layer's
                // window does not run.
                if (!rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
                    close();
                    return true;
                }
                return TBridgedWidget<QWidget>::event(e);
            case QEvent::Close:
                // The toolkit closes a popup on a press outside: the list
                // hides, and the combo box hears of it.
                return QWidget::event(e);
            case QEvent::Hide: {
                // The base sees the hide first; the callback comes last because it can run CloseUp
                // and, through it, the program's handlers.
                const bool result = TBridgedWidget<QWidget>::event(e);
                if (FHidden) FHidden();
                return result;
            }
            default: return TBridgedWidget<QWidget>::event(e);
        }
    }

private:
    TCustomComboBox* FCombo;
    std::function<void()> FHidden;
};

}  // namespace

// The dropped list: items of the combo box's height, painted by the combo
// box, a scroll bar of the window's own when they do not all fit.
class TComboDropDown : public TCustomControl {
    BRL_CLASS(TComboDropDown, TCustomControl)
    explicit TComboDropDown(TCustomComboBox* combo) : TCustomControl(nullptr), FCombo(combo) {
        // The list has no owner, so the combo box's destructor has to delete it.
        ControlStyle().Exclude(csCaptureMouse);
        SetColor(combo->Color());
    }

    // -1 means no row is highlighted. The value outlives the closing of the list, which is why
    // DropDownIndex checks DroppedDown first.
    int Highlighted = -1;
    // The item in the first visible row. ScrollTo keeps it between 0 and the start of the last
    // full page.
    int TopIndex = 0;
    // A press in the list, or a move over it with the button held: the
    // release then chooses.
    bool Tracking = false;
    // Whether the list counts as dropped, kept apart from the widget's visibility. It is set
    // before the widget shows and cleared before it hides, so a hide that finds it still true came
    // from the toolkit.
    bool Open = false;

    // Counts whole rows, and at least 1. ItemHeight is virtual, so its result is held to 1 or more
    // before it divides.
    int Rows() const { return std::max(ClientHeight() / std::max(FCombo->ItemHeight(), 1), 1); }
    int Count() const { return FCombo->Items()->Count(); }
    // Gives -1 outside the client area and below the last item. With TopIndex 3 and items 16 high,
    // y = 40 is row 2 and so item 5.
    int ItemAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return -1;
        const int index = TopIndex + y / std::max(FCombo->ItemHeight(), 1);
        return index < Count() ? index : -1;
    }
    // Clamps the index, so callers may step past either end, and scrolls just far enough to show
    // it: with 8 rows from item 0, index 9 scrolls to 2. The empty list must leave first, since
    // clamping to 0..-1 is undefined.
    void Highlight(int index) {
        if (Count() == 0) return;
        index = std::clamp(index, 0, Count() - 1);
        // Scrolling comes before the test for an unchanged index, so a highlighted item that the
        // scroll bar moved out of view is brought back.
        if (index < TopIndex) ScrollTo(index);
        else if (index >= TopIndex + Rows()) ScrollTo(index - Rows() + 1);
        if (index == Highlighted) return;
        Highlighted = index;
        Invalidate();
    }
    // The top stops where the last page is full: 20 items in 8 rows give at most 12. Callers rely
    // on this clamp and pass values out of range, as SB_BOTTOM does with Count().
    void ScrollTo(int top) {
        top = std::clamp(top, 0, std::max(Count() - Rows(), 0));
        if (top == TopIndex) return;
        TopIndex = top;
        if (HandleAllocated()) SetScrollPos(Handle(), SB_VERT, TopIndex);
        Invalidate();
    }
    // The range runs to the last index and the page is the visible rows, so the bar's furthest
    // position equals ScrollTo's limit: 19 - 8 + 1 = 12 for 20 items in 8 rows. It needs the
    // window's handle, so SetDroppedDown creates that first.
    void UpdateBar() {
        TScrollInfo info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = Count() - 1;
        info.nPage = static_cast<unsigned>(Rows());
        info.nPos = TopIndex;
        SetScrollInfo(Handle(), SB_VERT, info);
    }

protected:
    void CreateParams(TCreateParams& params) override {
        TCustomControl::CreateParams(params);
        params.Popup = true;
        params.BorderWidth = ListBorder;
    }
    QWidget* CreateWidget(QWidget*) override {
        return new TDropDownWidget(Bridge(), FCombo, [this] {
            // Open is still true when the toolkit hid the popup itself, and that counts as closing
            // without a choice. CloseUp clears Open before it hides, so its own hide does not come
            // back here.
            if (Open) FCombo->CloseUp(false);
        });
    }
    void Paint() override {
        TCanvas* canvas = Canvas();
        const int h = std::max(FCombo->ItemHeight(), 1);
        // Goes one row past Rows() to paint a row cut off at the bottom: a height of 100 with
        // items of 16 has 6 whole rows and a partial one at 96.
        for (int row = 0; row <= Rows(); ++row) {
            const int index = TopIndex + row;
            const TRect r{0, row * h, ClientWidth(), (row + 1) * h};
            if (r.Top >= ClientHeight()) break;
            // Past the last item the rest of the window is filled in one go, down to the bottom
            // edge.
            if (index >= Count()) {
                canvas->Brush()->SetColor(Color());
                canvas->FillRect(TRect{0, r.Top, ClientWidth(), ClientHeight()});
                break;
            }
            TOwnerDrawState state;
            if (index == Highlighted) state.Include(odSelected).Include(odFocused);
            FCombo->PaintItem(*canvas, index, r, state);
        }
    }
    // Hovering moves the highlight without any button. Off the items the highlight stays where it
    // was.
    void MouseMove(TShiftState shift, int x, int y) override {
        TCustomControl::MouseMove(shift, x, y);
        const int index = ItemAt(x, y);
        if (index < 0) return;
        if (shift.Contains(ssLeft)) Tracking = true;
        Highlight(index);
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        TCustomControl::MouseDown(button, shift, x, y);
        if (button != mbLeft) return;
        Tracking = true;
        if (const int index = ItemAt(x, y); index >= 0) Highlight(index);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        TCustomControl::MouseUp(button, shift, x, y);
        // Without Tracking the release belongs to a press made elsewhere, such as the one on the
        // field that opened the list, and must not choose.
        if (button != mbLeft || !Tracking) return;
        Tracking = false;
        // A release off the items ends the tracking but leaves the list open. On an item,
        // Highlighted is set first because CloseUp takes its choice from there.
        if (const int index = ItemAt(x, y); index >= 0) {
            Highlighted = index;
            FCombo->CloseUp(true);
        }
    }
    void WMVScroll(TMessage& m) {
        const int code = static_cast<int>(m.WParam & 0xFFFF);
        TScrollInfo info;
        info.fMask = SIF_TRACKPOS;
        switch (code) {
            case SB_LINEUP: ScrollTo(TopIndex - 1); break;
            case SB_LINEDOWN: ScrollTo(TopIndex + 1); break;
            case SB_PAGEUP: ScrollTo(TopIndex - Rows()); break;
            case SB_PAGEDOWN: ScrollTo(TopIndex + Rows()); break;
            case SB_TOP: ScrollTo(0); break;
            case SB_BOTTOM: ScrollTo(Count()); break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                // The thumb's position is read from the bar, since the message's high word holds
                // just 16 bits of it.
                if (GetScrollInfo(Handle(), SB_VERT, info)) ScrollTo(info.nTrackPos);
                break;
            default: break;
        }
    }

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_VSCROLL, WMVScroll)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    TCustomComboBox* FCombo;
};

// --- TCustomComboBox ------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomControl(owner), FItems(std::make_unique<TStringList>()) {
    // The list takes the mouse when it drops; the field never holds it.
    ControlStyle().Exclude(csCaptureMouse);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
}

TCustomComboBox::~TCustomComboBox() {
    if (FDropDown) {
        // Cleared before the delete, so that a hide during the list's destruction does not call
        // CloseUp on a combo box that is itself being destroyed.
        FDropDown->Open = false;
        delete FDropDown;
    }
}

TStrings* TCustomComboBox::Items() const { return FItems.get(); }

// An index out of range clears the selection and the text. Change is called directly, so OnChange
// fires even without a window, and no Click follows as it does for a user's choice.
void TCustomComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= FItems->Count()) index = -1;
    if (index == FItemIndex) return;
    FItemIndex = index;
    FText = index >= 0 ? FItems->Strings(index) : AnsiString();
    SelectAll();
    Invalidate();
    Change();
}

// Selects the item that matches the text, or none, and puts the caret at the end. No change is
// reported.
void TCustomComboBox::SetText(const AnsiString& text) {
    FText = text;
    FItemIndex = FItems->IndexOf(text);
    FSelStart = FCaret = static_cast<int>(FText.size());
    FSelLength = 0;
    Invalidate();
}

// Drops any selection, so the start has to be set before the length.
void TCustomComboBox::SetSelStart(int start) {
    FSelStart = FCaret = std::clamp(start, 0, static_cast<int>(FText.size()));
    FSelLength = 0;
    Invalidate();
}

// Limited to the text after the start: with 5 characters and a start of 3, a length of 10 becomes
// 2. The caret goes to the selection's far end.
void TCustomComboBox::SetSelLength(int length) {
    FSelLength = std::clamp(length, 0, static_cast<int>(FText.size()) - FSelStart);
    FCaret = FSelStart + FSelLength;
    Invalidate();
}

void TCustomComboBox::SelectAll() {
    FSelStart = 0;
    FSelLength = FCaret = static_cast<int>(FText.size());
    Invalidate();
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Invalidate();
}

void TCustomComboBox::SetItemHeight(int height) {
    FItemHeight = std::max(height, 1);
    Invalidate();
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

// Without a window nothing is sent, so no event fires. With one, the handlers have finished when
// this returns and the combo box may be gone; callers must not touch members afterwards unless
// they check.
void TCustomComboBox::Notify(int code) {
    if (!HandleAllocated()) return;
    Perform(CN_COMMAND, MakeCommandWParam(0, code), static_cast<LPARAM>(Handle()));
}

void TCustomComboBox::CNCommand(TMessage& m) {
    switch (CommandCode(m.WParam)) {
        case CBN_DROPDOWN: DropDown(); break;
        // A choice from the list or the keys is both a change and a click, in that order.
        case CBN_SELCHANGE:
            Change();
            Click();
            break;
        case CBN_EDITCHANGE: Change(); break;
        default: break;
    }
}

// An index out of range or already selected is ignored, so choosing the same item again reports
// nothing. The state is complete before Notify runs the handlers.
void TCustomComboBox::Choose(int index) {
    if (index < -1 || index >= FItems->Count() || index == FItemIndex) return;
    FItemIndex = index;
    FText = index >= 0 ? FItems->Strings(index) : AnsiString();
    SelectAll();
    Invalidate();
    Notify(CBN_SELCHANGE);
}

TWinControl* TCustomComboBox::DropDownWindow() const { return FDropDown; }

bool TCustomComboBox::DroppedDown() const { return FDropDown && FDropDown->Open; }

int TCustomComboBox::DropDownIndex() const { return DroppedDown() ? FDropDown->Highlighted : -1; }

// The window keeps its own height; the excess becomes the list's room. A field 21 high given 150
// leaves 129, and a height no larger than the field leaves 0, which brings back the DropDownCount
// rule.
void TCustomComboBox::SetWindowPos(int left, int top, int width, int height) {
    FListRoom = std::max(height - Height(), 0);
    SetBounds(left, top, width, Height());
}

int TCustomComboBox::ListRoom() const {
    if (FListRoom > 0) return FListRoom;
    // An empty list still gets one row. With items of 16 and a count of 8, 3 items need 50 pixels
    // and 20 items need 130, borders included.
    const int rows = std::clamp(FItems->Count(), 1, FDropDownCount);
    return rows * ItemHeight() + 2 * ListBorder;
}

// Closing from the program takes the list's item, as a key that closes it
// does; only Esc, a press outside and the loss of the focus drop it.
void TCustomComboBox::SetDroppedDown(bool dropped) {
    if (dropped == DroppedDown()) return;
    if (!dropped) return CloseUp(true);
    if (!HandleAllocated() || !Showing()) return;
    // Taken before the notification, so the check after it can ask whether the window still exists
    // without touching the object.
    const HWND self = Handle();
    // Sent before the list is measured, so items a handler adds now are counted in its height and
    // scroll range.
    Notify(CBN_DROPDOWN);
    if (!FindControl(self)) return;  // a handler freed the combo box
    if (!FDropDown) FDropDown = new TComboDropDown(this);
    FDropDown->SetColor(Color());
    FDropDown->SetFont(Font());
    const TPoint origin = ClientOrigin();
    int height = ListRoom();
    const TRect monitor = MonitorRectNearest(origin);
    int top = origin.Y + Height();
    // The list moves above the field when it does not fit below and does fit above. For a field 21
    // high at y = 1000, a list of 130 and a monitor ending at 1080, 1151 is too low, so the top
    // becomes 870.
    if (top + height > monitor.Bottom && origin.Y - height >= monitor.Top) top = origin.Y - height;
    FDropDown->SetBounds(origin.X, top, Width(), height);
    FDropDown->HandleNeeded();
    FDropDown->TopIndex = 0;
    FDropDown->Highlighted = -1;
    FDropDown->Tracking = false;
    // The range must be set before Highlight, which may scroll and then sets the bar's position
    // within it.
    FDropDown->UpdateBar();
    // With nothing selected the first item is highlighted, so closing with acceptance then chooses
    // it. An empty list keeps -1 and chooses nothing.
    FDropDown->Highlight(FItemIndex >= 0 ? FItemIndex : 0);
    FDropDown->Open = true;
    Invalidate();
    if (QWidget* w = FDropDown->Widget()) w->show();
}

// Hides the list before it reports anything, so handlers already see DroppedDown() as false.
// Calling it on a closed list does nothing, which lets several focus and cancel paths call it in
// turn.
void TCustomComboBox::CloseUp(bool accept) {
    if (!DroppedDown()) return;
    const HWND self = HandleAllocated() ? Handle() : 0;
    FDropDown->Open = false;
    const int chosen = FDropDown->Highlighted;
    if (QWidget* w = FDropDown->Widget(); w && w->isVisible()) w->hide();
    Invalidate();
    if (accept && chosen >= 0) Choose(chosen);
    // The choice's handlers may have freed the combo box, so the saved handle is tested before a
    // member is used again.
    if (self && FindControl(self)) Notify(CBN_CLOSEUP);
}

void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState) {
    // Set by PaintItem for the length of the call, so DrawItem must be reached through it. The
    // brush already holds the state's background colour.
    TCanvas* canvas = FItemCanvas;
    canvas->FillRect(rect);
    if (index < 0 || index >= FItems->Count()) return;
    // A clear brush keeps the text from painting a background box of its own.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(rect.Left + 2, rect.Top, FItems->Strings(index));
}

// Prepares the colours for the state, as the platform does before it asks
// the owner to draw, and lets DrawItem paint.
void TCustomComboBox::PaintItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state) {
    const bool selected = state.Contains(odSelected);
    canvas.Font()->Assign(Font());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(selected ? clHighlight : Color());
    canvas.Font()->SetColor(selected ? clHighlightText : Font()->Color());
    const int saved = canvas.SaveDC();
    // Keeps an item's drawing from spilling into its neighbours or the frame.
    canvas.IntersectClipRect(rect);
    // The earlier canvas is put back on both ways out, so ItemCanvas never keeps pointing at a
    // canvas whose painting has ended.
    TCanvas* previous = FItemCanvas;
    FItemCanvas = &canvas;
    try {
        DrawItem(index, rect, state);
    } catch (...) {
        FItemCanvas = previous;
        canvas.RestoreDC(saved);
        throw;
    }
    FItemCanvas = previous;
    canvas.RestoreDC(saved);
}

void TCustomComboBox::Paint() {
    TCanvas* canvas = Canvas();
    const TRect c = ClientRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
    canvas->FillRect(c);
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(c);
    const int button = std::min(GetSystemMetrics(SM_CXVSCROLL), c.Width());
    const TRect arrow{c.Right - button, c.Top + 1, c.Right - 1, c.Bottom - 1};
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(arrow);
    const int cx = (arrow.Left + arrow.Right) / 2, cy = (arrow.Top + arrow.Bottom) / 2;
    const TPoint triangle[] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    canvas->Brush()->SetColor(Enabled() ? clWindowText : clGrayText);
    canvas->Pen()->SetColor(Enabled() ? clWindowText : clGrayText);
    canvas->Polygon(triangle, 3);
    // What is left inside the frame and beside the button. At 145 by 21 with a button of 17, the
    // field spans x 2 to 127 and y 2 to 19.
    const TRect field{c.Left + 2, c.Top + 2, arrow.Left - 1, c.Bottom - 2};
    if (field.Width() <= 0 || field.Height() <= 0) return;
    if (Editable()) return PaintText(*canvas, field);
    TOwnerDrawState state;
    // While the list is open the highlight is shown there, so the field is drawn plain.
    if (Focused() && !DroppedDown()) state.Include(odSelected).Include(odFocused);
    PaintItem(*canvas, FItemIndex, field, state);
}

// The typed text, its selected part highlighted and the caret shown while
// the control has the focus.
void TCustomComboBox::PaintText(TCanvas& canvas, const TRect& field) {
    const int saved = canvas.SaveDC();
    canvas.IntersectClipRect(field);
    canvas.Font()->Assign(Font());
    canvas.Brush()->SetStyle(bsClear);
    const int x = field.Left + 1;
    // Measured on a fixed sample with a tall letter and a descender, so the line does not shift
    // with the text and an empty field still has a caret height.
    const int height = canvas.TextHeight("Xg");
    const int y = field.Top + std::max((field.Height() - height) / 2, 0);
    canvas.TextOut(x, y, FText);
    const bool focused = Focused() && !DroppedDown();
    if (focused && FSelLength > 0) {
        // The selection is drawn over the plain text, placed by the widths of what precedes its
        // ends. For "hello" with start 1 and length 3, they are the widths of "h" and "hell", and
        // "ell" is drawn again.
        const int from = x + canvas.TextWidth(FText.substr(0, FSelStart));
        const int to = x + canvas.TextWidth(FText.substr(0, FSelStart + FSelLength));
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Brush()->SetColor(clHighlight);
        canvas.FillRect(TRect{from, field.Top, to, field.Bottom});
        canvas.Brush()->SetStyle(bsClear);
        canvas.Font()->SetColor(clHighlightText);
        canvas.TextOut(from, y, FText.substr(FSelStart, FSelLength));
    } else if (focused) {
        const int at = x + canvas.TextWidth(FText.substr(0, FCaret));
        canvas.Pen()->SetColor(Font()->Color());
        canvas.MoveTo(at, y);
        canvas.LineTo(at, y + height);
    }
    canvas.RestoreDC(saved);
}

// The keys the combo box's window answers once KeyDown left them: with
// the list open they move in it, Enter, F4 and Alt+arrow take its item and
// Esc drops it; with the list closed they step the selection, and F4 or
// Alt+arrow open the list. A character picks the next item it begins.
void TCustomComboBox::DefaultHandler(TMessage& message) {
    switch (message.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const int key = static_cast<int>(message.WParam & 0xFFFF);
            const TShiftState shift = KeyMessageShift(message);
            // The field's editing comes first and leaves what it does not use to the list; a key
            // neither takes goes on to the base.
            if (Editable() && EditKey(key, shift)) return;
            if (ListKey(key, shift)) return;
            break;
        }
        case WM_CHAR: {
            const char c = static_cast<char>(message.WParam & 0xFF);
            // The cast matters where char is signed: bytes from 128 up would be negative and fail
            // the test.
            if (Editable() && (static_cast<unsigned char>(c) >= 32 || c == '\b')) return TypeChar(c);
            if (static_cast<unsigned char>(c) >= 32) return SelectByChar(c);
            break;
        }
        default: break;
    }
    TCustomControl::DefaultHandler(message);
}

bool TCustomComboBox::ListKey(int key, TShiftState shift) {
    const bool alt = shift.Contains(ssAlt);
    const bool toggle = key == VK_F4 || (alt && (key == VK_UP || key == VK_DOWN));
    const int count = FItems->Count();
    if (DroppedDown()) {
        if (toggle || key == VK_RETURN) {
            CloseUp(true);
            return true;
        }
        if (key == VK_ESCAPE) {
            CloseUp(false);
            return true;
        }
        // A page is one row less than is visible, so one row stays in view as context: 7 for 8
        // rows. Highlight clamps the steps below at both ends.
        const int page = std::max(FDropDown->Rows() - 1, 1);
        const int current = FDropDown->Highlighted;
        switch (key) {
            case VK_UP: FDropDown->Highlight(current - 1); return true;
            case VK_DOWN: FDropDown->Highlight(current + 1); return true;
            case VK_PRIOR: FDropDown->Highlight(current - page); return true;
            case VK_NEXT: FDropDown->Highlight(current + page); return true;
            case VK_HOME: FDropDown->Highlight(0); return true;
            case VK_END: FDropDown->Highlight(count - 1); return true;
            default: return false;
        }
    }
    if (toggle) {
        SetDroppedDown(true);
        return true;
    }
    if (count == 0) return false;
    // The list window may not exist yet, so the page comes from DropDownCount here.
    const int page = std::max(FDropDownCount - 1, 1);
    int target = FItemIndex;
    switch (key) {
        case VK_UP:
        case VK_LEFT: target = FItemIndex - 1; break;
        case VK_DOWN:
        case VK_RIGHT: target = FItemIndex + 1; break;
        case VK_PRIOR: target = FItemIndex - page; break;
        case VK_NEXT: target = FItemIndex + page; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        default: return false;
    }
    // From no selection (-1), Up gives -2 and Down gives 0, and both end on the first item. At
    // either end Choose sees the same index and reports nothing.
    Choose(std::clamp(target, 0, count - 1));
    return true;
}

// The field's own keys; the arrows up and down, the page keys and the
// list's keys stay the list's.
bool TCustomComboBox::EditKey(int key, TShiftState shift) {
    if (shift.Contains(ssAlt)) return false;
    const bool extend = shift.Contains(ssShift);
    const int length = static_cast<int>(FText.size());
    switch (key) {
        // Without Shift an arrow collapses a selection to the edge on its side: with characters 1
        // to 4 of "hello" selected, Left goes to 1 and Right to 4.
        case VK_LEFT: MoveCaret(FSelLength > 0 && !extend ? FSelStart : FCaret - 1, extend); return true;
        case VK_RIGHT: MoveCaret(FSelLength > 0 && !extend ? FSelStart + FSelLength : FCaret + 1, extend); return true;
        case VK_HOME:
            if (DroppedDown()) return false;
            MoveCaret(0, extend);
            return true;
        case VK_END:
            if (DroppedDown()) return false;
            MoveCaret(length, extend);
            return true;
        case VK_DELETE:
            // With nothing selected, the character after the caret is selected and then removed.
            // At the end of the text the key is used up without a change.
            if (FSelLength == 0) {
                if (FCaret >= length) return true;
                FSelStart = FCaret;
                FSelLength = 1;
            }
            ReplaceSelection("");
            return true;
        default: return false;
    }
}

void TCustomComboBox::MoveCaret(int position, bool extend) {
    position = std::clamp(position, 0, static_cast<int>(FText.size()));
    // The anchor is the selection's end away from the caret, so it must be found before FCaret
    // moves. With start 1, length 3 and the caret at 4 it is 1, and extending to 5 gives length 4;
    // with the caret at 1 it is 4, and extending to 0 gives start 0 and length 4.
    const int anchor = FCaret == FSelStart ? FSelStart + FSelLength : FSelStart;
    FCaret = position;
    if (extend) {
        FSelStart = std::min(anchor, position);
        FSelLength = std::abs(anchor - position);
    } else {
        FSelStart = position;
        FSelLength = 0;
    }
    Invalidate();
}

// Backspace without a selection selects the character before the caret and removes it. The length
// limit discounts the selected part, which is about to go: a full field of 5 with 2 selected
// counts as 3 and takes the character.
void TCustomComboBox::TypeChar(char c) {
    if (c == '\b') {
        if (FSelLength == 0) {
            if (FCaret == 0) return;
            FSelStart = FCaret - 1;
            FSelLength = 1;
        }
        return ReplaceSelection("");
    }
    // A full field takes no more characters, as an edit with a limit does.
    if (FMaxLength > 0 && static_cast<int>(FText.size()) - FSelLength >= FMaxLength) return;
    ReplaceSelection(AnsiString(1, c));
}

// All typed edits end here. "hello" with start 1 and length 3, replaced by "a", becomes "hao" with
// the caret at 2.
void TCustomComboBox::ReplaceSelection(const AnsiString& text) {
    FText = FText.substr(0, FSelStart) + text + FText.substr(FSelStart + FSelLength);
    FSelStart = FCaret = FSelStart + static_cast<int>(text.size());
    FSelLength = 0;
    FItemIndex = -1;
    // The selection follows the text: the first item exactly equal to it, or none.
    for (int i = 0; i < FItems->Count(); ++i)
        if (FItems->Strings(i) == FText) {
            FItemIndex = i;
            break;
        }
    if (DroppedDown() && FItemIndex >= 0) FDropDown->Highlight(FItemIndex);
    Invalidate();
    Notify(CBN_EDITCHANGE);
}

void TCustomComboBox::SelectByChar(char c) {
    const int count = FItems->Count();
    const AnsiString wanted = AnsiUpperCase(AnsiString(1, c));
    const int from = DroppedDown() ? FDropDown->Highlighted : FItemIndex;
    // Starts after the current item, wraps around and tries the current one last: from 3 of 5
    // items the order is 4, 0, 1, 2, 3. From no selection it starts at 0, and an empty list never
    // reaches the division.
    for (int step = 1; step <= count; ++step) {
        const int index = ((from < 0 ? -1 : from) + step) % count;
        const AnsiString item = FItems->Strings(index);
        if (item.empty() || AnsiUpperCase(item.substr(0, 1)) != wanted) continue;
        // With the list open just the highlight moves and nothing is reported until the list
        // closes; with it closed the item is chosen at once.
        if (DroppedDown()) FDropDown->Highlight(index);
        else Choose(index);
        return;
    }
}

void TCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    if (CanFocus() && !Focused()) SetFocus();
    // A left press anywhere on the field toggles the list, on the text as well as on the arrow.
    SetDroppedDown(!DroppedDown());
}

// The field shows its item highlighted while the control has the focus.
void TCustomComboBox::DoEnter() {
    // The typed text is entered selected, so typing replaces it.
    if (Editable()) SelectAll();
    TCustomControl::DoEnter();
    Invalidate();
}

void TCustomComboBox::DoExit() {
    // Closed first, so whatever the inherited exit step runs finds the list already gone and the
    // selection unchanged.
    CloseUp(false);
    Invalidate();
    TCustomControl::DoExit();
}

void TCustomComboBox::WMGetDlgCodeCombo(TMessage& m) {
    m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // With the list open, Enter and Esc must reach ListKey and not the form's default and cancel
    // buttons, so all keys are claimed.
    if (DroppedDown()) m.Result |= DLGC_WANTALLKEYS;
}

// Leaves the selection as it was and then lets the inherited handling run. If DoExit follows, its
// own CloseUp finds nothing to do.
void TCustomComboBox::WMKillFocusCombo(TMessage& m) {
    CloseUp(false);
    TCustomControl::Dispatch(m);
}

void TCustomComboBox::CMCancelModeCombo(TMessage& m) {
    const auto* sender = reinterpret_cast<const TControl*>(m.LParam);
    // LParam carries the control that caused the cancel. The combo box and its own list are left
    // out, since their mouse handlers decide themselves when to close.
    if (sender != this && sender != FDropDown) CloseUp(false);
    TCustomControl::Dispatch(m);
}
