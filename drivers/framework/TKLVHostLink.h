#pragma once
// What every driver library object keeps of its host: the host's own value,
// the host context of the session in hand and the five typed callbacks, with
// the requests a session makes through them. A missing callback degrades
// quietly: empty settings, no cashier, no rates, messages dropped.

#include "interfaces/KLVDriverApi.h"
#include "platform/TObject.h"
#include "platform/Text.h"

class TKLVHostLink : public TObject {
    BRL_CLASS(TKLVHostLink, TObject)
    explicit TKLVHostLink(int hostValue) : WartoscHosta(hostValue) {}

    // Stores a callback of type 6 to 10, replacing the one held (null makes
    // it missing again). False for every other type, which is left alone.
    bool StoreCallback(KLVCallback callback, int type);

    // Callback 7 or 8 with the host value, the host context and the text.
    void ReportError(const AnsiString& text) const;
    void ReportInfo(const AnsiString& text) const;
    // The setting's value: the name goes to the host without surrounding
    // blanks and control characters, the answer comes back without them.
    // Empty without callback 6.
    AnsiString GetParam(const AnsiString& name) const;
    // Callback 9 with the three pointers; the outputs keep what they held
    // without it. `name` must have KLV_CASHIER_BUFFER bytes.
    void GetCashier(int* number, char* name, int* further) const;
    // Callback 10 with the two pointers; nothing without it.
    void GetRates(int* states, short* rates) const;

    int WartoscHosta;
    // Overwritten by every session export before it works, so that every
    // callback made during the call carries that session's context.
    int KontekstHosta = 0;
    KLVCbTekst CbBlad = nullptr;
    KLVCbParametr CbParametr = nullptr;
    KLVCbKasjer CbKasjer = nullptr;
    KLVCbTekst CbInfo = nullptr;
    KLVCbStawki CbStawki = nullptr;
};
