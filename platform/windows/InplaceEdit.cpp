/*
 * Puts a Qt line edit behind the grid's in-place editor. UpdateContents loads mask, limit and text
 * of the current cell from the grid; each edit goes back through Change, which sends the grid an
 * EN_CHANGE command on which it reads Text. FText holds the text last set by code, and typed text
 * lives in the widget, so Text asks the widget as soon as there is one. Keys that move between
 * cells are passed to the grid and not used here.
 */
#include "platform/windows/InplaceEdit.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

#include "platform/windows/Forms.h"
#include "platform/windows/Grids.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

// The toolkit's edit with the editor's own painting under its text: the
// edit's background is left transparent so that what PaintWindow drew
// shows round the text.
class TInplaceEditWidget : public TBridgedWidget<QLineEdit> {
public:
    TInplaceEditWidget(TInplaceEdit* edit, TWindowBridge* bridge, QWidget* parent)
        : TBridgedWidget<QLineEdit>(bridge, parent), FEdit(edit) {
        QPalette p = palette();
        p.setColor(QPalette::Base, Qt::transparent);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (FEdit && width() > 0 && height() > 0) {
            // The background is drawn into an image of the widget's size; the inner block ends the
            // canvas before the image is read.
            auto context = TDeviceContext::CreateImage(width(), height());
            {
                TCanvas canvas(context.get());
                canvas.Brush()->SetColor(FEdit->Color());
                canvas.Brush()->SetStyle(bsSolid);
                canvas.FillRect(TRect{0, 0, width(), height()});
                FEdit->PaintUnderText(canvas);
            }
            QPainter painter(this);
            painter.setClipRegion(event->region());
            painter.drawImage(0, 0, ImageOf(*context));
        }
        // Comes last, so that the text lies on top of the background just drawn.
        QLineEdit::paintEvent(event);
    }
    // The toolkit puts the caret of a masked edit at its end on entry;
    // the editor's text is typed over from its first place.
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (!inputMask().isEmpty()) setSelection(0, static_cast<int>(displayText().size()));
    }

private:
    TInplaceEdit* FEdit;
};

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : TWinControl(grid), FGrid(grid) {
    SetTabStop(false);
    SetVisible(false);
}

TInplaceEdit::~TInplaceEdit() = default;

QWidget* TInplaceEdit::CreateWidget(QWidget* parentWidget) {
    auto* edit = new TInplaceEditWidget(this, Bridge(), parentWidget);
    Bridge()->Wrapped = true;
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setFrame(false);
    edit->setText(ToQt(FText));
    edit->setInputMask(ToQt(FMask.ToolkitMask()));
    // Connected after text and mask are set, so that those two calls are not reported as a change.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString&) { Change(); });
    Apply();
    return edit;
}

void TInplaceEdit::Apply() {
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    // Before the widget exists the settings wait in the fields; CreateWidget calls Apply again.
    if (!edit) return;
    edit->setReadOnly(FReadOnly);
    // The toolkit sets its text again on every new limit, which drops the
    // selection: an editor placed anew keeps the text it has selected.
    const int limit = FMaxLength > 0 ? FMaxLength : 32767;
    // Under an input mask Qt takes the length from the mask, so no limit is set.
    if (FMask.Empty() && edit->maxLength() != limit) edit->setMaxLength(limit);
    if (FTextRectSet)
        edit->setTextMargins(FTextRect.Left, FTextRect.Top, std::max(Width() - FTextRect.Right, 0),
                             std::max(Height() - FTextRect.Bottom, 0));
}

void TInplaceEdit::SetEditMask(const AnsiString& mask) {
    if (mask == FEditMask) return;
    FEditMask = mask;
    FMask = TEditMask(mask);
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) {
        // The text is kept aside and set again, so that it is laid out under the new mask.
        const QString text = edit->text();
        edit->setInputMask(ToQt(FMask.ToolkitMask()));
        edit->setText(text);
    }
    Apply();
}

AnsiString TInplaceEdit::ShownText() const {
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) return FromQt(edit->displayText());
    return FText;
}

void TInplaceEdit::ValidateEdit() {
    if (FMask.Empty()) return;
    // The shown text is checked, blanks of the mask included, not the form that Text returns.
    if (!FMask.Fits(ShownText())) ValidateError();
}

void TInplaceEdit::ValidateError() { throw Exception(AnsiString("Invalid input value")); }

void TInplaceEdit::SetTextRect(const TRect& rect) {
    FTextRect = rect;
    FTextRectSet = true;
    Apply();
}

void TInplaceEdit::UpdateContents() {
    if (!FGrid) return;
    // The order matters: Apply looks at the mask before it sets the limit, and SetText cuts to the
    // limit and fills the mask.
    SetEditMask(FGrid->GetEditMask(FGrid->Col(), FGrid->Row()));
    SetMaxLength(FGrid->GetEditLimit());
    SetText(FGrid->GetEditText(FGrid->Col(), FGrid->Row()));
}

void TInplaceEdit::WndProc(TMessage& message) {
    TWinControl::WndProc(message);
    // The toolkit's edit places the caret and selects with the mouse.
    switch (message.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE: DefaultHandler(message); break;
        default: break;
    }
}

AnsiString TInplaceEdit::Text() const {
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        return FMask.Empty() ? FromQt(edit->text()) : FMask.Stored(FromQt(edit->displayText()));
    return FText;
}

void TInplaceEdit::SetText(const AnsiString& text) {
    // A limit of 5 cuts "abcdefg" to "abcde"; 0 cuts nothing.
    FText = FMaxLength > 0 && static_cast<int>(text.size()) > FMaxLength ? text.substr(0, FMaxLength) : text;
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) {
        edit->setText(ToQt(FText));
        // A masked text is typed over from its first place.
        if (!FMask.Empty()) edit->setSelection(0, static_cast<int>(edit->displayText().size()));
    } else {
        // With a widget its textChanged signal calls Change; without one it is called here.
        Change();
    }
}

int TInplaceEdit::SelStart() const {
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit) return 0;
    // Without a selection the caret's place is the start.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int TInplaceEdit::SelLength() const {
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    return edit && edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
}

void TInplaceEdit::SetSel(int start, int length) {
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) edit->setSelection(start, length);
}

void TInplaceEdit::SelectAll() {
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) edit->selectAll();
}

void TInplaceEdit::SetReadOnly(bool value) {
    FReadOnly = value;
    Apply();
}

void TInplaceEdit::SetMaxLength(int value) {
    FMaxLength = std::max(value, 0);
    Apply();
}

void TInplaceEdit::TypeChar(char c) {
    if (FReadOnly) return;
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit) return;
    // With everything selected, the insert replaces the old text: "abc" and a typed x give "x".
    edit->selectAll();
    edit->insert(ToQt(AnsiString(1, c)));
}

// The grid hears of every change as a parent hears of its edit's.
void TInplaceEdit::Change() {
    if (OnChange) OnChange(this);
    // The handle lets the grid's WMCommand tell its own editor from other senders.
    if (FGrid && HandleAllocated()) FGrid->Perform(WM_COMMAND, MakeCommandWParam(0, EN_CHANGE), Handle());
}

void TInplaceEdit::KeyDown(int& key, TShiftState shift) {
    TWinControl::KeyDown(key, shift);
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_ESCAPE:
        case VK_TAB:
            // The grid may move its current cell and close this editor during the call; the key is
            // then cleared so that it is not used twice.
            if (FGrid) FGrid->Perform(WM_KEYDOWN, KeyWParam(key, shift));
            key = 0;
            break;
        default: break;
    }
}

void TInplaceEdit::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    if (key == '\r' || key == '\t' || key == 27) {
        // Of the three swallowed keys only Enter goes to the grid; being below 32, it does not
        // open an editor there.
        if (key == '\r' && FGrid) FGrid->Perform(WM_CHAR, static_cast<WPARAM>('\r'));
        key = 0;
    }
}

// Asks for Tab as well, so that KeyDown can pass it on to the grid.
void TInplaceEdit::WMGetDlgCodeEdit(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB; }
