#pragma once
// The one-line edit box and the date-time picker, on the toolkit's own
// editors: typing, selection, the clipboard and the picker's calendar are
// the toolkit's; text, limits and values live in the object, so a control
// without a window keeps them.

#include "platform/SysUtils.h"
#include "platform/windows/StdCtrls.h"

class TEdit : public TWinControl {
    BRL_CLASS(TEdit, TWinControl)
    explicit TEdit(TComponent* owner);

    AnsiString Text() const;
    void SetText(const AnsiString& text);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    // 0: no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int length);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    // A secret's edit: any character other than 0 is shown once for each
    // character typed, and nothing can be copied or cut out of it (Text
    // still answers the real text to the program).
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char mask);
    // The selection, in characters from the start of the text; an empty
    // selection is the caret. Without a window there is none.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    // After every change of the text, by the user or the program.
    TNotifyEvent OnChange;

protected:
    // Every change of the text comes here; it fires OnChange.
    virtual void Change();
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void CMColorChangedEdit(TMessage& m);
    void CMFontChangedEdit(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_COLORCHANGED, CMColorChangedEdit)
    BRL_MESSAGE(CM_FONTCHANGED, CMFontChangedEdit)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    void ApplyToWidget();

    AnsiString FText;
    bool FReadOnly = false;
    int FMaxLength = 0;
    TBorderStyle FBorderStyle = bsSingleBorder;
    char FPasswordChar = 0;
};

enum TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TWinControl {
    BRL_CLASS(TDateTimePicker, TWinControl)
    explicit TDateTimePicker(TComponent* owner);

    TDateTime DateTime() const;
    void SetDateTime(TDateTime value);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind kind);
    // The shown text, as the picker formats it.
    AnsiString Text() const;
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void CMFontChangedPicker(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_FONTCHANGED, CMFontChangedPicker)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    void ApplyToWidget();

    TDateTime FDateTime = 0;
    TDateTimeKind FKind = dtkDate;
};
