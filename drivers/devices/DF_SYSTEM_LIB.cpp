/*
 * Stores the host text callback itself, leaves every other type to the thermal base, and turns the
 * host's answer into a trimmed string.
 */
#include "drivers/devices/DF_SYSTEM_LIB.h"

#include "platform/SysUtils.h"

void DF_SYSTEM_LIB::RegisterCallback(KLVCallback callback, int type) {
    if (type == KLV_CB_HOST_TEXT) {
        CbTekstHosta = reinterpret_cast<KLVCbTekstHosta>(callback);
        return;
    }
    DF_THERMAL_LIB::RegisterCallback(callback, type);
}

AnsiString DF_SYSTEM_LIB::GetHostText(int kind) const {
    if (!CbTekstHosta) return {};
    // Zero-filled, so a callback that writes nothing yields an empty text.
    char answer[KLV_SETTING_BUFFER] = {};
    CbTekstHosta(WartoscHosta, KontekstHosta, answer, kind);
    // Whatever the host wrote, the text ends within the buffer.
    answer[KLV_SETTING_BUFFER - 1] = '\0';
    return Trim(answer);
}
