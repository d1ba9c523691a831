#pragma once
// The spin edit: a one-line number field with up and down arrows, on the
// toolkit's spin box. The number always lies within MinValue..MaxValue
// when the two differ (equal bounds leave it open): a value set from code
// outside them takes the nearer bound, as a typed one does. Typed text that
// is not a number reads as MinValue.

#include "platform/windows/Controls.h"

class TCSpinEdit : public TWinControl {
    BRL_CLASS(TCSpinEdit, TWinControl)
    explicit TCSpinEdit(TComponent* owner);

    int Value() const;
    void SetValue(int value);
    int MinValue() const { return FMinValue; }
    void SetMinValue(int value);
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int value);
    int Increment() const { return FIncrement; }
    void SetIncrement(int increment);
    // Whether the operator may type into the field (the arrows work either way).
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool enabled);
    // The field's text as shown.
    AnsiString Text() const;
    // One step up or down, as an arrow does.
    void StepBy(int steps);
    // After every change of the value, by the operator or the program.
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void CMFontChangedSpin(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_FONTCHANGED, CMFontChangedSpin)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    int Checked(int value) const;
    void ApplyToWidget();

    int FValue = 0;
    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
    bool FEditorEnabled = true;
    bool FApplying = false;
};
