#pragma once
// The standard controls the library's windows are built from: buttons,
// labels, panels, group boxes, pictures and the multi-line text box; the
// combo box (ComboBox.h) comes with them.

#include <memory>

#include "platform/Pictures.h"
#include "platform/TStrings.h"
#include "platform/windows/ComboBox.h"
#include "platform/windows/Controls.h"

// Whether `ch` is the accelerator of `caption` ("&Szczegóły": s or S).
bool IsAccel(char ch, const AnsiString& caption);

enum TButtonStyle { bsPushButton, bsCommandLink, bsSplitButton };

// The states of an owner-drawn item.
constexpr unsigned ODS_SELECTED = 0x0001;  // pressed
constexpr unsigned ODS_DISABLED = 0x0004;
constexpr unsigned ODS_FOCUS = 0x0010;
constexpr unsigned ODS_DEFAULT = 0x0020;

// The owner-draw request a button reflects to itself (CN_DRAWITEM's LParam).
struct TDrawItemStruct {
    TDeviceContext* DC = nullptr;
    TRect Item;
    unsigned ItemState = 0;
};

// The owner-draw size question (CN_MEASUREITEM's LParam).
struct TMeasureItemStruct {
    int ItemWidth = 0;
    int ItemHeight = 0;
};

class TButton : public TCustomControl {
    BRL_CLASS(TButton, TCustomControl)
    explicit TButton(TComponent* owner);

    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int result) { FModalResult = result; }
    // Owner drawing: every paint becomes CN_DRAWITEM to the button itself.
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool ownerDraw);
    bool Pressed() const { return FPressed; }
    // Whether the button answers Enter now: the focused button, or the
    // default one while no other button has the focus.
    bool Active() const { return FActive; }
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyUp(int& key, TShiftState shift) override;
    // The platform's look of a push button.
    void PaintPushButton(TCanvas& canvas, const TDrawItemStruct& item);
    void CMDialogKeyButton(TMessage& m);
    void CMDialogCharButton(TMessage& m);
    void CNDrawItem(TMessage& m);
    void CMFocusChanged(TMessage& m);
    // Told when the button becomes or stops being the one Enter presses.
    virtual void SetButtonStyle(bool isDefault);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_DIALOGKEY, CMDialogKeyButton)
    BRL_MESSAGE(CM_DIALOGCHAR, CMDialogCharButton)
    BRL_MESSAGE(CN_DRAWITEM, CNDrawItem)
    BRL_MESSAGE(CM_FOCUSCHANGED, CMFocusChanged)
    BRL_MESSAGE_MAP_END(TCustomControl)

private:
    bool FActive = false;
    bool FDefault = false;
    bool FCancel = false;
    int FModalResult = 0;
    bool FOwnerDraw = false;
    bool FPressed = false;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A caption painted on its parent. It sizes itself to its text unless
// AutoSize is off (a word-wrapped label keeps its width); a right-justified
// label keeps its right edge when it does.
class TLabel : public TGraphicControl {
    BRL_CLASS(TLabel, TGraphicControl)
    explicit TLabel(TComponent* owner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    void SetBounds(int left, int top, int width, int height) override;
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* control) { FFocusControl = control; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent) { FTransparent = transparent; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wrap);

protected:
    void Paint() override;
    bool CanAutoSize(int& newWidth, int& newHeight) override;
    void CMDialogCharLabel(TMessage& m);
    void CMTextChangedLabel(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(CM_DIALOGCHAR, CMDialogCharLabel)
    BRL_MESSAGE(CM_TEXTCHANGED, CMTextChangedLabel)
    BRL_MESSAGE(CM_FONTCHANGED, CMTextChangedLabel)
    BRL_MESSAGE_MAP_END(TGraphicControl)

private:
    unsigned TextFlags() const;

    TWinControl* FFocusControl = nullptr;
    bool FTransparent = false;
    bool FWordWrap = false;
    TAlignment FAlignment = taLeftJustify;
};

enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TCustomPanel : public TCustomControl {
    BRL_CLASS(TCustomPanel, TCustomControl)
    explicit TCustomPanel(TComponent* owner);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    // The border ring inside the bevel, in the panel's colour.
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    // The panel shows its parent's background instead of its own colour.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool parent);

protected:
    void Paint() override;

private:
    TPanelBevel FBevelOuter = bvRaised;
    int FBorderWidth = 0;
    bool FParentBackground = true;
};

class TPanel : public TCustomPanel {
    BRL_CLASS(TPanel, TCustomPanel)
    using TCustomPanel::TCustomPanel;
};

class TGroupBox : public TCustomControl {
    BRL_CLASS(TGroupBox, TCustomControl)
    explicit TGroupBox(TComponent* owner);

protected:
    void Paint() override;
};

class TImage : public TGraphicControl {
    BRL_CLASS(TImage, TGraphicControl)
    explicit TImage(TComponent* owner);
    TPicture* Picture() const { return FPicture.get(); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool stretch);

protected:
    void Paint() override;

private:
    std::unique_ptr<TPicture> FPicture;
    bool FTransparent = false;
    bool FStretch = false;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TBorderStyle { bsNoBorder, bsSingleBorder };

// A multi-line text box on the toolkit's own plain-text editor.
class TMemo : public TWinControl {
    BRL_CLASS(TMemo, TWinControl)
    explicit TMemo(TComponent* owner);

    AnsiString Text() const;
    void SetText(const AnsiString& text);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle bars);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style);
    // The text as a list of lines (MemoLines.cpp): reading splits the text
    // at each LF (a CR before it goes too), writing joins the lines with LF.
    TStrings* Lines() const;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    void WMGetDlgCodeMemo(TMessage& m);
    void CMColorChangedMemo(TMessage& m);
    void CMFontChangedMemo(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, WMGetDlgCodeMemo)
    BRL_MESSAGE(CM_COLORCHANGED, CMColorChangedMemo)
    BRL_MESSAGE(CM_FONTCHANGED, CMFontChangedMemo)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    void ApplyToWidget();

    AnsiString FText;
    mutable std::unique_ptr<TStrings> FLines;
    bool FReadOnly = false;
    TScrollStyle FScrollBars = ssNone;
    TBorderStyle FBorderStyle = bsSingleBorder;
};
