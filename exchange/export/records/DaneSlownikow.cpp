/*
 * Decides whether two copies of a flat dictionary record are equal, and builds the unit record,
 * whose precision is cut to an int first. Each SaRowne compares every field of its record, the id
 * and any removal mark included, so a single difference makes the change detection keep the record
 * for sending. A field added to a record must be added to its SaRowne too, or changes to it go
 * unnoticed.
 */
#include "exchange/export/records/DaneSlownikow.h"

#include <cmath>

bool DaneMagazyn::SaRowne(const DaneMagazyn& I) const {
    return magazyn_id == I.magazyn_id && do_usuniecia == I.do_usuniecia && magazyn_nazwa == I.magazyn_nazwa;
}

bool DaneWaluty::SaRowne(const DaneWaluty& I) const {
    return waluta_id == I.waluta_id && do_usuniecia == I.do_usuniecia && waluta_nazwa == I.waluta_nazwa &&
           waluta_symbol == I.waluta_symbol && waluta_kurs == I.waluta_kurs;
}

bool DaneStawki::SaRowne(const DaneStawki& I) const {
    return vat_id == I.vat_id && do_usuniecia == I.do_usuniecia && nazwa_vat == I.nazwa_vat &&
           procent_vat == I.procent_vat && czy_stawka_zw == I.czy_stawka_zw;
}

bool DanePlatnosci::SaRowne(const DanePlatnosci& I) const {
    return platnosc_id == I.platnosc_id && do_usuniecia == I.do_usuniecia && nazwa_platnosci == I.nazwa_platnosci &&
           typ_platnosci == I.typ_platnosci && reszta_dozwolona == I.reszta_dozwolona;
}

namespace {
// Truncation toward zero; values beyond the int range are clamped instead of
// invoking undefined behaviour on the conversion.
int ObetnijDoInt(double Wartosc) {
    // NaN fails both range tests below and would reach the cast.
    if (std::isnan(Wartosc)) return 0;
    const double obcieta = std::trunc(Wartosc);
    if (obcieta >= 2147483647.0) return 2147483647;
    if (obcieta <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(obcieta);
}
}  // namespace

// Only the truncated value is kept, so precisions 2.9 and 2.0 both become 2 and compare equal.
DaneJednostki::DaneJednostki(int jm_id, bool do_usuniecia, const std::string& jm_nazwa, double jm_precyzja)
    : jm_id(jm_id), do_usuniecia(do_usuniecia), jm_nazwa(jm_nazwa), jm_precyzja(ObetnijDoInt(jm_precyzja)) {}

bool DaneJednostki::SaRowne(const DaneJednostki& I) const {
    return jm_id == I.jm_id && do_usuniecia == I.do_usuniecia && jm_nazwa == I.jm_nazwa && jm_precyzja == I.jm_precyzja;
}

bool DaneUzytkownika::SaRowne(const DaneUzytkownika& I) const {
    return uzytkownik_id == I.uzytkownik_id && do_usuniecia == I.do_usuniecia && login == I.login && nazwa == I.nazwa &&
           nr_kasjera == I.nr_kasjera;
}

bool DaneArtykulu::SaRowne(const DaneArtykulu& I) const {
    return artykul_id == I.artykul_id && artykul_nazwa == I.artykul_nazwa;
}
