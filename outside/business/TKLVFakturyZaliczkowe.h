#pragma once
// The advance invoices of a document: the advance payments it settles, in
// the document's payment currency.
#include <memory>
#include <vector>

#include "outside/business/TDmKLVRozbicieDok.h"

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVDokument;
class TDmKLVWDWykazy;

class TKLVFakturyZaliczkowe {
public:
    explicit TKLVFakturyZaliczkowe(TDmKLVWDWykazy* AWykazy) : FWykazy(AWykazy) {}

    void DodajZaliczke(long double AKwota) { DodajZaliczke(AnsiString(), 0, AKwota); }
    void DodajZaliczke(const AnsiString& ANrDok, TDateTime AData, long double AKwota) {
        FZaliczki.push_back(AKwota);
        FNumery.push_back(ANrDok);
        FDaty.push_back(AData);
    }
    // The advance's number, date and amount; empty or 0 outside the list.
    AnsiString GetNumeryZaliczek(int AIndeks) const {
        return W(AIndeks) ? FNumery[static_cast<size_t>(AIndeks)] : AnsiString();
    }
    TDateTime GetDatyZaliczek(int AIndeks) const { return W(AIndeks) ? FDaty[static_cast<size_t>(AIndeks)] : 0; }
    long double GetKwotyZaliczek(int AIndeks) const { return W(AIndeks) ? FZaliczki[static_cast<size_t>(AIndeks)] : 0; }
    int GetIlosc() const { return static_cast<int>(FZaliczki.size()); }
    long double GetSumaZaliczek() const {
        long double suma = 0;
        for (long double z : FZaliczki) suma += z;
        return suma;
    }
    TDmKLVWDWykazy* GetWykazy() const { return FWykazy; }
    // Forgets the advances.
    void UsunZaliczki() {
        FZaliczki.clear();
        FNumery.clear();
        FDaty.clear();
    }
    int GetIleZaliczek() const { return GetIlosc(); }
    // Appends the advance invoices (kind 33, advance kind 1) that document
    // ADokId of shop ASklepId (-1 a central one) settles, then the document
    // itself when it is one, each with its number, date and total. APomin
    // is accepted for the callers' sake. Raises what reading a document
    // raises.
    void WczytajDotychczasoweZaliczki(int ASklepId, int ADokId, const TDmKLVDokument* APomin);

    // The payment split: the VAT breakdown of what the document still asks
    // to be paid once its advances are taken off. Whether one is held,
    // forgetting it, and the split itself (null when none is held).
    bool CzyJestRozbicieZaplaty() const { return FRozbicie != nullptr; }
    void WyczyscRozbicieZaplaty() {
        FRozbicie.reset();
        FRozbicieWWalucie.reset();
        FKursRozbicia = 0;
    }
    TDmKLVRozbicieDok* GetRozbicieZaplaty() const { return FRozbicie.get(); }
    // An additional breakdown of the split. Meaning 4 is the split in the
    // document's currency: each net and tax divided by the document's rate
    // (its rate slot 0), rounded to the grosz. AUtworz makes it from the
    // split held when it is not made yet. Null for any other meaning, when
    // no split is held, when the document's rate is not above 0 (one it
    // does not store is 1), or when it is not
    // made and AUtworz is false.
    TDmKLVRozbicieDok* GetRozbicieDodDok(int AZnaczenie, bool AUtworz);
    // Reads the split stored for the document (table DokRozbicieZaplaty);
    // false, holding none, when it has none. AFlaga is accepted for the
    // callers' sake.
    bool OdczytajRozbicieZaplaty(int ASklepId, int ADokId, bool AFlaga);
    // Works the split out from ADokument's breakdown, scaled to the gross
    // amount ADoZaplaty: each rate's net and tax in proportion, rounded to
    // the grosz, the rounding rest on the last rate's net.
    void ObliczRozbicieZaplaty(TDmKLVDokument* ADokument, long double ADoZaplaty);
    // The split of a correction's original invoice ADokId: the one stored
    // for it, else worked out from it and its amount to pay.
    void UtworzRozbicieZaplatyDlaKopiiFakturyOryginalnej(int ASklepId, int ADokId);

private:
    bool W(int AIndeks) const { return AIndeks >= 0 && AIndeks < GetIlosc(); }

    TDmKLVWDWykazy* FWykazy;
    std::vector<long double> FZaliczki;
    std::vector<AnsiString> FNumery;
    std::vector<TDateTime> FDaty;
    std::unique_ptr<TDmKLVRozbicieDok> FRozbicie;
    std::unique_ptr<TDmKLVRozbicieDok> FRozbicieWWalucie;
    long double FKursRozbicia = 0;  // the rate of the document the split is of
};
