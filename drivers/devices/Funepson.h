#pragma once
// The Epson TM-T801FV printers: the thermal command language with four
// differences. The item line is the Innova Profit's (Funinnop.h), sent
// through the thermal frame sending; the daily report is dated with the
// printer's own clock as "1;yy;m;d#r" and goes without the trailing zero;
// the cash drawer takes seven bytes without a check and is never asked for
// its status; the cancel after a failed call is the thermal one.

#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"

class DF_EPSON801_LIB : public DF_THERMAL_LIB {
    BRL_CLASS(DF_EPSON801_LIB, DF_THERMAL_LIB)
    using DF_THERMAL_LIB::DF_THERMAL_LIB;
};

class DF_EPSON801_SES : public DF_THERMAL_SES {
    BRL_CLASS(DF_EPSON801_SES, DF_THERMAL_SES)
    using DF_THERMAL_SES::DF_THERMAL_SES;

    /* 13 */ bool SendSaleLine(const char* name, short vatRate, bool storno, long double quantity, long double price,
                               long double discount) override;
    /* 20 */ bool PrzerwijTransakcje() override;
    /* 31 */ bool RaportDobowyFiskalny() override;
    /* 42 */ bool OtwarcieSzuflady(short drawer) override;
};
