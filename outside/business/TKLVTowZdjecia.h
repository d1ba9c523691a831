#pragma once
// The pictures of one goods item (TowZdjecie): names and extensions read
// at once, each picture's bytes only when asked for, so that a writer holds
// one picture's bytes at a time.

#include <memory>
#include <string>
#include <vector>

#include "platform/Text.h"

class TDmKLVWDWykazy;

class TKLVDlugiZasobZdjecieTowaru {
public:
    TKLVDlugiZasobZdjecieTowaru(int ATowId, int ANr, const AnsiString& ANazwa, const AnsiString& ARozszerzenie)
        : Nazwa(ANazwa), FTowId(ATowId), FNr(ANr), FRozszerzenie(ARozszerzenie) {}

    AnsiString Nazwa;
    // The picture's bytes; empty until DoczytajDlugieDaneJesliJeszczeNieMa,
    // and again once the caller empties it.
    std::string Dane;
    // The extension with its dot (".jpg"), as the name continues.
    const AnsiString& GetRozszerzenie() const { return FRozszerzenie; }
    // Reads the bytes unless they were read already (and not emptied).
    void DoczytajDlugieDaneJesliJeszczeNieMa(TDmKLVWDWykazy* AWykazy);

private:
    int FTowId;
    int FNr;
    AnsiString FRozszerzenie;
    bool FWczytane = false;
};

// One picture's name as the list of a goods item's pictures reads it.
struct TKLVNazwaZdjecia {
    int Nr = 0;
    AnsiString Nazwa;
    AnsiString Rozszerzenie;
};

class TKLVTowZdjecia {
public:
    explicit TKLVTowZdjecia(TDmKLVWDWykazy* AWykazy) : FWykazy(AWykazy) {}
    void WczytajZBazy(int ATowId);
    // The names of ATowId's pictures, read already with other goods (the
    // goods module's block read): the next WczytajZBazy of that goods item
    // takes them instead of asking the database.
    void PrzyjmijOdczytane(int ATowId, std::vector<TKLVNazwaZdjecia> ANazwy);
    int GetIle() const { return static_cast<int>(FZdjecia.size()); }
    // Null outside the pictures.
    TKLVDlugiZasobZdjecieTowaru* GetKolejne(int AIndeks);

private:
    TDmKLVWDWykazy* FWykazy;
    std::vector<std::unique_ptr<TKLVDlugiZasobZdjecieTowaru>> FZdjecia;
    int FOdczytaneDla = -1;
    std::vector<TKLVNazwaZdjecia> FOdczytane;
};
