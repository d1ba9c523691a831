/*
 * Wraps a QSpinBox but keeps its own copy of the value, bounds, step and editing flag, so they
 * hold before a widget exists. Setters write the copy and ApplyToWidget pushes the whole of it to
 * the box; the operator's edits come back through valueChanged into FValue. FApplying marks the
 * first direction, so that a push is not taken for an edit.
 */
#include "platform/windows/SpinEdit.h"

#include <QSpinBox>
#include <algorithm>
#include <climits>

#include "platform/SysUtils.h"
#include "platform/windows/detail/WindowBridge_p.h"

using namespace brassel_windows_detail;

TCSpinEdit::TCSpinEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 22);
}

int TCSpinEdit::Checked(int value) const {
    if (FMinValue == FMaxValue) return value;
    // std::clamp needs its bounds in order, so swapped ones are sorted: a minimum of 10 and a
    // maximum of 0 act as 0..10.
    return std::clamp(value, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

QWidget* TCSpinEdit::CreateWidget(QWidget* parentWidget) {
    auto* spin = new TBridgedWidget<QSpinBox>(Bridge(), parentWidget);
    Bridge()->Wrapped = true;
    spin->setFocusPolicy(Qt::StrongFocus);
    // The object's bounds are the rule; the toolkit's box only shows them.
    spin->setKeyboardTracking(true);
    ApplyToWidget();
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [this](int value) {
        // setRange may move the box's value and emit before setValue runs; without FApplying that
        // passing value would overwrite FValue.
        if (FApplying || value == FValue) return;
        FValue = value;
        if (OnChange) OnChange(this);
    });
    return spin;
}

void TCSpinEdit::ApplyToWidget() {
    auto* spin = dynamic_cast<QSpinBox*>(Widget());
    if (!spin) return;
    FApplying = true;
    // A QSpinBox starts with the range 0..99, so open bounds have to be set as the full int range.
    if (FMinValue == FMaxValue) spin->setRange(INT_MIN, INT_MAX);
    else spin->setRange(std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
    spin->setSingleStep(FIncrement);
    spin->setValue(FValue);
    spin->setReadOnly(!FEditorEnabled);
    spin->setFont(ToQtFont(*Font()));
    FApplying = false;
}

int TCSpinEdit::Value() const {
    if (auto* spin = dynamic_cast<QSpinBox*>(Widget())) {
        // Text still being typed counts; what does not read as a number is
        // the lower bound.
        bool ok = false;
        const int typed = spin->cleanText().trimmed().toInt(&ok);
        return ok ? Checked(typed) : FMinValue;
    }
    return FValue;
}

void TCSpinEdit::SetValue(int value) {
    value = Checked(value);
    const bool changed = value != Value();
    // Stored before ApplyToWidget, which pushes FValue to the box, and before OnChange, so a
    // handler reads the new value.
    FValue = value;
    ApplyToWidget();
    if (changed && OnChange) OnChange(this);
}

void TCSpinEdit::SetMinValue(int value) {
    FMinValue = value;
    // Going through SetValue moves the value into the new range: 5 with a minimum of 10 and a
    // maximum of 20 becomes 10.
    SetValue(FValue);
}

void TCSpinEdit::SetMaxValue(int value) {
    FMaxValue = value;
    SetValue(FValue);
}

void TCSpinEdit::SetIncrement(int increment) {
    FIncrement = increment;
    ApplyToWidget();
}

void TCSpinEdit::SetEditorEnabled(bool enabled) {
    FEditorEnabled = enabled;
    ApplyToWidget();
}

AnsiString TCSpinEdit::Text() const {
    if (auto* spin = dynamic_cast<QSpinBox*>(Widget())) return FromQt(spin->cleanText());
    return IntToStr(FValue);
}

void TCSpinEdit::StepBy(int steps) {
    // Computed in 64 bits, since a step from a value near INT_MAX would overflow an int; the clamp
    // makes the cast back fit.
    const long long next = static_cast<long long>(Value()) + static_cast<long long>(steps) * FIncrement;
    SetValue(static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX)));
}

void TCSpinEdit::CMFontChangedSpin(TMessage& m) {
    TWinControl::Dispatch(m);
    ApplyToWidget();
}
