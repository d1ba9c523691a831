#pragma once
// The records of the corrected-invoices and excise bands, as the print
// data preparation lists them for a document.
#include "outside/business/TKLVDaneFakturyKorygowanej.h"
#include "outside/business/TKLVWartoscWGrupieAkcyzowej.h"
