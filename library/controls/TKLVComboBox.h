#pragma once
// The styled combo box and the painters every styled control shares:
// the small function button with its fifteen symbols (PaintFunctionBtn),
// the flat frame with cut corners (PaintControlEdges), their helpers and
// size rules, and the parent-colour rule. The painters are static: the
// grid, the editors, the menu, the tool panel, the button bar and the
// filter panel call them with canvases of their own.
//
// Colours: clNone paints nothing in that colour. Rectangles are half-open;
// a line from P to Q leaves Q. Every painter gives the pen and brush back
// as it found them.

#include <functional>

#include "library/controls/KLVControlStyle.h"
#include "platform/windows/ComboBox.h"
#include "platform/windows/StdCtrls.h"

class TKLVComboBox;
using TKLVComboBoxIsItemGrayedEvent = std::function<void(TKLVComboBox* sender, int index, bool& grayed)>;

// The posted notice that the list has closed and the control is restored.
constexpr UINT WM_USER_COMBO_CLOSEUP = WM_USER + 499;

class TKLVComboBox : public TCustomComboBox {
    BRL_CLASS(TKLVComboBox, TCustomComboBox)
    enum TKLVFunctionBtnSymbol {
        fbsNothing = 0,
        fbsCheckboxChecked = 1,
        fbsCheckboxTriState = 2,
        fbsCheckboxUnchecked = 3,
        fbsRadioChoosen = 4,
        fbsRadioUnchoosen = 5,
        fbsLeftArrow = 6,
        fbsUpArrow = 7,
        fbsRightArrow = 8,
        fbsDownArrow = 9,
        fbsXCross = 10,
        fbsTreeBranch = 11,
        fbsTreeCollapsed = 12,
        fbsTreeExpanded = 13,
        fbsDots = 14,
    };

    explicit TKLVComboBox(TComponent* owner);
    // Leaves the long-text hint first, so that the application gets its
    // hint pause back.
    ~TKLVComboBox() override;

    // The list's item height: 1.2 times the font's height, rounded; the
    // control is as high as an item and its borders.
    int GetItemHt() const;
    int ItemHeight() const override { return GetItemHt(); }
    int ControlHeight() const;
    static int ItemHeightFor(int fontHeight);

    // The selected item's text, empty without a selection.
    AnsiString GetKLVText() const;

    // Selects the item equal to text, else the first equal to it trimmed
    // and upper-cased; with neither the selection stays.
    void SetKLVText(const AnsiString& text);
    // While the mouse rests on the control and the selected item's text
    // does not fit, that text is the control's hint.
    bool ShowLongTextAsHint() const { return FShowLongTextAsHint; }
    void SetShowLongTextAsHint(bool value) { FShowLongTextAsHint = value; }
    bool LongTextHintOn() const { return FLongTextHint; }
    // An owner's key for the control: true when the control consumed it.
    bool ProcessKeyDown(int& key, TShiftState shift);
    // Widens the window while its list is open so that the longest item
    // fits on the monitor, and gives it its width back at the close-up.
    void KLVAdjustDropDown();
    void KLVAdjustCloseUp();

    // Asked for every item drawn; an exception leaves the item normal.
    TKLVComboBoxIsItemGrayedEvent OnIsItemGrayed;
    // After the list closed and the control got its size back.
    TNotifyEvent OnCloseUp;
    bool PaintAeroDisabledBk() const { return FPaintAeroDisabledBk; }
    void SetPaintAeroDisabledBk(bool value);

    TKLVControlDrawStyle ControlDrawStyle() const { return FControlDrawStyle; }
    void SetControlDrawStyle(TKLVControlDrawStyle style);
    TColor AeroColor(TKLVAeroColor which) const { return FAero.Get(which); }
    void SetAeroColor(TKLVAeroColor which, TColor value) { FAero.Set(*this, which, value, TKLVAeroRepaint::Standard); }

    static void PaintFunctionBtn(TCanvas* canvas, const TRect& r, TKLVFunctionBtnSymbol symbol, TColor backColor,
                                 TColor frameColor, TColor faceColor, TColor symbolColor, int corners, bool left,
                                 bool top, bool right, bool bottom);
    static void PaintControlEdges(TCanvas* canvas, const TRect& r, TColor outerColor, TColor frameColor, int corners,
                                  bool bottomLine, bool rightLine, bool left, bool top, bool right, bool bottom,
                                  TPenStyle penStyle);
    static void PaintEllipse(TCanvas* canvas, const TRect& r, TColor backColor, TColor frameColor, TColor fillColor);
    static void PaintTreeBranches(TCanvas* canvas, const TRect& r, TColor color, int gapPercent, bool left, bool top,
                                  bool right, bool bottom);
    static void DrawDiagBand(TCanvas* canvas, TColor color, const TRect& r, int thickness, bool rising);
    static int ScaleDist(int percent, int size);
    static int ComputeSquareEdgeLen(int width, int height, int percent);
    static int ComputeDiagWidth(const TRect& r, int percent);
    static bool CalcTextRectSize(TCanvas* canvas, const AnsiString& text, int& width, int& height, bool wordWrap,
                                 bool showAccelChar);
    static bool PaintTextInRect(TCanvas* canvas, const AnsiString& text, const TRect& r, bool wordWrap,
                                bool showAccelChar);
    // The colour of the nearest parent that shows one (see the rule in the
    // .cpp); `color` keeps the caller's fallback when none does.
    static bool GetColorOfControlsParent(TColor& color, const TControl* control);

protected:
    void CreateWnd() override;
    void PaintWindow(TCanvas& canvas) override;
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    void DoEnter() override;
    void KeyDown(int& key, TShiftState shift) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KLVWMGetDlgCode(TMessage& m);
    void KLVCNCommand(TMessage& m);
    void WMUserComboCloseUp(TMessage& m);
    void KLVCMFontChanged(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(WM_GETDLGCODE, KLVWMGetDlgCode)
    BRL_MESSAGE(CN_COMMAND, KLVCNCommand)
    BRL_MESSAGE(WM_USER_COMBO_CLOSEUP, WMUserComboCloseUp)
    BRL_MESSAGE(CM_FONTCHANGED, KLVCMFontChanged)
    BRL_MESSAGE_MAP_END(TCustomComboBox)

private:
    void ApplyHeights();
    bool MouseInside(int x, int y) const;
    void LeaveLongTextHint();

    int FSavedHintHidePause = 2500;
    bool FSavedShowHint = false;
    AnsiString FSavedHint;
    bool FLongTextHint = false;
    bool FShowLongTextAsHint = false;
    int FSavedLeft = 0;
    int FSavedWidth = 0;
    bool FPaintAeroDisabledBk = false;
    TKLVControlDrawStyle FControlDrawStyle = klvcdsClassic;
    TKLVAeroColors FAero;
};

using TKLVFunctionBtnSymbol = TKLVComboBox::TKLVFunctionBtnSymbol;
