/*
 * Puts two stores behind one slot index. Slot 0 reads and writes fields of the owning document, so
 * it is stored along with that record; slots from 1 live in FKursy and are reached through Dalszy.
 * Setters touch slot 0 only, while further slots come from DodajKurs or, all at once, from
 * KopiujKursy.
 */
#include "outside/business/TDmKLVDokKursy.h"

#include <algorithm>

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

int TDmKLVDokKursy::DodajKurs(int AZnaczenie, int AWalId, long double AKurs, const AnsiString& ANrTabeli,
                              TDateTime AData) {
    FKursy.push_back({AZnaczenie, AWalId, AKurs, ANrTabeli, AData});
    // The size after the append is the new slot's index, because slot 0 is not in the vector: the
    // first call returns 1.
    return static_cast<int>(FKursy.size());
}

// The pointer holds only until DodajKurs or KopiujKursy next changes the vector.
const TDmKLVDokKursy::TKurs* TDmKLVDokKursy::Dalszy(int ASlot) const {
    if (ASlot < 1 || ASlot > static_cast<int>(FKursy.size())) return nullptr;
    return &FKursy[static_cast<size_t>(ASlot - 1)];
}

int TDmKLVDokKursy::GetZnaczenia(int ASlot) const {
    if (ASlot == 0) return 0;
    const TKurs* k = Dalszy(ASlot);
    return k != nullptr ? k->Znaczenie : -1;
}

int TDmKLVDokKursy::ZnajdzZnaczenie(int AZnaczenie) const {
    // Meaning 0 is found only when the document names a currency, although GetZnaczenia(0) gives 0
    // regardless.
    if (AZnaczenie == 0) return GetWalId(0) >= 0 ? 0 : -1;
    for (size_t i = 0; i < FKursy.size(); ++i)
        if (FKursy[i].Znaczenie == AZnaczenie) return static_cast<int>(i) + 1;
    return -1;
}

bool TDmKLVDokKursy::ZnajdzKolejneZnaczenieWaluty(int& ASlot, int AWalId, int AOd) const {
    // A negative start counts as 0. To go on after a hit, pass the found slot plus one.
    for (int k = std::max(AOd, 0); k < GetIleZnaczen(); ++k) {
        if (GetWalId(k) != AWalId) continue;
        ASlot = k;
        return true;
    }
    return false;
}

int TDmKLVDokKursy::GetWalId(int ASlot) const {
    if (ASlot == 0) return FDokument->CzyJestPole("WalId") ? FDokument->GetInt("WalId", -1) : -1;
    const TKurs* k = Dalszy(ASlot);
    return k != nullptr ? k->WalId : -1;
}

bool TDmKLVDokKursy::Zapisane(const char* APole) const {
    return FDokument->CzyJestPole(APole) && !FDokument->Pole(APole).Null;
}

bool TDmKLVDokKursy::MaKursPodstawowy() const { return Zapisane("Kurs") || Zapisane("WalId"); }

void TDmKLVDokKursy::KopiujKursy(const TDmKLVDokKursy* AZ) {
    if (AZ == nullptr || AZ == this) return;
    for (const char* pole : {"WalId", "Kurs", "NrTabeli", "DataKursu"}) {
        if (!AZ->Zapisane(pole)) {
            // A value the source lacks is cleared here too, or the old rate would mix with the
            // copied one.
            if (FDokument->CzyJestPole(pole)) FDokument->SetNull(pole);
            continue;
        }
        // The source field's own kind picks the setter, so text, date and number each keep their
        // type.
        const TKLVWartoscPola& w = AZ->FDokument->Pole(pole);
        if (w.Tekstowa) FDokument->SetTekst(pole, w.Tekst);
        else if (w.Data) FDokument->SetData(pole, w.Liczba);
        else FDokument->SetLiczba(pole, w.Liczba);
    }
    FKursy = AZ->FKursy;
}

long double TDmKLVDokKursy::GetKurs(int ASlot) const {
    if (ASlot == 0) return Zapisane("Kurs") ? FDokument->GetLiczba("Kurs") : 1.0L;
    const TKurs* k = Dalszy(ASlot);
    return k != nullptr ? k->Kurs : 1.0L;
}

AnsiString TDmKLVDokKursy::GetNrTabeli(int ASlot) const {
    if (ASlot == 0) return FDokument->CzyJestPole("NrTabeli") ? FDokument->GetTekst("NrTabeli") : AnsiString();
    const TKurs* k = Dalszy(ASlot);
    return k != nullptr ? k->NrTabeli : AnsiString();
}

TDateTime TDmKLVDokKursy::GetData(int ASlot) const {
    // With neither a rate nor a currency the document's own date stands in; with either of them, a
    // missing DataKursu gives 0.
    if (ASlot == 0 && !MaKursPodstawowy()) return FDokument->GetData();
    if (ASlot == 0) return Zapisane("DataKursu") ? FDokument->TDmKLVElement::GetData("DataKursu") : 0;
    const TKurs* k = Dalszy(ASlot);
    return k != nullptr ? k->Data : 0;
}
