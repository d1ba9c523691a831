#pragma once
#include <string>

#include "exchange/export/records/TIndeksWlasny.h"
#include "library/foundation/TBrlList.h"

// A goods group: its categories and, per parameter, the values that apply
// (a parameter may have no value set at all, which is not the same as an
// empty one).
struct DaneGrupy {
    int grupa_id;
    bool do_usuniecia;
    std::string grupa_nazwa;
    std::string grupa_opis;
    TBrlSetOfIntegers kategorie;
    TIndeksWlasny<TBrlSetOfIntegers> parametry;

    // The set and the index are the caller's and are copied.
    DaneGrupy(int grupa_id, bool do_usuniecia, const std::string& grupa_nazwa, const std::string& grupa_opis,
              const TBrlSetOfIntegers* kategorie, const TIndeksWlasny<TBrlSetOfIntegers>* parametry);
    DaneGrupy(const DaneGrupy& Inne);
    DaneGrupy& operator=(const DaneGrupy& Inne);

    bool SaRowne(const DaneGrupy& Inne) const;
};
