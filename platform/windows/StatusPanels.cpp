/*
 * Lays a row of panels over the part bar: widths go to the base as part edges through SB_SETPARTS,
 * while texts stay in FPanels. No SB_SETTEXT is sent from here; the base paints background and
 * grip, and PaintWindow then adds the aligned texts.
 */
#include "platform/windows/StatusPanels.h"

#include "platform/TCanvas.h"

TStatusBar::TStatusBar(TComponent* owner) : TStatusBarWindow(owner) {
    SetAlign(alBottom);
    SetBounds(0, 0, 200, 19);
}

int TStatusBar::AddPanel(int width, TStatusPanelAlignment alignment) {
    FPanels.push_back(TStatusPanel{width, alignment, AnsiString()});
    SendParts();
    return PanelCount() - 1;
}

void TStatusBar::SendParts() {
    // Right edges from the widths; the last panel reaches the client's edge.
    std::vector<int> rights;
    int right = 0;
    for (size_t i = 0; i < FPanels.size(); ++i) {
        right += FPanels[i].Width;
        // Widths 50, 80 and 60 give the edges 50, 130 and -1, so the last width has no effect.
        rights.push_back(i + 1 == FPanels.size() ? -1 : right);
    }
    // SBSetParts refuses a count of 0, so a bar without panels sends one part across the whole
    // width.
    if (rights.empty()) rights.push_back(-1);
    Perform(SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
}

bool TStatusBar::SetPanelText(int index, const AnsiString& text) {
    // at() throws for an index without a panel; a negative one becomes a huge size_t and throws
    // too.
    TStatusPanel& panel = FPanels.at(static_cast<size_t>(index));
    if (panel.Text == text) return false;
    panel.Text = text;
    ++FAssignments;
    InvalidateRect(PartRect(index), true);
    return true;
}

void TStatusBar::CreateWnd() {
    TStatusBarWindow::CreateWnd();
    SendParts();
}

void TStatusBar::PaintWindow(TCanvas& canvas) {
    TStatusBarWindow::PaintWindow(canvas);
    canvas.Font()->Assign(Font());
    // A clear brush keeps the text from painting a box over the background and grip already drawn.
    canvas.Brush()->SetStyle(bsClear);
    for (int i = 0; i < PanelCount(); ++i) {
        const TStatusPanel& panel = FPanels[static_cast<size_t>(i)];
        const TRect r = PartRect(i);
        if (panel.Text.empty() || r.IsEmpty()) continue;
        const int width = canvas.TextWidth(panel.Text);
        // In a part 0..100, a text 30 wide starts at 35 when centred and at 68 when right-aligned.
        const int left = panel.Alignment == spaCenter  ? r.Left + (r.Width() - width) / 2
                         : panel.Alignment == spaRight ? r.Right - 2 - width
                                                       : r.Left + 2;
        canvas.TextRect(r, left, r.Top + (r.Height() - canvas.TextHeight(panel.Text)) / 2, panel.Text);
    }
}
