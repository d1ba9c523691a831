#pragma once
// The receipt ends of the thermal families whose printers take no foreign
// currency and no further payment form: the Euro payment, and with the full
// end the further payment too, are folded into the cash and the family's
// own plain receipt end (slot 17) prints the receipt. The Euro amount, its
// rate and the further payment's name are not printed.

class DF_THERMAL_SES;

bool KLVEuroEndAsCash(DF_THERMAL_SES& session, int systemNumber, long double cash, long double cards,
                      long double cheques, long double vouchers, long double euroValue);
bool KLVFullEndAsCash(DF_THERMAL_SES& session, int systemNumber, long double cash, long double cards,
                      long double cheques, long double vouchers, long double euroValue, long double extraAmount);
