#pragma once
// Prices of a document position that more than one resolver reads.
class TDmKLVPozycjeDok;

// The retail price of the current position before a price change: the
// amount its text of meaning 7 holds when that is above 0, else the first
// of the old sale prices in its text of meaning 63 when that is above 0,
// else its retail price.
long double CenaDetalicznaPrzedZmiana(const TDmKLVPozycjeDok* APozycje);
