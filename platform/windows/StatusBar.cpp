/*
 * Keeps a list of parts and paints them from left to right, as text or by sending itself
 * CN_DRAWITEM. The message handlers change FParts or the colour and ask for a repaint. Painting
 * takes its rectangles from PartRect, which measures the stored edges against the present client
 * width, so a resize needs no new edges. The list is not empty at any time: the constructor adds
 * one part and SBSetParts refuses a count below 1.
 */
#include "platform/windows/StatusBar.h"

#include <algorithm>

#include "platform/windows/StdCtrls.h"
#include "platform/windows/SystemMetrics.h"

namespace {
constexpr int MaxParts = 256;
}

TStatusBarWindow::TStatusBarWindow(TComponent* owner) : TWinControl(owner) { FParts.push_back(TPart{}); }

void TStatusBarWindow::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.SizeGrip = (StatusBarStyle() & SBARS_SIZEGRIP) != 0;
    // Kept for PaintWindow, so the grip is drawn according to the style the window was made with.
    FSizeGrip = params.SizeGrip;
}

TRect TStatusBarWindow::PartRect(int part) const {
    if (part < 0 || part >= PartCount()) return TRect{};
    const int width = ClientWidth();
    // In a client 200 wide, the edges 80, 300 and -1 give parts 0..80 and 80..200 and an empty
    // third one.
    const auto edge = [&](int i) {
        const int right = FParts[static_cast<size_t>(i)].Right;
        return right < 0 ? width : std::min(right, width);
    };
    const int left = part == 0 ? 0 : edge(part - 1);
    // Edges out of order give an empty part instead of a negative width.
    return TRect{left, 0, std::max(left, edge(part)), ClientHeight()};
}

bool TStatusBarWindow::PartOwnerDrawn(int part) const {
    return part >= 0 && part < PartCount() && (FParts[static_cast<size_t>(part)].Flags & SBT_OWNERDRAW);
}

void TStatusBarWindow::SBSetParts(TMessage& m) {
    const int count = static_cast<int>(m.WParam);
    const auto* rights = reinterpret_cast<const int*>(m.LParam);
    if (count < 1 || count > MaxParts || !rights) {
        m.Result = 0;
        return;
    }
    // Parts that remain keep their text and flags; added ones start blank.
    FParts.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) FParts[static_cast<size_t>(i)].Right = rights[i];
    Invalidate();
    m.Result = 1;
}

void TStatusBarWindow::SBGetParts(TMessage& m) {
    auto* rights = reinterpret_cast<int*>(m.LParam);
    const int asked = static_cast<int>(m.WParam);
    // Copies no more than the caller asked for, yet the result is the full count, so a call with a
    // null array tells how large an array is needed.
    for (int i = 0; rights && i < std::min(asked, PartCount()); ++i) rights[i] = FParts[static_cast<size_t>(i)].Right;
    m.Result = PartCount();
}

void TStatusBarWindow::SBSetText(TMessage& m) {
    const int part = static_cast<int>(m.WParam & 0xFF);
    if (part >= PartCount()) {
        m.Result = 0;
        return;
    }
    TPart& p = FParts[static_cast<size_t>(part)];
    // A WParam of 0x1002 means part 2 with SBT_OWNERDRAW.
    p.Flags = m.WParam & 0xFF00;
    const auto* text = reinterpret_cast<const char*>(m.LParam);
    // For an owner-drawn part LParam is the owner's own value and need not point to text, so it is
    // not read as a string.
    p.Text = (p.Flags & SBT_OWNERDRAW) || !text ? AnsiString() : AnsiString(text);
    InvalidateRect(PartRect(part), false);
    m.Result = 1;
}

void TStatusBarWindow::SBSetBkColor(TMessage& m) {
    const TColor previous = FBkColor;
    FBkColor = static_cast<TColor>(m.LParam);
    Invalidate();
    m.Result = static_cast<LRESULT>(previous);
}

void TStatusBarWindow::PaintWindow(TCanvas& canvas) {
    canvas.Brush()->SetColor(FBkColor);
    canvas.FillRect(ClientRect());
    for (int part = 0; part < PartCount(); ++part) {
        const TRect r = PartRect(part);
        if (r.IsEmpty()) continue;
        if (PartOwnerDrawn(part)) {
            TDrawItemStruct item;
            item.DC = canvas.Handle();
            item.Item = r;
            // The owner draws on the bar's own DC; restoring it keeps a changed font, colour or
            // clip from reaching the next part.
            const int saved = canvas.SaveDC();
            Perform(CN_DRAWITEM, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(&item));
            canvas.RestoreDC(saved);
            continue;
        }
        const AnsiString& text = FParts[static_cast<size_t>(part)].Text;
        if (text.empty()) continue;
        canvas.Font()->Assign(Font());
        canvas.Brush()->SetColor(FBkColor);
        canvas.TextRect(r, r.Left + 2, r.Top + (r.Height() - canvas.TextHeight(text)) / 2, text);
    }
    // The grip comes last, so it lies over the part in the corner.
    if (!FSizeGrip) return;
    // The grip lies in the client area, where the window's hit test answers
    // HTBOTTOMRIGHT for it.
    const TRect client = ClientRect();
    const TRect grip{std::max(client.Right - GetSystemMetrics(SM_CXVSCROLL), 0),
                     std::max(client.Bottom - GetSystemMetrics(SM_CYHSCROLL), 0), client.Right, client.Bottom};
    canvas.DrawFrameControl(grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}
