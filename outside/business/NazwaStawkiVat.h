#pragma once
// The display name of a VAT rate given in hundredths of a per cent, -1
// standing for the exempt rate: "23%" (or "23" without the sign), "5,5%",
// "zw".

#include <cstdint>

#include "platform/Text.h"

AnsiString NazwaStawkiVat(int16_t AStawka, bool AZeZnakiemProcentu);
