#pragma once
// The packed document texts of web-shop orders and the names of order
// states. The payment text (meaning 156) holds two flags and two numbers as
// "flag1;flag2;number1;number2" with flags "1" or "0"; an empty text unpacks
// to false, false, -1, -1. The paid-for-order text (meaning 183) is "1" or
// "0".
#include "platform/Text.h"

class TDmKLVDokument;

constexpr int KLV_ZNTX_PLATNOSCI_FELDGATE = 156;
constexpr int KLV_ZNTX_ZAPLACONO_ZA_ZAMOWIENIE = 183;

AnsiString ZakodujPlatnosciFeldgate(bool AFlaga1, bool AFlaga2, int ALiczba1, int ALiczba2);
void DekodujPlatnosciFeldgate(const AnsiString& ATekst, bool& AFlaga1, bool& AFlaga2, int& ALiczba1, int& ALiczba2);
AnsiString ZakodujZaplaconoZaZamowienie(bool AZaplacono);
bool DekodujZaplaconoZaZamowienie(const AnsiString& ATekst);
// The display name of an order state (TKLVStatusZamOdb).
AnsiString NazwaStatusuZamOdb(int AStatus);
// A sale document held in a foreign currency: a sale (types 33, 34, 40
// and 49) paid in a currency of its own (WalIdPlatnosci set), or any
// document that has a currency view already.
bool CzyDokumentSprzedazyWWalucieObcej(const TDmKLVDokument* ADokument);
