// The host's callbacks: plain functions the driver calls, which find their
// host by the host value the driver passes first.

#include "outside/host/TKLVHostCallbacks.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "outside/host/TKLVDriverHost.h"

namespace {

// Connects the driver's plain function calls to host objects. Register files a host under its
// value, ForType yields the function to hand over, and each callback that gets a host value looks
// the host up through Find, notes the request or message on it and copies the answer from its
// fields into the driver's buffers. Language has no host value to go by and uses LanguageHost
// instead. One mutex guards both the map and that pointer, though not the fields of the hosts.
std::mutex RegistryLock;
std::map<int, TKLVDriverHost*> Hosts;
TKLVDriverHost* LanguageHost = nullptr;

// The lock covers the lookup only and is released before the caller uses the pointer, so a host
// must outlive any callback still running on it.
TKLVDriverHost* Find(int hostValue) {
    std::lock_guard<std::mutex> guard(RegistryLock);
    const auto found = Hosts.find(hostValue);
    return found == Hosts.end() ? nullptr : found->second;
}

}  // namespace

void TKLVHostCallbacks::Register(int hostValue, TKLVDriverHost* host) {
    std::lock_guard<std::mutex> guard(RegistryLock);
    const auto found = Hosts.find(hostValue);
    // The same host may register its value again; only a different host under that value is
    // refused, and the map is then left as it was.
    if (found != Hosts.end() && found->second != host)
        throw EKLVHostError(u"another host already uses this host value");
    Hosts[hostValue] = host;
}

void TKLVHostCallbacks::Unregister(TKLVDriverHost* host) {
    std::lock_guard<std::mutex> guard(RegistryLock);
    // Erases by host, not by value, so a host registered under several values loses all of them at
    // once.
    std::erase_if(Hosts, [&](const auto& entry) { return entry.second == host; });
    if (LanguageHost == host) LanguageHost = nullptr;
}

void TKLVHostCallbacks::AnswerLanguage(TKLVDriverHost* host) {
    std::lock_guard<std::mutex> guard(RegistryLock);
    LanguageHost = host;
}

KLVCallback TKLVHostCallbacks::ForType(int type) {
    switch (type) {
        // The callbacks differ in signature, so each is cast to the common pointer type; the
        // driver has to cast it back to the signature belonging to that type number before
        // calling.
        case KLV_CB_SETTING: return reinterpret_cast<KLVCallback>(&Setting);
        case KLV_CB_ERROR: return reinterpret_cast<KLVCallback>(&Error);
        case KLV_CB_INFO: return reinterpret_cast<KLVCallback>(&Info);
        case KLV_CB_CASHIER: return reinterpret_cast<KLVCallback>(&Cashier);
        case KLV_CB_RATES: return reinterpret_cast<KLVCallback>(&Rates);
        case KLV_CB_LANGUAGE: return reinterpret_cast<KLVCallback>(&Language);
        case KLV_CB_HOST_TEXT: return reinterpret_cast<KLVCallback>(&HostText);
        default: return nullptr;
    }
}

int KLV_STDCALL TKLVHostCallbacks::Setting(int hostValue, int, const char* name, char* answer) {
    TKLVDriverHost* host = Find(hostValue);
    if (!host || !name || !answer) return 0;
    // Noted before the lookup, so names the host has no value for are listed too.
    host->FSettingRequests.emplace_back(name);
    const auto found = host->FSettings.find(name);
    if (found == host->FSettings.end()) return 0;
    // The host may fill all 300 characters; the driver terminates the buffer.
    const std::size_t n = std::min<std::size_t>(found->second.size(), KLV_SETTING_BUFFER - 1);
    std::memcpy(answer, found->second.data(), n);
    // A 5-character value gets its terminator at index 5; one that fills KLV_SETTING_BUFFER - 1
    // characters gets none.
    if (n < KLV_SETTING_BUFFER - 1) answer[n] = '\0';
    return 1;
}

int KLV_STDCALL TKLVHostCallbacks::Error(int hostValue, int context, const char* text) {
    TKLVDriverHost* host = Find(hostValue);
    // A null text is kept as an empty one, so the message still counts; with an unknown host value
    // it is dropped.
    if (host) host->FErrors.push_back({hostValue, context, text ? text : ""});
    return 0;
}

int KLV_STDCALL TKLVHostCallbacks::Info(int hostValue, int context, const char* text) {
    TKLVDriverHost* host = Find(hostValue);
    if (host) host->FInfos.push_back({hostValue, context, text ? text : ""});
    return 0;
}

int KLV_STDCALL TKLVHostCallbacks::Cashier(int hostValue, int, int* number, char* name, int* further) {
    TKLVDriverHost* host = Find(hostValue);
    if (!host) return 0;
    ++host->FCashierRequests;
    if (number) *number = host->FCashierNumber;
    if (further) *further = host->FCashierFurther;
    if (name) {
        // Unlike a setting, the name is always terminated here, at the cost of cutting it to
        // KLV_CASHIER_BUFFER - 1 characters.
        const std::size_t n = std::min<std::size_t>(host->FCashierName.size(), KLV_CASHIER_BUFFER - 1);
        std::memcpy(name, host->FCashierName.data(), n);
        name[n] = '\0';
    }
    return 1;
}

int KLV_STDCALL TKLVHostCallbacks::Rates(int hostValue, int, int* states, short* rates) {
    TKLVDriverHost* host = Find(hostValue);
    if (!host) return 0;
    ++host->FRateRequests;
    // Writes all KLV_RATE_COUNT entries, so the driver's arrays must hold that many; a null array
    // is skipped.
    if (states) std::copy(host->FRateStates.begin(), host->FRateStates.end(), states);
    if (rates) std::copy(host->FRates.begin(), host->FRates.end(), rates);
    return 1;
}

int KLV_STDCALL TKLVHostCallbacks::HostText(int hostValue, int, char* buffer, int kind) {
    TKLVDriverHost* host = Find(hostValue);
    if (!host || !buffer) return 0;
    host->FHostTextRequests.push_back(kind);
    const auto found = host->FHostTexts.find(kind);
    if (found == host->FHostTexts.end()) return 0;
    // Like a setting: up to 300 characters, the driver terminates the buffer.
    const std::size_t n = std::min<std::size_t>(found->second.size(), KLV_SETTING_BUFFER - 1);
    std::memcpy(buffer, found->second.data(), n);
    if (n < KLV_SETTING_BUFFER - 1) buffer[n] = '\0';
    return 1;
}

int KLV_STDCALL TKLVHostCallbacks::Language(char* buffer, int size, const char* section, const char* key) {
    TKLVDriverHost* host = nullptr;
    {
        std::lock_guard<std::mutex> guard(RegistryLock);
        host = LanguageHost;
    }
    if (!host || !section || !key) return -1;
    ++host->FLanguageRequests;
    const auto found = host->FLanguage.find({section, key});
    if (found == host->FLanguage.end()) return -1;
    const AnsiString& text = found->second;
    if (buffer && size > 0) {
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size));
        std::memcpy(buffer, text.data(), n);
        if (n < static_cast<std::size_t>(size)) buffer[n] = '\0';
    }
    // The full length is returned even when the text was cut: 6 characters into a size of 4 copy 4
    // without a terminator and return 6. A null buffer thus asks for the length alone, and an
    // empty text gives 0 where a missing one gives -1.
    return static_cast<int>(text.size());
}
