#pragma once
// One line of a price-list printout: the goods, its quantity, its price and
// its VAT id.
struct TKLVWierszCennika {
    int TowId = -1;
    long double Ilosc = 0;
    long double Cena = 0;
    int Stawka = -1;
};
