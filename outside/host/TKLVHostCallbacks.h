#pragma once
// The functions the host hands to a driver as its callbacks, and the
// registry by host value through which they find their host. Private to the
// host library.

#include "interfaces/KLVDriverApi.h"

class TKLVDriverHost;

struct TKLVHostCallbacks {
    // Makes `host` answer the callbacks that carry `hostValue`;
    // EKLVHostError when another host answers that value.
    static void Register(int hostValue, TKLVDriverHost* host);
    // Forgets the host everywhere, the language provider included.
    static void Unregister(TKLVDriverHost* host);
    // Makes `host` answer the language provider for the whole process.
    static void AnswerLanguage(TKLVDriverHost* host);
    // The host's callback of a type; null for a type the host has none of.
    static KLVCallback ForType(int type);

    static int KLV_STDCALL Setting(int hostValue, int hostContext, const char* name, char* answer);
    static int KLV_STDCALL Error(int hostValue, int hostContext, const char* text);
    static int KLV_STDCALL Info(int hostValue, int hostContext, const char* text);
    static int KLV_STDCALL Cashier(int hostValue, int hostContext, int* number, char* name, int* further);
    static int KLV_STDCALL Rates(int hostValue, int hostContext, int* states, short* rates);
    static int KLV_STDCALL HostText(int hostValue, int hostContext, char* buffer, int kind);
    static int KLV_STDCALL Language(char* buffer, int size, const char* section, const char* key);
};
