#pragma once
// The EDI export of documents. The stand-in has no EDI partner: with the
// retail configuration's parameter 770 at 0 (the default) nothing is
// exported; with 1 every export fails, so that callers can see the failure.
#include "platform/TComponent.h"

class TDmKLVDokument;
class TDmKLVWDWykazy;

class TDmKLVEDI : public TComponent {
    BRL_CLASS(TDmKLVEDI, TComponent)
    TDmKLVEDI(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TComponent(AOwner), FWykazy(AWykazy) {}
    void WczytajKonfiguracje();
    // Raises EKLVExceptionBase when the export fails.
    void EksportujDokument(TDmKLVDokument* ADokument, bool AFlaga, int ARodzaj, TDmKLVDokument* ADrugi);

private:
    TDmKLVWDWykazy* FWykazy;
    int FTryb = 0;
};
