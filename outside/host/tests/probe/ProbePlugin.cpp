// A plug-in for the host's own tests. Opening a session calls every
// callback of the host once and sends what they answered back through the
// error callback, as one text:
//   setting=<answer>|cashier=<number>,<name>,<further>|rates=<s:r ...>|language=<length>:<text>
// It exports only a few functions, so the host's handling of missing
// exports can be seen too.

#include <cstdio>
#include <cstring>
#include <string>

#include "interfaces/KLVDriverApi.h"

namespace {

struct TProbeLibrary {
    int HostValue;
    KLVCallback Callbacks[64] = {};
};

template <class Function>
Function As(const TProbeLibrary& lib, int type) {
    return reinterpret_cast<Function>(lib.Callbacks[type]);
}

}  // namespace

extern "C" {

KLV_EXPORT int KLV_STDCALL KLVDLLTypBiblioteki(void) { return 42; }

KLV_EXPORT void KLV_STDCALL KLVDLLWlasciwosci(char* out, int code) {
    if (code == 1) std::strcpy(out, "probe");
    if (code == 2) std::memset(out, 'x', KLV_TEXT_BUFFER);  // no terminator at all
}

KLV_EXPORT void* KLV_STDCALL KLVDLLRejestrujBiblioteke(int hostValue, int, int, int) {
    return new TProbeLibrary{hostValue};
}

KLV_EXPORT void KLV_STDCALL KLVDLLRejestrujCallback(void* library, KLVCallback callback, int type) {
    if (type >= 0 && type < 64) static_cast<TProbeLibrary*>(library)->Callbacks[type] = callback;
}

KLV_EXPORT void KLV_STDCALL KLVDLLZwolnijBiblioteke(void* library) { delete static_cast<TProbeLibrary*>(library); }

KLV_EXPORT void* KLV_STDCALL KLVDLLDFOtworzSesje(void* library, int hostContext) {
    const TProbeLibrary& lib = *static_cast<TProbeLibrary*>(library);
    const int hv = lib.HostValue;
    std::string report = "setting=";
    char answer[KLV_SETTING_BUFFER] = {};
    if (auto cb = As<KLVCbParametr>(lib, KLV_CB_SETTING)) cb(hv, hostContext, "PortDF", answer);
    answer[KLV_SETTING_BUFFER - 1] = '\0';
    report += answer;

    int number = -1, further = -1;
    char name[KLV_CASHIER_BUFFER] = {};
    if (auto cb = As<KLVCbKasjer>(lib, KLV_CB_CASHIER)) cb(hv, hostContext, &number, name, &further);
    report += "|cashier=" + std::to_string(number) + "," + name + "," + std::to_string(further);

    int states[KLV_RATE_COUNT] = {};
    short rates[KLV_RATE_COUNT] = {};
    if (auto cb = As<KLVCbStawki>(lib, KLV_CB_RATES)) cb(hv, hostContext, states, rates);
    report += "|rates=";
    for (int i = 0; i < KLV_RATE_COUNT; ++i) report += std::to_string(states[i]) + ":" + std::to_string(rates[i]) + " ";

    char text[8] = {};
    int length = -1;
    if (auto cb = As<KLVCbJezyk>(lib, KLV_CB_LANGUAGE)) length = cb(text, sizeof text - 1, "probe_Unit", "Key");
    report += "|language=" + std::to_string(length) + ":" + text;

    if (auto cb = As<KLVCbTekst>(lib, KLV_CB_INFO)) cb(hv, hostContext, "probe info");
    if (auto cb = As<KLVCbTekst>(lib, KLV_CB_ERROR)) cb(hv, hostContext, report.c_str());
    return new int(hostContext);
}

KLV_EXPORT void KLV_STDCALL KLVDLLDFZamknijSesje(void* session) { delete static_cast<int*>(session); }

}  // extern "C"
