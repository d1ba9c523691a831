#pragma once
// The display names a document's printout gives its codes: price levels,
// complaint and payment-reminder states, payment types.
#include "platform/Text.h"

class TDmKLVWDWykazy;

// 1 "detaliczna", 2 "hurtowa", 3 "nocna", 4 "dodatkowa", 5 "zakupu",
// 6 "magazynowa"; any other empty.
AnsiString NazwaPoziomuCen(int APoziom);
// The name of the warehouse price level as the installation calls it:
// here the name as given.
AnsiString NazwaPoziomuCenMag(const AnsiString& ANazwa, TDmKLVWDWykazy* AWykazy);
// 0 "brak", 1 "zgłoszona", 2 "w trakcie", 3 "uznana", 4 "odrzucona".
AnsiString NazwaStatusuReklamacji(int AStatus);
// 0 "brak", 1 "wysłane", 2 "zapłacone", 3 "anulowane".
AnsiString NazwaStatusuWezwaniaDoZaplaty(int AStatus);
// 0 "przelew", 1 "polecenie zapłaty", 2 "przelew zagraniczny".
AnsiString NazwaTypuPlatnosciBank(int ATyp);
// 0 "gotówka", 1 "przelew", 2 "karta", 3 "kredyt", 4 "inna".
AnsiString NazwaTypuPlatnosci(int ATyp);
// The payment type of a fiscal print: 0 "gotówka", 1 "karta", 2 "czek",
// 3 "bon", 4 "kredyt", 5 "przelew", 19 "voucher", 20 "waluta"; the flag
// (the short form) is accepted for the callers' sake.
AnsiString NazwaTypuPlatnosciRavencol(int ATyp, bool AKrotka);
// How a return stands to its receipt: 0 "brak", 1 "zwrot do paragonu",
// 2 "zwrot bez paragonu", 3 "reklamacja"; the flag (the short form) is
// accepted for the callers' sake.
AnsiString NazwaInterpretacjiZwrotu(int AInterpretacja, bool AKrotka);
// 0 "nowy", 1 "zatwierdzony", 2 "w realizacji", 3 "zrealizowany",
// 4 "anulowany".
AnsiString NazwaStatusuPlanuProdukcji(int AStatus);
// Any other code of these lists gives an empty name.
