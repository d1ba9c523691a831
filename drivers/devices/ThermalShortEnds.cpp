/*
 * Closes a receipt through the session's plain end, with the payments it has no place for added to
 * the cash: cash 50, Euro value 20 and a further payment of 5 close as cash 75, so the sum paid
 * stays the same.
 */
#include "drivers/devices/ThermalShortEnds.h"

#include "drivers/framework/DF_THERMAL_SES.h"

bool KLVEuroEndAsCash(DF_THERMAL_SES& session, int systemNumber, long double cash, long double cards,
                      long double cheques, long double vouchers, long double euroValue) {
    return session.ZakonczenieTransakcji(systemNumber, cash + euroValue, cards, cheques, vouchers);
}

bool KLVFullEndAsCash(DF_THERMAL_SES& session, int systemNumber, long double cash, long double cards,
                      long double cheques, long double vouchers, long double euroValue, long double extraAmount) {
    return session.ZakonczenieTransakcji(systemNumber, cash + euroValue + extraAmount, cards, cheques, vouchers);
}
