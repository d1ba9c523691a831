#pragma once
// A pointer index that owns what its entries point to.
//
// The export keeps its records, and the records their sub-lists, in the
// library's sorted pointer index keyed by id. The index itself knows nothing
// of ownership, so this thin wrapper deletes the pointees (last entry first,
// as the records' disposal rule says) and deep-copies them in ascending key
// order; everything else goes straight to the index.
#include <memory>

#include "library/foundation/TBrlList.h"

template <class T>
class TIndeksWlasny {
public:
    static constexpr int RozmiarBloku = 100;

    TIndeksWlasny() : FIndeks(RozmiarBloku) {}
    TIndeksWlasny(const TIndeksWlasny& Inny) : FIndeks(RozmiarBloku) { KopiujZ(Inny); }
    TIndeksWlasny& operator=(const TIndeksWlasny& Inny) {
        if (this != &Inny) {
            Zwolnij();
            KopiujZ(Inny);
        }
        return *this;
    }
    ~TIndeksWlasny() { Zwolnij(); }

    int GetCount() const { return FIndeks.GetCount(); }
    bool GetIsEmpty() const { return FIndeks.GetIsEmpty(); }
    int GetKeys(int Index) const { return FIndeks.GetKeys(Index); }
    T* GetPointers(int Index) const { return static_cast<T*>(FIndeks.GetPointers(Index)); }

    // Null when absent.
    T* Znajdz(int Klucz) const {
        void* wskaznik = nullptr;
        FIndeks.IndexOf(Klucz, &wskaznik);
        return static_cast<T*>(wskaznik);
    }
    bool Zawiera(int Klucz) const { return FIndeks.Contains(Klucz); }

    // A key already present keeps its element; the offered one is deleted.
    void Dodaj(int Klucz, std::unique_ptr<T> Element) {
        if (FIndeks.Contains(Klucz)) return;
        FIndeks.Add(Klucz, Element.release());
    }
    // Replaces (and deletes) the element under the key, or adds it.
    void Ustaw(int Klucz, std::unique_ptr<T> Element) {
        const int i = FIndeks.IndexOf(Klucz);
        if (i < 0) {
            FIndeks.Add(Klucz, Element.release());
            return;
        }
        delete GetPointers(i);
        FIndeks.SetPointers(i, Element.release());
    }
    void Usun(int Klucz) {
        const int i = FIndeks.IndexOf(Klucz);
        if (i < 0) return;
        delete GetPointers(i);
        FIndeks.Delete(i);
    }
    // Hands the element over to the caller and drops the entry.
    std::unique_ptr<T> Wyjmij(int Klucz) {
        const int i = FIndeks.IndexOf(Klucz);
        if (i < 0) return nullptr;
        std::unique_ptr<T> element(GetPointers(i));
        FIndeks.Delete(i);
        return element;
    }
    // Deletes every element, last to first, then empties the index.
    void Zwolnij() {
        for (int i = FIndeks.GetCount() - 1; i >= 0; --i) delete GetPointers(i);
        FIndeks.Clear();
    }

    const TBrlPointerIndex& Indeks() const { return FIndeks; }

private:
    void KopiujZ(const TIndeksWlasny& Inny) {
        for (int i = 0; i < Inny.GetCount(); ++i) {
            const T* element = Inny.GetPointers(i);
            FIndeks.Add(Inny.GetKeys(i), element ? new T(*element) : nullptr);
        }
    }

    TBrlPointerIndex FIndeks;
};
