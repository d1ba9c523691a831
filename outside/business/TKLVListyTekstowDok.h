#pragma once
// The text lists of a document type: the captions the retail program gives
// the free texts of a document of that type (table ListaTekstowDok: list
// kind, document type, number from 0, caption).
#include <map>

#include "platform/Text.h"

class TDmKLVWDWykazy;

class TKLVListyTekstowDok {
public:
    // The last number is accepted for the callers' sake.
    TKLVListyTekstowDok(TDmKLVWDWykazy* AWykazy, int ARodzaj, int ATypDok, int AOpcja);
    // Reads the captions of the list kind and document type.
    void Odczytaj();
    // The caption of text AIndeks (from 0); empty when there is none.
    AnsiString NazwaOpisu(int AIndeks) const;

private:
    TDmKLVWDWykazy* FWykazy;
    int FRodzaj;
    int FTypDok;
    std::map<int, AnsiString> FNazwy;
};
