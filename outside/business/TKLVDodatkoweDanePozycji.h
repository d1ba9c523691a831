#pragma once
// The additional data of a document position: its excise values, one per
// excise group the goods falls into.
#include <vector>

struct TKLVDodatkoweDanePozycji {
    std::vector<long double> WartosciAkcyzy;
    // The flag is accepted for the callers' sake.
    long double SumaWartosciAkcyzy(bool) const {
        long double suma = 0;
        for (long double w : WartosciAkcyzy) suma += w;
        return suma;
    }
};
