#include "outside/business/TDmKLVDokKursy.h"

#include "outside/business/TDmKLVDokument.h"

void TDmKLVDokKursy::SetWalId(int ASlot, int AWalId) {
    if (ASlot == 0) FDokument->SetInt("WalId", AWalId);
}

void TDmKLVDokKursy::SetData(int ASlot, TDateTime AData) {
    if (ASlot == 0) FDokument->SetData("DataKursu", AData);
}

void TDmKLVDokKursy::SetNrTabeli(int ASlot, const AnsiString& ANrTabeli) {
    if (ASlot == 0) FDokument->SetTekst("NrTabeli", ANrTabeli);
}

void TDmKLVDokKursy::SetKurs(int ASlot, long double AKurs) {
    if (ASlot == 0) FDokument->SetLiczba("Kurs", static_cast<double>(AKurs));
}

int TDmKLVDokKursy::GetWalId(int ASlot) const {
    return ASlot == 0 && FDokument->CzyJestPole("WalId") ? FDokument->GetInt("WalId", -1) : -1;
}

long double TDmKLVDokKursy::GetKurs(int ASlot) const {
    return ASlot == 0 && FDokument->CzyJestPole("Kurs") ? FDokument->GetLiczba("Kurs") : 1.0L;
}
