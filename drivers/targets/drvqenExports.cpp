// drvqen's export layer: the common interface with the smallest export set,
// over the test session. No current library object: nothing is translated.

#include <memory>

#include "drivers/devices/DF_TEST_SES.h"
#include "drivers/framework/DF_TEST_LIB.h"
#include "drivers/framework/KLVExportSet.h"
#include "drivers/targets/drvqen.h"
#include "interfaces/KLVDriverApi.h"

namespace {

using Ses = DF_TEST_SES;
using Lib = DF_TEST_LIB;

}  // namespace

extern "C" {

// Offers the host's C interface over the test session, so that a host can go through the same
// sequence as with a real printer: register a library, open a session, make calls on it, close it
// and release the library. Descriptive questions are answered from DrvQenIdentity, with null in
// place of the language tools. Each operation on a session passes through KLVRun or KLVOperation,
// which take the void handle, the session type and the choice of cancelling the receipt on
// failure. Several session methods order their arguments differently from the exports, so the
// lambdas rearrange them.
int KLV_STDCALL KLVDLLTypBiblioteki(void) { return KLV_LIBRARY_TYPE_FISCAL; }

// The two null pointers stand where a language section and the language tools would go, so the
// table's text is the answer: code 505 gives 80.
void KLV_STDCALL KLVDLLWlasciwosci(char* out, int code) {
    KLVQuietly([&] { KLVAnswerProperty(DrvQenIdentity.Properties, nullptr, nullptr, out, code); });
}

// The lambda delays construction until KLVRegisterLibrary runs it. The three unnamed arguments are
// not used.
void* KLV_STDCALL KLVDLLRejestrujBiblioteke(int hostValue, int, int, int) {
    return KLVRegisterLibrary<Lib>([&] { return new Lib(hostValue); });
}

void KLV_STDCALL KLVDLLRejestrujCallback(void* library, KLVCallback callback, int type) {
    KLVRegisterCallback<Lib>(library, callback, type);
}

void KLV_STDCALL KLVDLLZwolnijBiblioteke(void* library) { KLVReleaseLibrary<Lib>(library); }

int KLV_STDCALL KLVDLLParametr(int group, int index, char* name, char* description, char* defaultValue, char* minimum,
                               char* maximum, int* flag) {
    // A throw during the lookup gives the host 0, the same fallback as for the list texts.
    return KLVGuarded(0, [&] {
        return KLVAnswerParameter(DrvQenIdentity, nullptr, group, index, name, description, defaultValue, minimum,
                                  maximum, flag);
    });
}

// The identity's SameSetting compares only the length of the listed name and ignores case: portdf2
// matches PortDF, but Port does not, because it ends too early. The last listed index is 3, for
// COM4.
int KLV_STDCALL KLVDLLTekstListyParametru(const char* setting, int index, char* out) {
    return KLVGuarded(0, [&] { return KLVAnswerListText(DrvQenIdentity, nullptr, setting, index, out); });
}

// The host context is used twice: KLVOpenSession receives it, and the session keeps its own
// argument through the factory lambda.
void* KLV_STDCALL KLVDLLDFOtworzSesje(void* library, int hostContext) {
    return KLVOpenSession<Lib, TKLVOpen::OpenPort>(library, hostContext,
                                                   [&](Lib& lib) { return std::make_unique<Ses>(&lib, hostContext); });
}

void KLV_STDCALL KLVDLLDFZamknijSesje(void* session) { KLVCloseSession<Ses>(session); }

// Uses the test driver's own WartoscPozycjiTest, so its results need not equal those of a printer
// driver. A throw gives 0.
long double KLV_STDCALL KLVDLLDFWartoscTowaru(int, int, long double a, long double b) {
    return KLVGuarded<long double>(0, [&] { return WartoscPozycjiTest(a, b); });
}

// Forwards to the goods export, which already holds the guard. The two zeros fill arguments that
// it ignores.
long double KLV_STDCALL KLVDLLDFWartoscOpakowania(int, int, long double a, long double b) {
    return KLVDLLDFWartoscTowaru(0, 0, a, b);
}

// A failed begin does not trigger a cancellation, unlike the sale and closing calls that follow
// it.
int KLV_STDCALL KLVDLLDFRozpoczecieTransakcji(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.RozpoczecieTransakcji(); });
}

// systemNumber moves from last to first for the session. A failure while closing also cancels the
// receipt, because of TKLVAbort::Yes.
int KLV_STDCALL KLVDLLDFZakonczenieTransakcji(void* session, long double cash, long double card, long double cheque,
                                              long double voucher, int systemNumber) {
    return KLVRun<Ses>(session, TKLVAbort::Yes,
                       [&](Ses& s) { s.ZakonczenieTransakcji(systemNumber, cash, card, cheque, voucher); });
}

// The bool becomes 1 or 0 explicitly, as the host expects an int.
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

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyTowaru(void* session, const char* name, const char* unit, short vatRate,
                                                  long double quantity, long double price, long double discount) {
    return KLVRun<Ses>(session, TKLVAbort::Yes,
                       [&](Ses& s) { s.AnulowanieSprzedazyTowaru(name, unit, vatRate, quantity, price, discount); });
}

// The host's int flag is reduced to a bool by comparing with 0 and moves in front of the quantity.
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

// Uses TKLVAbort::No, so a failed cancellation does not start another one. The FP600 layer passes
// Yes for the same export.
int KLV_STDCALL KLVDLLDFAnulowanieBiezacegoParagonu(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.AnulowanieBiezacegoParagonu(); });
}

int KLV_STDCALL KLVDLLDFDrukujStanKasy(void* session, long double cash) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.DrukujStanKasy(cash); });
}

int KLV_STDCALL KLVDLLDFPodajStanKasy(void* session, KLVExtended* cash) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PodajStanKasy(cash); });
}

int KLV_STDCALL KLVDLLDFRaportDobowyFiskalny(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.RaportDobowyFiskalny(); });
}

int KLV_STDCALL KLVDLLDFRaportOkresowyFiskalny(void* session, const char* from, const char* to) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.RaportOkresowyFiskalny(from, to); });
}

// The four arrays are filled by the session, and no length travels with them, so the host must
// size them for everything it writes.
int KLV_STDCALL KLVDLLDFPodajStawkiISprzedaz(void* session, int* states, short* rates, KLVExtended* vatAmounts,
                                             KLVExtended* netAmounts) {
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.PodajStawkiISprzedaz(states, rates, vatAmounts, netAmounts); });
}

// The amount moves from first to third place. The three texts share one type, so a mix-up of
// cashier, payer and title would go unnoticed by the compiler.
int KLV_STDCALL KLVDLLDFPokwitowanieWplaty(void* session, long double amount, const char* cashier, const char* fromWhom,
                                           const char* title) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PokwitowanieWplaty(cashier, fromWhom, amount, title); });
}

int KLV_STDCALL KLVDLLDFPokwitowanieWyplaty(void* session, long double amount, const char* cashier, const char* toWhom,
                                            const char* title) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PokwitowanieWyplaty(cashier, toWhom, amount, title); });
}

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjera(void* session, long double income, long double outgoings,
                                                long double cash, long double cards, long double cheques,
                                                long double vouchers, long double cashIn, long double depositsTaken,
                                                long double cashOut, long double depositsReturned,
                                                long double cashState, int receipts, int cancelledReceipts,
                                                int stornoLines, long double countedCash) {
    // The session wants the two receipt counts first and stornoLines just before countedCash, so
    // the host's order is changed here. Numbers convert silently between int and long double: an
    // amount of 150.75 put in an int position would arrive as 150.
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        s.ZamkniecieZmianyKasjera(receipts, cancelledReceipts, income, outgoings, cash, cards, cheques, vouchers,
                                  cashIn, depositsTaken, cashOut, depositsReturned, cashState, stornoLines,
                                  countedCash);
    });
}

int KLV_STDCALL KLVDLLDFOtwarcieZmianyKasjera(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.OtwarcieZmianyKasjera(); });
}

// Both numbers come back through the pointers, while the return value is the outcome from KLVRun.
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

// Kept apart from KLVDLLDFPodajStawki although the arguments are identical, since each reaches its
// own session method.
int KLV_STDCALL KLVDLLDFSciagnijStawki(void* session, int* states, short* rates) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.SciagnijStawki(states, rates); });
}

}  // extern "C"
