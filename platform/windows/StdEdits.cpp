/*
 * Wraps Qt's line and date-time editors as a text box and a date-time picker that also work before
 * they have a widget. Setters store a value in the object and then push it to the widget if there
 * is one; ApplyToWidget pushes the settings together, and CreateWidget uses it for a new widget.
 * Changes come back through Qt signals, which lead to OnChange. The text box reads its current
 * text from the widget, while the picker copies each edited value into FDateTime.
 */
#include "platform/windows/StdEdits.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

namespace {

// Day 0 of TDateTime, 30 December 1899, as a Julian day.
constexpr qint64 DayZeroJulian = 2415019;
constexpr double MsPerDay = 86400000.0;

// The whole part of the value counts days and the fraction is the time of day. For 2.75, days is
// 2, giving 1 January 1900, and 0.75 * 86400000 = 64800000 ms gives 18:00. Rounding rather than
// truncating keeps a fraction that falls just short of a millisecond from losing it.
QDateTime ToQDateTime(TDateTime value) {
    const double days = std::floor(value);
    const auto ms = static_cast<int>(std::llround((value - days) * MsPerDay));
    return QDateTime(QDate::fromJulianDay(DayZeroJulian + static_cast<qint64>(days)), QTime(0, 0).addMSecs(ms));
}

TDateTime FromQDateTime(const QDateTime& value) {
    return static_cast<double>(value.date().toJulianDay() - DayZeroJulian) +
           value.time().msecsSinceStartOfDay() / MsPerDay;
}

// The toolkit's password mode copies nothing out, but its cut key still
// deletes the selection it did not copy; a secret's edit leaves it alone.
class TLineEditWidget : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (echoMode() != QLineEdit::Normal && (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Copy))) {
            // Accepting the key ends it here; an ignored key would go on to the parent widget.
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
    }
};

// The toolkit's password mode copies and drags nothing out of the edit;
// its mask character is the style's, so the style sheet names ours.
void ApplyPasswordChar(QLineEdit& edit, char mask) {
    edit.setEchoMode(mask ? QLineEdit::Password : QLineEdit::Normal);
    // The style sheet takes the mask as a character code, so '*' is written as 42.
    const QString sheet =
        mask ? QString("QLineEdit { lineedit-password-character: %1; }").arg(ToQt(AnsiString(1, mask)).at(0).unicode())
             : QString();
    // Setting a style sheet makes Qt restyle the widget, and this runs for every property change,
    // so an equal sheet is skipped.
    if (edit.styleSheet() != sheet) edit.setStyleSheet(sheet);
}

}  // namespace

// --- TEdit --------------------------------------------------------------------------------

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
}

QWidget* TEdit::CreateWidget(QWidget* parentWidget) {
    auto* edit = new TBridgedWidget<TLineEditWidget>(Bridge(), parentWidget);
    Bridge()->Wrapped = true;
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setText(ToQt(FText));
    // Connected after setText, so loading the stored text does not fire OnChange. With edit as the
    // context object, the connection ends when the widget is destroyed.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString&) { Change(); });
    ApplyToWidget();
    return edit;
}

void TEdit::ApplyToWidget() {
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit) return;
    edit->setReadOnly(FReadOnly);
    // 32767 is QLineEdit's own default limit, so 0 puts it back. A lower limit also cuts text
    // already in the widget.
    edit->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
    edit->setFrame(FBorderStyle == bsSingleBorder);
    ApplyPasswordChar(*edit, FPasswordChar);
    edit->setFont(ToQtFont(*Font()));
    QPalette palette = edit->palette();
    const TColor rgb = ColorToRGB(Color());
    palette.setColor(QPalette::Base, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    edit->setPalette(palette);
}

AnsiString TEdit::Text() const {
    // Typing does not update FText, so while a widget exists only the widget has the current text.
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) return FromQt(edit->text());
    return FText;
}

void TEdit::SetText(const AnsiString& text) {
    // With a limit of 5, "abcdefg" is stored as "abcde".
    FText = FMaxLength > 0 && static_cast<int>(text.size()) > FMaxLength ? text.substr(0, FMaxLength) : text;
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) {
        edit->setText(ToQt(FText));
        // The widget's textChanged signal calls Change, so calling it here as well would report
        // one change twice.
        return;
    }
    Change();
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

int TEdit::SelStart() const {
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit) return 0;
    // selectionStart is -1 when nothing is selected, so the caret position answers instead.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TEdit::SetSelStart(int start) {
    // Moving the caret drops the selection, so set SelStart before SelLength.
    if (auto* edit = dynamic_cast<QLineEdit*>(Widget())) edit->setCursorPosition(start);
}

int TEdit::SelLength() const {
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    return edit ? static_cast<int>(edit->selectedText().size()) : 0;
}

void TEdit::SetSelLength(int length) {
    auto* edit = dynamic_cast<QLineEdit*>(Widget());
    if (!edit) return;
    // Selects forward from the current start: in "abcdef" with SelStart 2, a length of 3 selects
    // "cde". A second call keeps that start, because SelStart then answers the selection's
    // beginning and not the caret at its end.
    const int start = SelStart();
    edit->setSelection(start, length);
}

void TEdit::SetReadOnly(bool readOnly) {
    FReadOnly = readOnly;
    ApplyToWidget();
}

void TEdit::SetMaxLength(int length) {
    FMaxLength = std::max(length, 0);
    ApplyToWidget();
}

void TEdit::SetBorderStyle(TBorderStyle style) {
    FBorderStyle = style;
    ApplyToWidget();
}

void TEdit::SetPasswordChar(char mask) {
    FPasswordChar = mask;
    ApplyToWidget();
}

void TEdit::CMColorChangedEdit(TMessage& m) {
    // The qualified call goes straight to the base class's message map; an unqualified one could
    // come back to this handler.
    TWinControl::Dispatch(m);
    ApplyToWidget();
}

void TEdit::CMFontChangedEdit(TMessage& m) {
    TWinControl::Dispatch(m);
    ApplyToWidget();
}

// --- TDateTimePicker ----------------------------------------------------------------------

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 186, 21);
    // Dropping the fraction starts the picker at midnight today.
    FDateTime = std::floor(Now());
}

QWidget* TDateTimePicker::CreateWidget(QWidget* parentWidget) {
    auto* edit = new TBridgedWidget<QDateTimeEdit>(Bridge(), parentWidget);
    Bridge()->Wrapped = true;
    edit->setFocusPolicy(Qt::StrongFocus);
    ApplyToWidget();
    // Connected after ApplyToWidget, so the initial setDateTime does not fire OnChange or write
    // FDateTime back.
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this](const QDateTime& value) {
        FDateTime = FromQDateTime(value);
        if (OnChange) OnChange(this);
    });
    return edit;
}

void TDateTimePicker::ApplyToWidget() {
    auto* edit = dynamic_cast<QDateTimeEdit*>(Widget());
    if (!edit) return;
    edit->setCalendarPopup(FKind == dtkDate);
    // In Qt's format MM is the month and mm the minutes; FormatDateTime in Text writes minutes as
    // nn, so the two pairs of formats differ in spelling but must stay in step.
    edit->setDisplayFormat(FKind == dtkDate ? "yyyy-MM-dd" : "HH:mm:ss");
    edit->setDateTime(ToQDateTime(FDateTime));
    edit->setFont(ToQtFont(*Font()));
}

TDateTime TDateTimePicker::DateTime() const { return FDateTime; }

void TDateTimePicker::SetDateTime(TDateTime value) {
    FDateTime = value;
    // If the value differs from the shown one, the widget's signal stores it again and fires
    // OnChange.
    if (auto* edit = dynamic_cast<QDateTimeEdit*>(Widget())) edit->setDateTime(ToQDateTime(value));
}

void TDateTimePicker::SetKind(TDateTimeKind kind) {
    FKind = kind;
    ApplyToWidget();
}

AnsiString TDateTimePicker::Text() const {
    if (auto* edit = dynamic_cast<QDateTimeEdit*>(Widget())) return FromQt(edit->text());
    return FormatDateTime(FKind == dtkDate ? "yyyy-mm-dd" : "hh:nn:ss", FDateTime);
}

void TDateTimePicker::CMFontChangedPicker(TMessage& m) {
    TWinControl::Dispatch(m);
    ApplyToWidget();
}
