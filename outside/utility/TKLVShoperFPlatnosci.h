#pragma once
// One entry of the payment-form mapping as the mapping dialog edits it: a
// web-shop payment name and the retail and point-of-sale payment forms it
// stands for. A plain value record.

#include "platform/Text.h"

struct TKLVShoperFPlatnosci {
    int Nr = -1;                      // running number of the entry in the list
    AnsiString Nazwa;                 // the web shop's payment name
    AnsiString Opis;                  // a second text, free for the dialog
    bool Aktywna = false;             // the entry takes part in the mapping
    int FormaPlatnosciId = -1;        // the retail payment form
    int FormaPlatnosciTillroId = -1;  // the point-of-sale payment form, -1 none
    bool Zmieniona = false;           // the dialog changed the entry

    // Back to the state of a new entry.
    void Czysc() { *this = TKLVShoperFPlatnosci(); }
};
