#pragma once
// One entry of the payment-form mapping: the web shop's name of a payment
// method and the retail and point-of-sale payment forms the order import
// puts on an order paid so. A plain value record.

#include "platform/Text.h"

struct TSkIntFormaPlatnosci {
    AnsiString Nazwa;                 // the web shop's name; the entry's key
    int FormaPlatnosciId = -1;        // the retail payment form
    int FormaPlatnosciTillroId = -1;  // the point-of-sale payment form, -1 none
};
