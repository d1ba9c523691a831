/*
 * Holds the host's callbacks and makes the session's requests through them, passing the host value
 * and the current session context each time. Callbacks arrive untyped and are cast by their type
 * code; each request checks its pointer first, so a host may register only some of them.
 */
#include "drivers/framework/TKLVHostLink.h"

#include "platform/SysUtils.h"

bool TKLVHostLink::StoreCallback(KLVCallback callback, int type) {
    switch (type) {
        case KLV_CB_SETTING: CbParametr = reinterpret_cast<KLVCbParametr>(callback); return true;
        case KLV_CB_ERROR: CbBlad = reinterpret_cast<KLVCbTekst>(callback); return true;
        case KLV_CB_INFO: CbInfo = reinterpret_cast<KLVCbTekst>(callback); return true;
        case KLV_CB_CASHIER: CbKasjer = reinterpret_cast<KLVCbKasjer>(callback); return true;
        case KLV_CB_RATES: CbStawki = reinterpret_cast<KLVCbStawki>(callback); return true;
        default: return false;
    }
}

void TKLVHostLink::ReportError(const AnsiString& text) const {
    if (CbBlad) CbBlad(WartoscHosta, KontekstHosta, text.c_str());
}

void TKLVHostLink::ReportInfo(const AnsiString& text) const {
    if (CbInfo) CbInfo(WartoscHosta, KontekstHosta, text.c_str());
}

AnsiString TKLVHostLink::GetParam(const AnsiString& name) const {
    if (!CbParametr) return {};
    // Zero-filled, so a callback that writes nothing gives an empty setting.
    char answer[KLV_SETTING_BUFFER] = {};
    const AnsiString asked = Trim(name);
    CbParametr(WartoscHosta, KontekstHosta, asked.c_str(), answer);
    // Ends the text inside the buffer even when the host filled it to the last byte.
    answer[KLV_SETTING_BUFFER - 1] = '\0';
    return Trim(answer);
}

void TKLVHostLink::GetCashier(int* number, char* name, int* further) const {
    if (CbKasjer) CbKasjer(WartoscHosta, KontekstHosta, number, name, further);
}

void TKLVHostLink::GetRates(int* states, short* rates) const {
    if (CbStawki) CbStawki(WartoscHosta, KontekstHosta, states, rates);
}
