/*
 * Carries one assortment and its sub-assortments as a self-contained value, which the change
 * detection copies between the current and the sent index and compares with SaRowne.
 */
#pragma once
#include <string>

#include "exchange/export/records/TIndeksWlasny.h"

// An assortment with its sub-assortments (id -> name).
struct DaneAsortymentu {
    int asortyment_id;
    bool do_usuniecia;
    std::string asortyment_nazwa;
    std::string folder_zdjec;
    std::string asortyment_zdjecie;
    int kategoria_id;
    TIndeksWlasny<std::string> pod_asortymenty;

    // The sub-assortments are the caller's and are copied.
    DaneAsortymentu(int asortyment_id, bool do_usuniecia, const std::string& asortyment_nazwa,
                    const std::string& folder_zdjec, const std::string& asortyment_zdjecie, int kategoria_id,
                    const TIndeksWlasny<std::string>* pod_asortymenty);
    DaneAsortymentu(const DaneAsortymentu&) = default;
    DaneAsortymentu& operator=(const DaneAsortymentu&) = default;

    // Compares the removal mark too, so a marked record never equals an unmarked one.
    bool SaRowne(const DaneAsortymentu& Inne) const;
};
