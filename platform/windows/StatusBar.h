#pragma once
// The common controls' status bar: a window divided into parts from left to
// right, each with a text or drawn by its owner, and a size grip in the
// bottom-right corner when it was made with one.
//
// It answers the status bar's messages: SB_SETPARTS (WParam the number of
// parts, LParam the parts' right edges as an array of int, -1 reaching the
// client's right edge), SB_SETTEXT (the low byte of WParam the part, its
// high byte the SBT_ flags, LParam the text as a const char*) and
// SB_SETBKCOLOR. An owner-drawn part is painted by the control itself on
// CN_DRAWITEM with the part's number in WParam and a TDrawItemStruct in
// LParam; a CN_DRAWITEM left unanswered leaves the part in the bar's colour.
// Parts span the client's full height.

#include <vector>

#include "platform/windows/Controls.h"

constexpr UINT SB_SETTEXT = WM_USER + 1;
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_SETBKCOLOR = 0x2001;
constexpr WPARAM SBT_NOBORDERS = 0x0100;
constexpr WPARAM SBT_OWNERDRAW = 0x1000;
constexpr unsigned SBARS_SIZEGRIP = 0x0100;

class TStatusBarWindow : public TWinControl {
    BRL_CLASS(TStatusBarWindow, TWinControl)
    explicit TStatusBarWindow(TComponent* owner);

    int PartCount() const { return static_cast<int>(FParts.size()); }
    // The part's rectangle in client coordinates (empty when there is none).
    TRect PartRect(int part) const;
    bool PartOwnerDrawn(int part) const;

protected:
    // SBARS_SIZEGRIP asks for a size grip.
    virtual unsigned StatusBarStyle() const { return 0; }
    void CreateParams(TCreateParams& params) override;
    void PaintWindow(TCanvas& canvas) override;
    void SBSetParts(TMessage& m);
    void SBGetParts(TMessage& m);
    void SBSetText(TMessage& m);
    void SBSetBkColor(TMessage& m);

    BRL_MESSAGE_MAP_BEGIN
    BRL_MESSAGE(SB_SETPARTS, SBSetParts)
    BRL_MESSAGE(SB_GETPARTS, SBGetParts)
    BRL_MESSAGE(SB_SETTEXT, SBSetText)
    BRL_MESSAGE(SB_SETBKCOLOR, SBSetBkColor)
    BRL_MESSAGE_MAP_END(TWinControl)

private:
    struct TPart {
        int Right = -1;
        AnsiString Text;
        WPARAM Flags = 0;
    };
    std::vector<TPart> FParts;
    TColor FBkColor = clBtnFace;
    bool FSizeGrip = false;
};
