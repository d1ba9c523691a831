#pragma once
// The simple status bar of forms: a row of panels of given widths, the last
// one reaching the right edge, each with a text and an alignment. Setting a
// panel's text to what it already shows does nothing, so a form may refresh
// its panels often without repainting.

#include <vector>

#include "platform/windows/StatusBar.h"

enum TStatusPanelAlignment { spaLeft, spaCenter, spaRight };

struct TStatusPanel {
    int Width = 50;
    TStatusPanelAlignment Alignment = spaLeft;
    AnsiString Text;
};

class TStatusBar : public TStatusBarWindow {
    BRL_CLASS(TStatusBar, TStatusBarWindow)
    explicit TStatusBar(TComponent* owner);

    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    const TStatusPanel& Panel(int index) const { return FPanels.at(static_cast<size_t>(index)); }
    int AddPanel(int width, TStatusPanelAlignment alignment = spaLeft);
    const AnsiString& PanelText(int index) const { return Panel(index).Text; }
    // False when the panel showed the text already (nothing repainted).
    bool SetPanelText(int index, const AnsiString& text);
    // How many texts reached the bar; a test of "only when it changed".
    int TextAssignments() const { return FAssignments; }

protected:
    void CreateWnd() override;
    void PaintWindow(TCanvas& canvas) override;

private:
    void SendParts();

    std::vector<TStatusPanel> FPanels;
    int FAssignments = 0;
};
