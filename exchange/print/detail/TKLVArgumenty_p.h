#pragma once
// Readers shared by the address and the rate fields.
#include "platform/Text.h"

class TDmKLVWaluta;

// The argument after the "(" at APozycja up to the ")" that closes it
// (nested brackets counted); the position ends on that ")". The end of the
// text raises EKLVPrintError 4007 with the whole text.
AnsiString CzytajArgumentDoNawiasu(const AnsiString& ATekst, int& APozycja);
// The name an amount in words gives the currency's unit: its short name,
// or its code when that is empty.
AnsiString JednostkaWaluty(const TDmKLVWaluta& AWaluta);
