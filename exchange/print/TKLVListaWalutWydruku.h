#pragma once
// A document's currency list as the printout keeps it (one row per currency
// the document carries an amount in, optionally one home-currency row) and
// the texts its currency fields print: one column of the list, joined with
// a separator. The list owns its rows; only WyczyscListeWalut frees them.
#include <vector>

#include "exchange/print/TKLVDrukWalRec.h"

class TDmKLVDokKursy;
class TKLVWalutyDokumentu;

using TKLVListaWalut = std::vector<TKLVDrukWalRec*>;

// Fills ALista with one row per currency that AWaluty carries a non-zero
// amount in (the first entry of a currency counts), in the order of the
// database's currency codes with the euro currencies first, and the
// home-currency row first (APozycjaPLN below 0), last (above 0) or not at
// all. A row's rate is the document's own; its date and table come from
// AKursy, or without one from the rate table of AData. False, the list
// untouched, when the document carries no currency amount.
bool PrzygotujListeWalut(TKLVListaWalut& ALista, const TKLVWalutyDokumentu& AWaluty, const TDmKLVDokKursy* AKursy,
                         TDateTime AData, bool AFlagaKursu, int APozycjaPLN, long double AKwotaPLN, int AIdPLN,
                         const AnsiString& ANazwaPLN, const AnsiString& AKodPLN);

// Appends the row when AIndeks is below 0 or not below the count, else
// inserts it at AIndeks.
void DodajWaluteDoListy(TKLVListaWalut& ALista, int AWalId, const AnsiString& ANazwa, const AnsiString& AKod,
                        long double AKwotaWal, long double AKurs, long double AKwotaPLN, TDateTime ADataKursu,
                        const AnsiString& ANrTabeli, int AIndeks);
// The row at AIndeks; null outside the list.
TKLVDrukWalRec* ElementListyWalut(const TKLVListaWalut& ALista, int AIndeks);
// Frees every row, the last first, and empties the list; a null list is fine.
void WyczyscListeWalut(TKLVListaWalut* ALista);

// The column texts; "" for a null list. The home-currency row prints "-"
// for the rate, the rate's date and the amount in the currency.
AnsiString TekstKodowWalut(const TKLVListaWalut* ALista, const AnsiString& ASeparator);
AnsiString TekstKursowWalut(const TKLVListaWalut* ALista, const AnsiString& ASeparator);
AnsiString TekstDatKursowWalut(const TKLVListaWalut* ALista, const AnsiString& ASeparator);
AnsiString TekstKwotWalutowych(const TKLVListaWalut* ALista, const AnsiString& ASeparator);
AnsiString TekstKwotPLN(const TKLVListaWalut* ALista, const AnsiString& ASeparator);
// The rate tables, "-" for a row without one. ABezPowtorzen skips rows
// without a table and tables already named (blanks and case ignored). The
// separator goes before a table only when the text so far is not blank.
AnsiString TekstTabelKursow(const TKLVListaWalut* ALista, const AnsiString& ASeparator, bool ABezPowtorzen);
