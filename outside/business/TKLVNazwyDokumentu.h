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
// The sale kinds: 0 "sprzedaż krajowa", 1 "sprzedaż detaliczna",
// 2 "dostawa wewnątrzwspólnotowa", 3 "eksport usług", 4 "sprzedaż OSS",
// 5 "eksport towarów", 6 "podzielona płatność", 7 "sprzedaż bez KSeF",
// 8 "sprzedaż z zaliczką".
AnsiString NazwaRodzajuSprzedazy(int ARodzaj);
// The contract kinds: 0 "brak", 1 "umowa sprzedaży", 2 "umowa dostawy",
// 3 "umowa komisu", 4 "umowa leasingu".
AnsiString GetNazwaRodzajuKontraktu(int ARodzaj);
// The customer-account kinds: 0 "rachunek", 1 "rachunek bieżący",
// 2 "rachunek kredytowy", 3 "rachunek przedpłacony".
AnsiString NazwaRodzajuRachunkuKlienta(int ARodzaj);
// The sale types: 0 "sprzedaż", 1 "sprzedaż ratalna", 2 "sprzedaż
// komisowa", 3 "sprzedaż wysyłkowa".
AnsiString NazwaTypuSprzedazy(int ATyp);
// The customer's sale types: 0 "klient detaliczny", 1 "klient hurtowy",
// 2 "klient sieciowy", 3 "klient instytucjonalny".
AnsiString NazwaTypuSprzedazyFKL(int ATyp);
// The e-invoice sending states: 0 "niewysłana", 1 "w kolejce",
// 2 "wysłana", 3 "przyjęta", 4 "odrzucona".
AnsiString NazwaStatusuWysylkiDoKSeF(int AStatus);
// The e-invoice sending kinds: 0 "brak", 1 "online", 2 "offline",
// 3 "w trybie awaryjnym".
AnsiString NazwaRodzajuWysylkiDoKSeF(int ARodzaj);
// Any other code of these lists gives an empty name.
