#pragma once
// The goods buffer: the retail database's goods held in memory (id, code,
// name, unit, VAT rate, group, type, active flag, last change), so that the
// exchange runs check and read goods without a query per goods. Loaded
// whole once and then refreshed with the goods changed since the last load;
// a refresh that counts another number of goods in the table than the
// buffer then holds (a goods deleted, or one added without a change time)
// loads the whole table again, so the buffer never answers for goods that
// are gone.
//
// The buffer has a current goods: UstawSieNaTowarze and ZablokujNaTowarze
// move onto one, and the fields (PoleKod and the rest) read its values.
// "Locking" keeps the current goods for the caller until Odblokuj; it guards
// against nothing else, since one thread at a time uses the buffer.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TKLVBazaDanych;
class TKMQuery;
class TMDataSet;
class TMField;

class TKLVBuforTowarow {
public:
    explicit TKLVBuforTowarow(TKLVBazaDanych* ABazaDanych);
    ~TKLVBuforTowarow();
    TKLVBuforTowarow(const TKLVBuforTowarow&) = delete;
    TKLVBuforTowarow& operator=(const TKLVBuforTowarow&) = delete;

    // Every goods of the database; the time of the load is kept for the
    // next WczytajZmienione.
    void WczytajWszystkie();
    // The goods changed since the last load (all when none was made yet,
    // or when goods were deleted since).
    void WczytajZmienione();
    bool GetWczytany() const { return FWczytany; }
    TDateTime GetCzasWczytania() const { return FCzasWczytania; }
    int GetIlosc() const;

    // Moves onto the goods with that id; false when the buffer has none
    // (the current goods is then none).
    bool UstawSieNaTowarze(int ATowId);
    // The same for a caller that must have the goods: EKLVExceptionBase when
    // it is unknown. Odblokuj follows every call, also a failed one.
    void ZablokujNaTowarze(int ATowId);
    void Odblokuj();
    bool GetZablokowany() const { return FZablokowany; }

    // Fields of the current goods; EKLVExceptionBase before the first load.
    TMField* PoleTowId() const;
    TMField* PoleKod() const;
    TMField* PoleNazwa() const;
    TMField* PoleZmiana() const;
    // Any column of the buffer by name (TowId, Kod, Nazwa, JmId, VatId,
    // GrupaId, TypTowaru, Aktywny, Zmiana; for printouts Skrot, Indeks1,
    // Indeks2, CKU, KodCN, KodSklepu, Opis1 to Opis4, IleWZgrzewce, KatId (-1
    // without a category), the merge key IdScalania (-1 without one), the four lowest recent sale prices
    // NajnizszaCenaDet, NajnizszaCenaHurt, NajnizszaCenaDod, NajnizszaCenaNoc
    // with their text NajnizszeCeny (see DekodujTekstNajnizszychCenSp) and
    // the names NazwaArtykulu, ProducentNazwa, ProducentSkrot, JM,
    // Asortyment, Kategoria; the prices CenaEw, CenaHurt, CenaDod, CenaNoc
    // and the stock Stan over every warehouse).
    TMField* Pole(const AnsiString& ANazwa) const;
    // The lowest-prices text decoded into its four prices in the stored
    // order (retail, wholesale, additional, night); a missing or unreadable
    // price is 0.
    static void DekodujTekstNajnizszychCenSp(const AnsiString& ATekst, long double (&ACeny)[4]);

private:
    class TWiersze;

    void Wczytaj(bool AZmienione);
    struct TPrzepisane {
        long long Towarow = -1;  // the goods in the table, when a row counted them
        int Wierszy = 0;         // the goods rows taken
        int OstatniId = 0;       // the id of the last of them
    };
    // Takes the goods rows of AQuery into the buffer.
    TPrzepisane Przepisz(TKMQuery& AQuery);
    // Makes the stored row AWiersz the fields' current goods.
    void Pokaz(int AWiersz);

    // Goods id -> row of FDane. The ids of a retail database come from a
    // sequence, so nearly all of them index a vector (one look into memory
    // a goods item, where a hash map of 100,000 goods took two misses of the
    // cache and a division, twice for every position of every order); an id
    // far beyond the number of goods goes into the map.
    class TMiejsca {
    public:
        // The row of the id; -1 for none.
        int Znajdz(int AId) const {
            if (AId >= 0 && static_cast<size_t>(AId) < FWgId.size() && FWgId[static_cast<size_t>(AId)] > 0)
                return FWgId[static_cast<size_t>(AId)] - 1;
            // An id the vector did not reach when it came stays in the map.
            if (FPozostale.empty()) return -1;
            const auto found = FPozostale.find(AId);
            return found == FPozostale.end() ? -1 : found->second;
        }
        void Dodaj(int AId, int AWiersz);
        size_t Ilosc() const { return FIlosc; }
        void Wyczysc() {
            FWgId.clear();
            FPozostale.clear();
            FIlosc = 0;
        }

    private:
        std::vector<int> FWgId;  // row + 1, 0 for none
        std::unordered_map<int, int> FPozostale;
        size_t FIlosc = 0;
    };

    TKLVBazaDanych* FBazaDanych;
    // The goods themselves, a compact record per goods item with its texts
    // kept once; see the .cpp.
    std::unique_ptr<TWiersze> FWiersze;
    // One row: the current goods, copied out of FWiersze when the buffer
    // moves onto it. Its fields are those the callers read, and they stay
    // the same objects across every load.
    std::unique_ptr<TMDataSet> FDane;
    int FPokazany = -1;  // the row of FWiersze that FDane holds, -1 for none
    TMiejsca FPozycje;
    bool FWczytany = false;
    bool FZablokowany = false;
    TDateTime FCzasWczytania = 0;
};

// The net price, respectively the quantity, a field of the buffer holds; 0
// for an empty one. The flag is accepted for the callers' sake.
long double OdczytajCeneNettoZPola(const TMField* APole);
long double OdczytajIloscZPola(const TMField* APole, bool AFlaga);
// The VAT rate of a field of the buffer, by its VAT id; -1 for an empty one.
int OdczytajStawkeZPola(const TMField* APole);
