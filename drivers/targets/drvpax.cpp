// drvpax: the FP600 printer over its binary protocol. The session has no
// virtual operations, so each export calls it directly; a failed receipt
// call has the session cancel the receipt on the printer. The begin is no
// such call (no receipt is open until the printer acknowledges it): it
// cancels on the printer by itself when it fails after its command went.

#include <memory>

#include "drivers/devices/Funfp600.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVExportSet.h"
#include "drivers/framework/TKLVDriverIdentity.h"
#include "interfaces/KLVDriverApi.h"
#include "library/foundation/EMException.h"

namespace {

using Ses = DF_FP600_SES;
using Lib = DF_FP600_LIB;
using Current = TKLVCurrentLibrary<Lib>;

// Turns the flat C interface that the host calls into calls on a DF_FP600_SES session, and answers
// questions about the driver from constant tables. The host registers a library, opens a session
// on it, passes that session handle to each printing call, then closes the session and releases
// the library. Handles travel as void pointers, so the Lib or Ses named in each template call must
// be the type that was created. Session calls run inside KLVRun or KLVOperation, whose TKLVAbort
// argument decides whether a failure also cancels the receipt. The current library supplies the
// language tools for the texts.
constexpr TKLVProperty Properties[] = {
    {1, {"Elzab FP600"}}, {2, {"DF_FP600"}}, {3, {"FP600A 3.8"}}, {501, {"0"}}, {502, {"0"}}, {503, {"0"}},
    {504, {"0"}},         {505, {"100"}},    {506, {"7"}},        {507, {"0"}}, {508, {"1"}}, {509, {"0"}},
};

// The default is the list text itself, not its index, so it has to match an entry of ListTexts for
// the same setting. The two null pointers mean that there is no minimum and no maximum.
constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki", "KLVDLLPastrncpyopis"}, "COM1", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
};

// Indexes start at 0 and port numbers at 1, so index 4 answers COM5. The name repeated in each row
// ties it to the PortDF parameter and must be changed together with it.
constexpr TKLVListText ListTexts[] = {
    {"PortDF", 0, {"COM1"}}, {"PortDF", 1, {"COM2"}}, {"PortDF", 2, {"COM3"}},
    {"PortDF", 3, {"COM4"}}, {"PortDF", 4, {"COM5"}}, {"PortDF", 5, {"COM6"}},
    {"PortDF", 6, {"COM7"}}, {"PortDF", 7, {"COM8"}}, {"PortDF", 8, {"COM9"}},
};

// The identity refers to the tables above, which have static storage and so outlive every call.
// Members of TKLVDriverIdentity that are not named here, such as DeviceProperties and SameSetting,
// keep their defaults.
const TKLVDriverIdentity Identity{
    .Section = "drvpax_DLLFP600",
    .Properties = Properties,
    .Parameters = Parameters,
    .ListTexts = ListTexts,
};

}  // namespace

extern "C" {

int KLV_STDCALL KLVDLLTypBiblioteki(void) { return KLV_LIBRARY_TYPE_FISCAL; }

// The function returns nothing, so the host can learn of a failure only from the buffer. The
// language tools are fetched inside the lambda, which keeps that step under KLVQuietly too.
void KLV_STDCALL KLVDLLWlasciwosci(char* out, int code) {
    KLVQuietly([&] { KLVAnswerProperty(Identity.Properties, Identity.Section, Current::LgTools(), out, code); });
}

// Only the host value reaches the library; the other three arguments exist to keep the agreed
// signature.
void* KLV_STDCALL KLVDLLRejestrujBiblioteke(int hostValue, int, int, int) {
    return KLVRegisterLibrary<Lib>([&] { return new Lib(hostValue); });
}

void KLV_STDCALL KLVDLLRejestrujCallback(void* library, KLVCallback callback, int type) {
    KLVRegisterCallback<Lib>(library, callback, type);
}

void KLV_STDCALL KLVDLLZwolnijBiblioteke(void* library) { KLVReleaseLibrary<Lib>(library); }

// The 0 given to KLVGuarded is the answer when the lookup throws. The output pointers go on in the
// order of the signature, and four neighbours share the type char*, so a swap would compile.
int KLV_STDCALL KLVDLLParametr(int group, int index, char* name, char* description, char* defaultValue, char* minimum,
                               char* maximum, int* flag) {
    return KLVGuarded(0, [&] {
        return KLVAnswerParameter(Identity, Current::LgTools(), group, index, name, description, defaultValue, minimum,
                                  maximum, flag);
    });
}

int KLV_STDCALL KLVDLLTekstListyParametru(const char* setting, int index, char* out) {
    return KLVGuarded(0, [&] { return KLVAnswerListText(Identity, Current::LgTools(), setting, index, out); });
}

// Language is a static member, so one call changes it for every library and session in this
// module, and the last call wins.
void KLV_STDCALL KLVDLLUstawJezykKomponentow(int language) { EMException::Language = language; }

// The factory hands over a unique_ptr, so the new session has an owner from the moment it is
// built. OpenPort selects the opening step that KLVOpenSession performs.
void* KLV_STDCALL KLVDLLDFOtworzSesje(void* library, int hostContext) {
    return KLVOpenSession<Lib, TKLVOpen::OpenPort>(library, hostContext,
                                                   [&](Lib& lib) { return std::make_unique<Ses>(&lib, hostContext); });
}

void KLV_STDCALL KLVDLLDFZamknijSesje(void* session) { KLVCloseSession<Ses>(session); }

// The template argument is spelled out because a bare 0 is an int, while the answer is a long
// double. The first two arguments are ignored.
long double KLV_STDCALL KLVDLLDFWartoscTowaru(int, int, long double a, long double b) {
    return KLVGuarded<long double>(0, [&] { return WartoscPozycji(a, b); });
}

// Packaging is valued by the same function as goods, so both amounts follow one rounding rule.
long double KLV_STDCALL KLVDLLDFWartoscOpakowania(int, int, long double a, long double b) {
    return KLVGuarded<long double>(0, [&] { return WartoscPozycji(a, b); });
}

int KLV_STDCALL KLVDLLDFRozpoczecieTransakcji(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.RozpoczecieTransakcji(); });
}

// The session takes the system number first, while the host passes it last. The four payment
// amounts keep their order, and since they share one type, the compiler would not notice a swap.
int KLV_STDCALL KLVDLLDFZakonczenieTransakcji(void* session, long double cash, long double card, long double cheque,
                                              long double voucher, int systemNumber) {
    return KLVRun<Ses>(session, TKLVAbort::Yes,
                       [&](Ses& s) { s.ZakonczenieTransakcji(systemNumber, cash, card, cheque, voucher); });
}

// This needs a value back from the session, so it uses KLVOperation with a lambda that returns 1
// or 0, where the KLVRun lambdas return nothing.
int KLV_STDCALL KLVDLLDFCzyTransakcjaOtwarta(void* session) {
    return KLVOperation<Ses>(session, TKLVAbort::No, [](Ses& s) { return s.CzyTransakcjaOtwarta() ? 1 : 0; });
}

int KLV_STDCALL KLVDLLDFDokonczenieDrukowania(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.DokonczenieDrukowania(); });
}

int KLV_STDCALL KLVDLLDFSprzedazTowaru(void* session, const char* name, const char* unit, short vatRate,
                                       long double quantity, long double price, long double discount) {
    return KLVRun<Ses>(session, TKLVAbort::Yes,
                       [&](Ses& s) { s.SprzedazTowaru(name, unit, vatRate, quantity, price, discount); });
}

// Takes the same arguments as KLVDLLDFSprzedazTowaru and differs only in the session method, so
// calling the wrong one would compile.
int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyTowaru(void* session, const char* name, const char* unit, short vatRate,
                                                  long double quantity, long double price, long double discount) {
    return KLVRun<Ses>(session, TKLVAbort::Yes,
                       [&](Ses& s) { s.AnulowanieSprzedazyTowaru(name, unit, vatRate, quantity, price, discount); });
}

// Any nonzero value of returned becomes true, and the flag moves ahead of quantity and price in
// the session call.
int KLV_STDCALL KLVDLLDFSprzedazOpakowania(void* session, const char* name, long double quantity, long double price,
                                           int returned) {
    return KLVRun<Ses>(session, TKLVAbort::Yes,
                       [&](Ses& s) { s.SprzedazOpakowania(name, returned != 0, quantity, price); });
}

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyOpakowania(void* session, const char* name, long double quantity,
                                                      long double price, int returned) {
    return KLVRun<Ses>(session, TKLVAbort::Yes,
                       [&](Ses& s) { s.AnulowanieSprzedazyOpakowania(name, returned != 0, quantity, price); });
}

int KLV_STDCALL KLVDLLDFAnulowanieBiezacegoParagonu(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::Yes, [](Ses& s) { s.AnulowanieBiezacegoParagonu(); });
}

int KLV_STDCALL KLVDLLDFDrukujStanKasy(void* session, long double cash) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.DrukujStanKasy(cash); });
}

// The session writes through the host's pointer, whose type is KLVExtended rather than long
// double; keep that type, as it is part of the interface.
int KLV_STDCALL KLVDLLDFPodajStanKasy(void* session, KLVExtended* cash) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PodajStanKasy(cash); });
}

int KLV_STDCALL KLVDLLDFRaportDobowyFiskalny(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.RaportDobowyFiskalny(); });
}

int KLV_STDCALL KLVDLLDFRaportOkresowyFiskalny(void* session, const char* from, const char* to) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.RaportOkresowyFiskalny(from, to); });
}

int KLV_STDCALL KLVDLLDFRaportOkresowyPodsumowanie(void* session, const char* from, const char* to) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.RaportOkresowyPodsumowanie(from, to); });
}

// No array length is passed, so the caller must provide room for as many entries as the session
// writes.
int KLV_STDCALL KLVDLLDFPodajStawkiISprzedaz(void* session, int* states, short* rates, KLVExtended* vatAmounts,
                                             KLVExtended* netAmounts) {
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.PodajStawkiISprzedaz(states, rates, vatAmounts, netAmounts); });
}

// The amount comes first from the host but goes between the second and third texts in the session
// call.
int KLV_STDCALL KLVDLLDFPokwitowanieWplaty(void* session, long double amount, const char* first, const char* second,
                                           const char* third) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PokwitowanieWplaty(first, second, amount, third); });
}

int KLV_STDCALL KLVDLLDFPokwitowanieWyplaty(void* session, long double amount, const char* first, const char* second,
                                            const char* third) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PokwitowanieWyplaty(first, second, amount, third); });
}

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjera(void* session, long double income, long double outgoings,
                                                long double cash, long double cards, long double cheques,
                                                long double vouchers, long double cashIn, long double depositsTaken,
                                                long double cashOut, long double depositsReturned,
                                                long double cashState, int receipts, int cancelledReceipts,
                                                int stornoLines, long double countedCash) {
    // The session here takes the figures in exactly the host's order. The test session orders them
    // differently, so this call cannot be copied between the two export layers.
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        s.ZamkniecieZmianyKasjera(income, outgoings, cash, cards, cheques, vouchers, cashIn, depositsTaken, cashOut,
                                  depositsReturned, cashState, receipts, cancelledReceipts, stornoLines, countedCash);
    });
}

int KLV_STDCALL KLVDLLDFOtwarcieZmianyKasjera(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.OtwarcieZmianyKasjera(); });
}

int KLV_STDCALL KLVDLLDFPodajNrBiezParagonuIRaportuDobowego(void* session, int* receiptNumber, int* dailyReportNumber) {
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.PodajNrBiezParagonuIRaportuDobowego(receiptNumber, dailyReportNumber); });
}

int KLV_STDCALL KLVDLLDFOtwarcieSzuflady(void* session, short drawer) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.OtwarcieSzuflady(drawer); });
}

int KLV_STDCALL KLVDLLDFPodajStawki(void* session, int* states, short* rates) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PodajStawki(states, rates); });
}

// Has the same signature as KLVDLLDFPodajStawki but calls a separate session method; the two are
// not interchangeable.
int KLV_STDCALL KLVDLLDFSciagnijStawki(void* session, int* states, short* rates) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.SciagnijStawki(states, rates); });
}

}  // extern "C"
