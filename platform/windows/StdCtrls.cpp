/*
 * Implements the basic controls in two ways. Buttons, labels, panels, group boxes and images draw
 * themselves on a TCanvas in Paint, while the memo wraps a QPlainTextEdit and passes its settings
 * on through ApplyToWidget. Setters store a field and then repaint, measure again or reapply.
 * Buttons and labels also answer the dialog key messages, setting Result to 1 when they acted on
 * the key and 0 when they did not; IsAccel decides whether a typed letter belongs to their
 * caption.
 */
#include "platform/windows/StdCtrls.h"

#include <QPalette>
#include <QPlainTextEdit>

#include "platform/windows/Forms.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

namespace {

// The caption without its accelerator marks ("&&" stays one "&").
AnsiString StripAccel(const AnsiString& caption) {
    AnsiString out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // Skips the mark and copies the next character unchecked, so "&File" gives "File" and
        // "A&&B" gives "A&B". A single "&" at the end has nothing to mark and stays.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

TColor Shadow() { return RGB(160, 160, 160); }

void Line(TCanvas& c, TColor color, int x1, int y1, int x2, int y2) {
    c.Pen()->SetColor(color);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// A one-pixel raised (or sunken) frame inside `r`.
void Bevel(TCanvas& c, const TRect& r, bool raised) {
    const TColor light = raised ? clWhite : Shadow();
    const TColor dark = raised ? Shadow() : clWhite;
    // LineTo leaves out its end point, so each line stops where the next begins; the last one runs
    // to Left - 1 to cover the bottom-left corner.
    Line(c, light, r.Left, r.Bottom - 1, r.Left, r.Top);
    Line(c, light, r.Left, r.Top, r.Right - 1, r.Top);
    Line(c, dark, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
    Line(c, dark, r.Right - 1, r.Bottom - 1, r.Left - 1, r.Bottom - 1);
}

void CentredText(TCanvas& c, const TRect& r, const AnsiString& text) {
    c.Brush()->SetStyle(bsClear);
    const TSize size = c.TextExtent(text);
    // Text wider than `r` gets a negative offset and is cut at both ends.
    c.TextRect(r, r.Left + (r.Width() - size.cx) / 2, r.Top + (r.Height() - size.cy) / 2, text);
    // Solid again for whatever is drawn next on the same canvas.
    c.Brush()->SetStyle(bsSolid);
}

}  // namespace

// Whether `ch` is the letter after the first single "&" of the caption, in either case. A double
// "&&" is a plain ampersand and is stepped over: in "A&&B &Copy" the match is 'c' or 'C'. The loop
// stops one short of the end, so a trailing "&" and an empty caption match nothing.
bool IsAccel(char ch, const AnsiString& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const AnsiString a = AnsiUpperCase(AnsiString(1, caption[i + 1]));
        const AnsiString b = AnsiUpperCase(AnsiString(1, ch));
        return a == b;
    }
    return false;
}

// --- TButton -----------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetColor(clBtnFace);
    SetBounds(0, 0, 75, 25);
    // Without csDoubleClicks the second press of a fast pair counts as an ordinary click, so quick
    // presses are not lost.
    ControlStyle().Exclude(csDoubleClicks);
}

void TButton::SetOwnerDraw(bool ownerDraw) {
    FOwnerDraw = ownerDraw;
    Invalidate();
}

void TButton::Click() {
    // The form's result is set before the click handler runs, so the handler can still change it,
    // for example to keep a dialog open.
    if (FModalResult != 0)
        if (TCustomForm* form = ParentForm()) form->SetModalResult(FModalResult);
    TCustomControl::Click();
}

void TButton::Paint() {
    TDrawItemStruct item;
    item.DC = Canvas()->Handle();
    item.Item = ClientRect();
    // The state goes into `item` first, so that owner drawing and PaintPushButton work from the
    // same flags.
    if (FPressed) item.ItemState |= ODS_SELECTED;
    if (Focused()) item.ItemState |= ODS_FOCUS;
    if (!Enabled()) item.ItemState |= ODS_DISABLED;
    if (FActive) item.ItemState |= ODS_DEFAULT;
    if (FOwnerDraw) {
        Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
        return;
    }
    PaintPushButton(*Canvas(), item);
}

void TButton::CMFocusChanged(TMessage& m) {
    auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
    const bool buttonFocused = focused && dynamic_cast<TButton*>(focused);
    // A focused button takes the default look for itself. While the focus is on something else,
    // such as a memo, the look returns to the button with FDefault; while it is on another button,
    // this one gives it up.
    SetButtonStyle(focused == this || (FDefault && !buttonFocused));
}

void TButton::SetDefault(bool value) {
    FDefault = value;
    TCustomForm* form = ParentForm();
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    // Builds the message a focus change would bring, so that the look is decided in one place.
    // Without a form nothing counts as focused, and the look follows `value` directly.
    TMessage m{CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(focused), 0};
    CMFocusChanged(m);
}

void TButton::SetButtonStyle(bool isDefault) {
    if (isDefault == FActive) return;
    FActive = isDefault;
    Invalidate();
}

void TButton::PaintPushButton(TCanvas& c, const TDrawItemStruct& item) {
    TRect r = item.Item;
    c.Brush()->SetColor(clBtnFace);
    c.FillRect(r);
    if (FDefault || (item.ItemState & ODS_FOCUS)) {
        c.Brush()->SetColor(clBlack);
        c.FrameRect(r);
        // The black frame takes one pixel on each side, so the bevel has to move inside it.
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    Bevel(c, r, !(item.ItemState & ODS_SELECTED));
    c.Font()->Assign(Font());
    if (item.ItemState & ODS_DISABLED) c.Font()->SetColor(Shadow());
    // The accelerator's letter underlined, as on the other captions.
    c.Brush()->SetStyle(bsClear);
    // DrawText takes its rectangle by reference, so it gets a copy.
    TRect text = r;
    c.DrawText(Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    c.Brush()->SetStyle(bsSolid);
}

// Empty, so an owner-drawn button stays blank unless a derived class answers CN_DRAWITEM.
void TButton::CNDrawItem(TMessage&) {}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        FPressed = true;
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TButton::KeyDown(int& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // Tested after the base call, which takes the key by reference: a handler that sets it to 0
    // keeps the button from reacting.
    if (key == VK_SPACE) {
        FPressed = true;
        Invalidate();
    }
}

void TButton::KeyUp(int& key, TShiftState shift) {
    TCustomControl::KeyUp(key, shift);
    if (key == VK_SPACE && FPressed) {
        // Space shows the button pressed while it is held and clicks on release. The flag is
        // cleared before Click, so a handler that opens a dialog does not leave the button drawn
        // as pressed.
        FPressed = false;
        Invalidate();
        Click();
    }
}

// Enter presses the default button unless another button has the focus;
// Esc the cancel button.
void TButton::CMDialogKeyButton(TMessage& m) {
    const int key = static_cast<int>(m.WParam & 0xFFFF);
    TCustomForm* form = ParentForm();
    TWinControl* active = form ? form->ActiveControl() : nullptr;
    const bool otherButtonActive = active && active != this && dynamic_cast<TButton*>(active);
    // A focused button answers Enter even when it is not the default one.
    const bool enter = key == VK_RETURN && ((FDefault && !otherButtonActive) || active == this);
    const bool escape = key == VK_ESCAPE && FCancel;
    // A hidden or disabled button lets the key pass, even if it is the default or cancel button.
    if ((enter || escape) && Visible() && Enabled()) {
        Click();
        m.Result = 1;
        return;
    }
    m.Result = 0;
}

void TButton::CMDialogCharButton(TMessage& m) {
    // CanFocus() keeps the letter from clicking a button that could not be reached by keyboard.
    if (IsAccel(static_cast<char>(m.WParam & 0xFF), Caption()) && CanFocus()) {
        Click();
        m.Result = 1;
        return;
    }
    m.Result = 0;
}

// --- TLabel ------------------------------------------------------------------------

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
    SetAutoSize(true);
}

void TLabel::SetAlignment(TAlignment alignment) {
    if (alignment == FAlignment) return;
    FAlignment = alignment;
    Invalidate();
}

void TLabel::SetWordWrap(bool wrap) {
    if (wrap == FWordWrap) return;
    FWordWrap = wrap;
    AdjustSize();
    Invalidate();
}

// Used by both Paint and CanAutoSize, so the text is measured under the same rules it is drawn
// with; a flag added to one alone would make the size wrong.
unsigned TLabel::TextFlags() const {
    const unsigned align = FAlignment == taRightJustify ? DT_RIGHT : FAlignment == taCenter ? DT_CENTER : DT_LEFT;
    return DT_EXPANDTABS | align | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE);
}

void TLabel::Paint() {
    TCanvas& c = *Canvas();
    if (!FTransparent) {
        c.Brush()->SetColor(Color());
        c.FillRect(ClientRect());
    }
    c.Brush()->SetStyle(bsClear);
    TRect r = ClientRect();
    c.DrawText(Caption(), r, TextFlags());
}

// The text's extent on the screen: a word-wrapped label keeps its width;
// an empty caption measures as a blank, so the label keeps a line's height.
bool TLabel::CanAutoSize(int& newWidth, int& newHeight) {
    // A context of its own lets the label be measured before it has a parent or a canvas to draw
    // on.
    auto screen = TDeviceContext::CreateScreenCompatible();
    TCanvas c(screen.get());
    c.Font()->Assign(Font());
    // With DT_CALCRECT nothing is drawn and `r` is set to the text's size. A starting width of 120
    // wraps lines at 120 pixels; without wrapping the width is an outcome, so it starts at 0.
    TRect r{0, 0, FWordWrap ? newWidth : 0, 0};
    c.DrawText(Caption().empty() ? AnsiString(" ") : Caption(), r, TextFlags() | DT_CALCRECT);
    if (!FWordWrap) newWidth = r.Width();
    newHeight = r.Height();
    return true;
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    if (AutoSize() && FAlignment == taRightJustify && !FWordWrap) {
        int w = width, h = height;
        // Moves the left edge by the difference between the asked and the measured width: Left 100
        // and width 60 with a text 40 wide gives 120, so the right edge is still 160 once the
        // label is as wide as its text.
        if (CanAutoSize(w, h)) left += width - w;
    }
    TGraphicControl::SetBounds(left, top, width, height);
}

void TLabel::CMTextChangedLabel(TMessage&) {
    AdjustSize();
    Invalidate();
}

void TLabel::CMDialogCharLabel(TMessage& m) {
    // Stays 0 on the early returns below, which leaves the letter to other controls.
    m.Result = 0;
    if (!FFocusControl || !Enabled() || !IsAccel(static_cast<char>(m.WParam & 0xFF), Caption())) return;
    if (!FFocusControl->CanFocus()) return;
    // A label cannot hold the focus, so its letter sends it to the control it names.
    FFocusControl->SetFocus();
    m.Result = 1;
}

// --- Panels and group boxes -------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    ControlStyle().Include(csAcceptsControls);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TPanelBevel bevel) {
    FBevelOuter = bevel;
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int width) {
    // A negative width counts as 0.
    FBorderWidth = std::max(width, 0);
    Invalidate();
}

void TCustomPanel::SetParentBackground(bool parent) {
    FParentBackground = parent;
    Invalidate();
}

void TCustomPanel::Paint() {
    TCanvas& c = *Canvas();
    c.Brush()->SetColor(Color());
    c.FillRect(ClientRect());
    if (FBevelOuter != bvNone) Bevel(c, ClientRect(), FBevelOuter == bvRaised);
    if (!Caption().empty()) CentredText(c, ClientRect(), Caption());
}

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner) {
    ControlStyle().Include(csAcceptsControls);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::Paint() {
    TCanvas& c = *Canvas();
    c.Brush()->SetColor(Color());
    c.FillRect(ClientRect());
    const int h = c.TextHeight("0");
    // The frame's top runs through the middle of the caption's line: with text 16 high it starts
    // at 8.
    const TRect frame{0, h / 2, Width(), Height()};
    Bevel(c, frame, false);
    // Starts one pixel further in at the left and top, which puts a white line beside the grey one
    // there. At the right and bottom it covers the first bevel's white with grey.
    Bevel(c, TRect{frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom}, true);
    if (Caption().empty()) return;
    const AnsiString text = StripAccel(Caption());
    // The solid brush makes TextOut fill behind the caption, which breaks the frame's line there.
    c.Brush()->SetColor(Color());
    c.TextOut(8, 0, text);
}

// --- TImage --------------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TGraphicControl(owner), FPicture(std::make_unique<TPicture>()) {
    ControlStyle().Include(csOpaque);
    SetBounds(0, 0, 105, 105);
    // A change made inside the picture repaints the image although no setter of the image was
    // called.
    FPicture->OnChange = [this](TObject*) { Invalidate(); };
}

void TImage::SetTransparent(bool transparent) {
    FTransparent = transparent;
    if (TGraphic* g = FPicture->Graphic()) g->SetTransparent(transparent);
    Invalidate();
}

void TImage::SetStretch(bool stretch) {
    FStretch = stretch;
    Invalidate();
}

void TImage::Paint() {
    TGraphic* g = FPicture->Graphic();
    if (!g || g->Empty()) return;
    // Set again at each paint, because a graphic loaded after SetTransparent would not carry the
    // flag.
    g->SetTransparent(FTransparent);
    if (FStretch) Canvas()->StretchDraw(ClientRect(), g);
    else Canvas()->Draw(0, 0, g);
}

// --- TMemo ---------------------------------------------------------------------------

TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 185, 89);
}

QWidget* TMemo::CreateWidget(QWidget* parentWidget) {
    auto* edit = new TBridgedWidget<QPlainTextEdit>(Bridge(), parentWidget);
    Bridge()->Wrapped = true;
    edit->setFocusPolicy(Qt::StrongFocus);
    // Text given before the widget existed waits in FText and goes in here. ApplyToWidget leaves
    // the text out, so a later change of colour or font does not undo what the operator typed.
    edit->setPlainText(ToQt(FText));
    ApplyToWidget();
    return edit;
}

void TMemo::ApplyToWidget() {
    auto* edit = dynamic_cast<QPlainTextEdit*>(Widget());
    if (!edit) return;
    edit->setReadOnly(FReadOnly);
    edit->setVerticalScrollBarPolicy(FScrollBars == ssVertical || FScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                        : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(FScrollBars == ssHorizontal || FScrollBars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                                            : Qt::ScrollBarAlwaysOff);
    // Lines wrap exactly when there is no horizontal bar, since wrapped lines would leave that bar
    // nothing to scroll.
    edit->setLineWrapMode(FScrollBars == ssHorizontal || FScrollBars == ssBoth ? QPlainTextEdit::NoWrap
                                                                               : QPlainTextEdit::WidgetWidth);
    edit->setFrameShape(FBorderStyle == bsSingleBorder ? QFrame::StyledPanel : QFrame::NoFrame);
    edit->setFont(ToQtFont(*Font()));
    QPalette palette = edit->palette();
    // Color() may be a system colour, which has no red, green and blue parts of its own until
    // ColorToRGB resolves it. QPalette::Base is the background of a text field.
    const TColor rgb = ColorToRGB(Color());
    palette.setColor(QPalette::Base, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    edit->setPalette(palette);
}

AnsiString TMemo::Text() const {
    // Typing is not copied back to FText, so the widget is asked while there is one.
    if (auto* edit = dynamic_cast<QPlainTextEdit*>(Widget())) return FromQt(edit->toPlainText());
    return FText;
}

void TMemo::SetText(const AnsiString& text) {
    FText = text;
    if (auto* edit = dynamic_cast<QPlainTextEdit*>(Widget())) edit->setPlainText(ToQt(text));
}

void TMemo::SetReadOnly(bool readOnly) {
    FReadOnly = readOnly;
    ApplyToWidget();
}

void TMemo::SetScrollBars(TScrollStyle bars) {
    FScrollBars = bars;
    ApplyToWidget();
}

void TMemo::SetBorderStyle(TBorderStyle style) {
    FBorderStyle = style;
    ApplyToWidget();
}

// Asks the dialog to leave arrows, characters and other keys such as Tab and Enter to the memo,
// instead of using them to move the focus or press a button.
void TMemo::WMGetDlgCodeMemo(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS; }

void TMemo::CMColorChangedMemo(TMessage& m) {
    ApplyToWidget();
    TWinControl::Dispatch(m);
}

void TMemo::CMFontChangedMemo(TMessage& m) {
    // The text widget does not follow Font() by itself, so the new font is pushed to it before the
    // base handles the message.
    ApplyToWidget();
    TWinControl::Dispatch(m);
}
