#pragma once
// The exchange rates of a document, by slot. The stand-in keeps slot 0, the
// rate of the document's currency, in columns of Dok (WalId, Kurs, NrTabeli,
// DataKursu); other slots are accepted and ignored.
#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVDokument;

class TDmKLVDokKursy {
public:
    explicit TDmKLVDokKursy(TDmKLVDokument* ADokument) : FDokument(ADokument) {}
    void SetWalId(int ASlot, int AWalId);
    void SetData(int ASlot, TDateTime AData);
    void SetNrTabeli(int ASlot, const AnsiString& ANrTabeli);
    void SetKurs(int ASlot, long double AKurs);
    int GetWalId(int ASlot) const;
    long double GetKurs(int ASlot) const;

private:
    TDmKLVDokument* FDokument;
};
