#pragma once
// The styled panel: the standard panel, then a border ring in its own
// colour whose corners are cut in the parent's colour.

#include "platform/windows/StdCtrls.h"

class TKLVPanel : public TPanel {
    BRL_CLASS(TKLVPanel, TPanel)
    explicit TKLVPanel(TComponent* owner);
    // A panel placed straight into an existing window.
    explicit TKLVPanel(HWND parentWindow);

    int RoundedCorner() const { return FRoundedCorner; }
    // Clamped to 0..2.
    void SetRoundedCorner(int corner);
    // The parent-colour rule passes this panel over.
    bool IgnoreAsParentColor() const { return FIgnoreAsParentColor; }
    void SetIgnoreAsParentColor(bool ignore) { FIgnoreAsParentColor = ignore; }

protected:
    void Paint() override;

private:
    int FRoundedCorner = 0;
    bool FIgnoreAsParentColor = false;
};
