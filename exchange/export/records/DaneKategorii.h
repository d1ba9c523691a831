#pragma once
#include <string>

#include "library/foundation/TBrlList.h"

// A goods category with its parameters (order number -> parameter id).
struct DaneKategorii {
    int kategoria_id;
    bool do_usuniecia;
    std::string nazwa_kategorii;
    std::string folder_zdjec;
    std::string zdjecie_kategorii;
    TBrlIntegerIndex parametry_kategorii;

    // The index is the caller's and is copied.
    DaneKategorii(int kategoria_id, bool do_usuniecia, const std::string& nazwa_kategorii,
                  const std::string& folder_zdjec, const std::string& zdjecie_kategorii,
                  const TBrlIntegerIndex* parametry_kategorii);
    DaneKategorii(const DaneKategorii& Inne);
    DaneKategorii& operator=(const DaneKategorii& Inne);

    bool SaRowne(const DaneKategorii& Inne) const;
};
