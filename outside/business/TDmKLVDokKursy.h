#pragma once
// The exchange rates of a document, by slot. Each slot holds the rate of
// one meaning: slot 0 is meaning 0, the rate of the document's currency,
// kept in columns of Dok (WalId, Kurs, NrTabeli, DataKursu) and there only
// when the document carries a currency; further slots (DodajKurs) hold the
// rates of other meanings in memory.
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TDmKLVDokument;

class TDmKLVDokKursy {
public:
    explicit TDmKLVDokKursy(TDmKLVDokument* ADokument) : FDokument(ADokument) {}
    // Slot 0 only; the setters of another slot are ignored.
    void SetWalId(int ASlot, int AWalId);
    void SetData(int ASlot, TDateTime AData);
    void SetNrTabeli(int ASlot, const AnsiString& ANrTabeli);
    void SetKurs(int ASlot, long double AKurs);
    // Appends a slot of meaning AZnaczenie (above 0) and gives its index.
    int DodajKurs(int AZnaczenie, int AWalId, long double AKurs, const AnsiString& ANrTabeli, TDateTime AData);

    // The number of slots (slot 0 counted always) and the meaning of one.
    int GetIleZnaczen() const { return 1 + static_cast<int>(FKursy.size()); }
    int GetZnaczenia(int ASlot) const;
    // The slot of meaning AZnaczenie; -1 when the document has none.
    int ZnajdzZnaczenie(int AZnaczenie) const;
    // The first slot from AOd on that holds a rate of currency AWalId; false,
    // ASlot untouched, when none does.
    bool ZnajdzKolejneZnaczenieWaluty(int& ASlot, int AWalId, int AOd) const;
    // Of a slot; a slot the document does not have gives -1, 1.0, empty, 0.
    int GetWalId(int ASlot) const;
    long double GetKurs(int ASlot) const;
    AnsiString GetNrTabeli(int ASlot) const;
    TDateTime GetData(int ASlot) const;
    // Takes over every slot of AZ (slot 0 into the document's columns).
    void KopiujKursy(const TDmKLVDokKursy* AZ);

private:
    struct TKurs {
        int Znaczenie;
        int WalId;
        long double Kurs;
        AnsiString NrTabeli;
        TDateTime Data;
    };
    const TKurs* Dalszy(int ASlot) const;

    TDmKLVDokument* FDokument;
    std::vector<TKurs> FKursy;  // slots 1 ...
};
