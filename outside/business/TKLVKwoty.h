#pragma once
// Amounts of the business objects: net to gross by a goods item's VAT rate,
// and the comparisons the price rules use.
//
// A VAT rate is named by its id in table Vat (as the goods' VatId and the
// web shop's vat_id); its percentage comes from the rates that the goods
// module registers when it first reads goods (UstawStawkiVat). An id with
// no registered rate counts as 0 %.

#include <map>

// The gross value of ANetto at the rate of VAT id AStawka, unrounded.
long double NettoDoBrutto(short AStawka, long double ANetto);
// The VAT contained in the gross amount ABrutto at the rate of VAT id
// AStawka, unrounded.
long double PodatekZBrutto(short AStawka, long double ABrutto);
// The registered percent of VAT id AStawka; 0 for an id with none.
long double ProcentStawkiVat(short AStawka);
// Positive, 0 or negative as A is greater than, equal to or less than B once
// both are rounded (half away from zero) to AMiejsca places.
int PorownajKwoty(long double A, long double B, int AMiejsca);
// The same for net prices, compared at 4 places.
int PorownajCenyNetto(long double A, long double B);

// Simple interest on AKwota at AStopa per cent a year for the whole days
// from ATermin to AData (none when AData is not later), 365 days a year,
// rounded half away from zero to 2 places.
long double ObliczOdsetkiOdDokumentu(long double AKwota, double ATermin, double AData, long double AStopa);

// Replaces the registered rates: VAT id -> percent.
void UstawStawkiVat(const std::map<int, long double>& AStawki);
