#pragma once
// What the printout's small dialogs share: the look of a fixed dialog and
// its OK and cancel buttons (Enter and Esc).
#include "platform/windows/Forms.h"
#include "platform/windows/StdCtrls.h"

namespace oknawydruku {

inline void WygladDialogu(TForm* AOkno, const AnsiString& ATytul, int ASzerokosc, int AWysokosc) {
    AOkno->SetCaption(ATytul);
    AOkno->SetBorderStyle(bsDialog);
    AOkno->SetPosition(poScreenCenter);
    AOkno->SetClientWidth(ASzerokosc);
    AOkno->SetClientHeight(AWysokosc);
}

inline TButton* Przycisk(TForm* AOkno, const AnsiString& ANapis, int ALewy, int AGora, int AWynik) {
    auto* b = new TButton(AOkno);
    b->SetParent(AOkno);
    b->SetBounds(ALewy, AGora, 81, 27);
    b->SetCaption(ANapis);
    b->SetTabStop(true);
    b->SetModalResult(AWynik);
    if (AWynik == mrOk) b->SetDefault(true);
    else b->SetCancel(true);
    return b;
}

}  // namespace oknawydruku
