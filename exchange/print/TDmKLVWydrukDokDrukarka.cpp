// The printout's set-up of the printer before the printer module's output.
#include "exchange/print/TDmKLVWydrukDok.h"

#include "library/print/TMPrinter.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "platform/Printer.h"

void TDmKLVWydrukDok::UstawMarginesyDrukarki(TDmKLVDrukarka* ADrukarka) const {
    if (FOrientacjaUstalona) Printer()->SetOrientation(FPoziomo ? poLandscape : poPortrait);
    for (int i = 0; i < 4; ++i)
        if (FMarginesy[static_cast<size_t>(i)] >= 0)
            ADrukarka->Printer->SetDeadMargins(i, FMarginesy[static_cast<size_t>(i)]);
}
