#pragma once
// The windows a field resolver may open while a printout is built: the
// free text the operator types in, and the choice among a customer's
// addresses. The printout reaches them through this one seam: the window
// module installs real windows as the program's (a printout takes the
// program's when it is made), tests put scripted answers in, and a
// printout without any (FOkna null: the service) takes every window as
// cancelled.
#include "platform/Text.h"

class TDmKLVKontrahent;

class TKLVOknaWydruku {
public:
    virtual ~TKLVOknaWydruku() = default;
    // Shows ATekst for editing under APodpis and ATytul; false when the
    // operator cancels, else true with the edited text in ATekst.
    virtual bool PokazLuznyTekst(AnsiString& ATekst, const AnsiString& APodpis, const AnsiString& ATytul) = 0;
    // Lets the operator choose one of AKontrahent's addresses; false when
    // cancelled, else true with the chosen index in AIndeks.
    virtual bool WybierzAdresKontrahenta(TDmKLVKontrahent* AKontrahent, int& AIndeks) = 0;

    // The program's windows, null until the window module installs its
    // own; UstawProgramu answers the ones it replaces.
    static TKLVOknaWydruku* Programu();
    static TKLVOknaWydruku* UstawProgramu(TKLVOknaWydruku* AOkna);
};
