#include "platform/windows/InplaceEdit.h"

#include <QLineEdit>

#include "platform/windows/Forms.h"
#include "platform/windows/Grids.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : TWinControl(grid), FGrid(grid) {
    SetTabStop(false);
    SetVisible(false);
}

TInplaceEdit::~TInplaceEdit() = default;

QWidget* TInplaceEdit::CreateWidget(QWidget* parentWidget) {
    auto* edit = new TBridgedWidget<QLineEdit>(Bridge(), parentWidget);
    Bridge()->Wrapped = true;
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setFrame(false);
    edit->setText(ToQt(FText));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString&) { Change(); });
    Apply();
    return edit;
}

void TInplaceEdit::Apply() {
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit) return;
    edit->setReadOnly(FReadOnly);
    edit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

AnsiString TInplaceEdit::Text() const {
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) return FromQt(edit->text());
    return FText;
}

void TInplaceEdit::SetText(const AnsiString& text) {
    FText = FMaxLength > 0 && static_cast<int>(text.size()) > FMaxLength ? text.substr(0, FMaxLength) : text;
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget()))
        edit->setText(ToQt(FText));
    else
        Change();
}

int TInplaceEdit::SelStart() const {
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit) return 0;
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
    edit->selectAll();
    edit->insert(ToQt(AnsiString(1, c)));
}

void TInplaceEdit::Change() {
    if (OnChange) OnChange(this);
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
            if (FGrid) FGrid->Perform(WM_KEYDOWN, KeyWParam(key, shift));
            key = 0;
            break;
        default: break;
    }
}

void TInplaceEdit::KeyPress(char& key) {
    TWinControl::KeyPress(key);
    if (key == '\r' || key == '\t' || key == 27) {
        if (key == '\r' && FGrid) FGrid->Perform(WM_CHAR, static_cast<WPARAM>('\r'));
        key = 0;
    }
}

void TInplaceEdit::WMGetDlgCodeEdit(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB; }
