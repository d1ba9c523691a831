#pragma once
// The batches of a document's positions and the print lines made of them.
// A printout prints a position on one line and, when its lines band shows
// batches, each batch the position takes goods from on a line of its own
// below it; the print index lists those lines in print order, so that the
// band handler of record n finds its position and batch.
#include <map>
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"

class TBrlSetOfIntegers;
class TDmKLVPozycjeDok;
class TKLVBazaDanych;

// One batch a position takes goods from.
struct TKLVWierszPartii {
    TDateTime DataDostawy = 0;
    AnsiString NrDostawy;
    AnsiString NrPartii;
    TDateTime DataWaznosci = 0;
    AnsiString Dostawca;
    AnsiString NIPDostawcy;
    AnsiString DodOpis[4];
    // The batch's figures on this position: the quantity the position takes
    // from it, its stock before and after, its net purchase price, and what
    // was delivered of it and is still left.
    long double Ilosc = 0;
    long double StanPoczatkowy = 0;
    long double StanKoncowy = 0;
    long double CenaNettoZakupu = 0;
    long double Dostarczono = 0;
    long double Pozostalo = 0;
};

class TDmKLVPartieDokumentu {
public:
    // Adds a batch to the position of that index (in its positions' order).
    void Dodaj(int AIndeksPozycji, const TKLVWierszPartii& APartia) { FPartie[AIndeksPozycji].push_back(APartia); }
    void Wyczysc() {
        FPartie.clear();
        FIndeks.clear();
    }
    // Reads the batches the positions of APozycje take goods from: the
    // movements of meaning 0 of stored document ADokId (RozPrtMag, in the
    // order of their batches' ids) with their batches' data (PrtMag, the
    // supplier's name and NIP from its customer record), each under the
    // index of the position of that number. A position of the document
    // without batches of its own takes those of the position of the same
    // number of ADokIdPowiazany (-1: none), the document it follows. The
    // batches read before are dropped. A failed read raises.
    void Wczytaj(TKLVBazaDanych* ABaza, const TDmKLVPozycjeDok* APozycje, int ADokId, int ADokIdPowiazany);
    // The batches of a position; null when it has none.
    const std::vector<TKLVWierszPartii>* PartiePozycji(int AIndeksPozycji) const;
    // The batch numbers the current position of APozycje takes goods from,
    // in their order, joined by ", "; empty ones left out, and each number
    // once when AJedenRaz.
    AnsiString PobierzNumeryPartiiPowiazaneZPozycja(const TDmKLVPozycjeDok* APozycje, bool AJedenRaz) const;
    // Batch ANr of a position; null outside its batches.
    const TKLVWierszPartii* Partia(int AIndeksPozycji, int ANr) const;

    // Builds the print index of the positions in ADoWydruku (ascending)
    // that APozycje holds: each one line, followed by one line per batch
    // when AZPartiami. The remaining flags are accepted for the callers'
    // sake. Returns the number of print lines.
    int UtworzIndeksPozycjiWydruku(TDmKLVPozycjeDok* APozycje, const TBrlSetOfIntegers& ADoWydruku, int AZPartiami,
                                   bool AFlaga1, bool AFlaga2, bool AFlaga3);
    // Moves APozycje onto the position of print line ANr and gives the
    // 0-based ordinal of that position among the printed ones and its
    // batch (-1 on the position's own line); false when the index has no
    // such line (outputs untouched).
    bool UstawSieNaPozycjiWydruku(int ANr, TDmKLVPozycjeDok* APozycje, int& ALp, int& APartia) const;
    int IloscWierszyWydruku() const { return static_cast<int>(FIndeks.size()); }

private:
    struct TWiersz {
        int Pozycja;
        int Lp;
        int Partia;
    };
    std::map<int, std::vector<TKLVWierszPartii>> FPartie;
    std::vector<TWiersz> FIndeks;
};
