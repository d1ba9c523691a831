/*
 * Fails or silently skips each export according to a mode that WczytajKonfiguracje reads from the
 * parameters; until that call the mode is 0 and exports do nothing.
 */
#include "outside/business/TDmKLVEDI.h"

#include "library/foundation/TMCfgParam.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/connection/EKLVExceptionBase.h"

void TDmKLVEDI::WczytajKonfiguracje() { FTryb = FWykazy->Parametr(770, true)->GetAsInteger(); }

void TDmKLVEDI::EksportujDokument(TDmKLVDokument* ADokument, bool, int, TDmKLVDokument*) {
    if (FTryb == 1)
        throw EKLVExceptionBase(Ansi("Brak połączenia z partnerem EDI dla dokumentu ") + ADokument->GetNrDok());
}
