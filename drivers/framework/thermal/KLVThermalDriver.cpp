// The thermal family's exports over the entry's library object and session.

#include "drivers/framework/thermal/KLVThermalDriver.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVExportSet.h"
#include "interfaces/KLVDriverApi.h"
#include "library/foundation/EMException.h"

namespace {

using Ses = DF_THERMAL_SES;
using Lib = DF_THERMAL_LIB;
using Current = TKLVCurrentLibrary<Lib>;

const TKLVDriverIdentity& Identity() { return KLVThermalDriverEntry.Identity; }

// The library objects this plug-in made and has not released.
std::set<Lib*>& LiveLibraries() {
    // Built on first use, so it is ready whenever the host makes its first call, whatever the
    // order in which other static objects are set up.
    static std::set<Lib*> live;
    return live;
}

// The live library whose address ends in the 32 bits the host passed; null
// when none does, or when two do.
Lib* LiveLibraryNamed(int handle) {
    Lib* found = nullptr;
    for (Lib* lib : LiveLibraries()) {
        // Both sides are cut to 32 unsigned bits, so a handle that the host passes as a negative
        // int still matches. An object at 0x7FF612345678, for example, is found by 0x12345678.
        if (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lib)) != static_cast<uint32_t>(handle)) continue;
        // A second match makes the handle ambiguous. Null is returned, since picking either one
        // could store the context in the wrong library.
        if (found) return nullptr;
        found = lib;
    }
    return found;
}

TKLVAbort ReceiptAbort() { return KLVThermalDriverEntry.ReceiptAbort; }

// A receipt operation (a line, a deposit, an end). Once an operation of the
// receipt failed and the receipt was cancelled, every later one fails with
// the session's error before it sends anything (and the export cancels
// again, for a printer that refused the first cancel), until a new receipt
// is begun: a line the printer never took must not be followed by an end
// that succeeds.
template <class Work>
int ReceiptOperation(void* session, Work&& work) {
    // The check runs inside the guarded work, so its error takes the same path as an error of the
    // operation itself, including the cancel that ReceiptAbort asks for. Placed before KLVRun, it
    // would miss both.
    return KLVRun<Ses>(session, ReceiptAbort(), [&](Ses& s) {
        s.SprawdzNiePrzerwany();
        work(s);
    });
}

}  // namespace

// The default of the entry's SetNip pointer. It is a free function because the entry table holds
// plain function pointers, which cannot point at a member of the session.
void KLVThermalSetNip(DF_THERMAL_SES& session, const char* text) { session.SetNip(text); }

extern "C" {

int KLV_STDCALL KLVDLLTypBiblioteki(void) { return KLV_LIBRARY_TYPE_FISCAL; }

void KLV_STDCALL KLVDLLWlasciwosci(char* out, int code) {
    // The host passes no library here, so the language object comes from the current library.
    KLVQuietly([&] { KLVAnswerProperty(Identity().Properties, Identity().Section, Current::LgTools(), out, code); });
}

void KLV_STDCALL KLVDLLWlasciwosciUrzadzenia(int library, int hostContext, char* out, int code) {
    // Two separate guarded steps: the return below leaves only the first one, so the property is
    // still answered when the entry has no use for the context. Merged into one, a driver without
    // the hook would answer nothing.
    KLVQuietly([&] {
        if (!KLVThermalDriverEntry.DeviceContextHook) return;
        if (Lib* lib = LiveLibraryNamed(library)) lib->KontekstHosta = hostContext;
    });
    KLVQuietly(
        [&] { KLVAnswerProperty(Identity().DeviceProperties, Identity().Section, Current::LgTools(), out, code); });
}

void* KLV_STDCALL KLVDLLRejestrujBiblioteke(int hostValue, int, int, int) {
    void* library = KLVRegisterLibrary<Lib>([&] { return KLVThermalDriverEntry.NewLibrary(hostValue); });
    // Only a library that was really made is recorded. The handle lookup reads this set, so an
    // object missing from it cannot receive a context through KLVDLLWlasciwosciUrzadzenia.
    if (library) KLVQuietly([&] { LiveLibraries().insert(static_cast<Lib*>(library)); });
    return library;
}

void KLV_STDCALL KLVDLLRejestrujCallback(void* library, KLVCallback callback, int type) {
    KLVRegisterCallback<Lib>(library, callback, type);
}

void KLV_STDCALL KLVDLLZwolnijBiblioteke(void* library) {
    // Taken out of the set before it is released, so the lookup can no longer hand out a pointer
    // to a dead object. Erasing compares only the pointer's value, and a pointer not in the set
    // changes nothing.
    LiveLibraries().erase(static_cast<Lib*>(library));
    KLVReleaseLibrary<Lib>(library);
}

int KLV_STDCALL KLVDLLParametr(int group, int index, char* name, char* description, char* defaultValue, char* minimum,
                               char* maximum, int* flag) {
    // The 0 given to KLVGuarded is also the answer for a row that does not exist.
    return KLVGuarded(0, [&] {
        const int kind = KLVAnswerParameter(Identity(), Current::LgTools(), group, index, name, description,
                                            defaultValue, minimum, maximum, flag);
        // Runs after the tables, because it overwrites the default they have just written. The
        // hook gets only the index and not the group, so a kind other than 0 is what tells it that
        // the index belongs to a real parameter: group 500 with index 0 answers 0 and never
        // reaches it.
        if (kind != 0 && KLVThermalDriverEntry.ParameterDefault)
            KLVThermalDriverEntry.ParameterDefault(index, defaultValue);
        return kind;
    });
}

int KLV_STDCALL KLVDLLTekstListyParametru(const char* setting, int index, char* out) {
    return KLVGuarded(0, [&] {
        // An answer of 0 or more from the hook is final, so a 0 also ends the lookup. Only -1, or
        // an entry without the hook, goes on to the tables.
        const int answer = KLVThermalDriverEntry.ListText ? KLVThermalDriverEntry.ListText(setting, index, out) : -1;
        return answer >= 0 ? answer : KLVAnswerListText(Identity(), Current::LgTools(), setting, index, out);
    });
}

// The language is a static member, so one call sets it for the whole module and not for one
// library or session.
void KLV_STDCALL KLVDLLUstawJezykKomponentow(int language) { EMException::Language = language; }

void* KLV_STDCALL KLVDLLDFOtworzSesje(void* library, int hostContext) {
    // The raw pointer from the entry goes straight into a unique_ptr, so the session has an owner
    // while it is being opened and is not leaked if that step throws.
    auto make = [&](Lib& lib) { return std::unique_ptr<Ses>(KLVThermalDriverEntry.NewSession(&lib, hostContext)); };
    // The way of opening is a template argument, fixed when compiling, while OpensPort is a value
    // of the entry. Hence one call for each case.
    if (!KLVThermalDriverEntry.OpensPort) return KLVOpenSession<Lib, TKLVOpen::AsMade>(library, hostContext, make);
    return KLVOpenSession<Lib, TKLVOpen::OpenPort>(library, hostContext, make);
}

void KLV_STDCALL KLVDLLDFZamknijSesje(void* session) { KLVCloseSession<Ses>(session); }

void KLV_STDCALL KLVDLLDFUstawDodParamTransakcji(void* session, const char* name, long double value, int flag) {
    // With the hook set, every name goes to it, "SumaRabatow" included, and the code below is not
    // reached. The hook gets the flag as the host's number; the default path reduces it to true
    // for anything but 0.
    if (const auto set = KLVThermalDriverEntry.SetNumberParameter)
        return KLVQuietOperation<Ses>(session, [&](Ses& s) { set(s, name, value, flag); });
    KLVNamedParameter<Ses>(session, name, "SumaRabatow", [&](Ses& s) { s.SetSumaRabatow(value, flag != 0); });
}

void KLV_STDCALL KLVDLLDFUstawTxtParamTransakcji(void* session, const char* name, const char* value) {
    if (const auto set = KLVThermalDriverEntry.SetTextParameter)
        return KLVQuietOperation<Ses>(session, [&](Ses& s) { set(s, name, value); });
    // Goes through the entry's pointer and not directly to KLVThermalSetNip, so a family with its
    // own field for the number gets it there.
    KLVNamedParameter<Ses>(session, name, "NIP", [&](Ses& s) { KLVThermalDriverEntry.SetNip(s, value); });
}

// Pure arithmetic on the two amounts: it needs no session, and the first two arguments are
// ignored.
long double KLV_STDCALL KLVDLLDFWartoscTowaru(int, int, long double a, long double b) {
    return KLVGuarded<long double>(0, [&] { return WartoscPozycji(a, b); });
}

long double KLV_STDCALL KLVDLLDFWartoscOpakowania(int, int, long double a, long double b) {
    // A package is valued exactly like goods. The zeros fill the two ignored arguments.
    return KLVDLLDFWartoscTowaru(0, 0, a, b);
}

int KLV_STDCALL KLVDLLDFRozpoczecieTransakcji(void* session) {
    // Does not use ReceiptOperation: its check would refuse the very call that ends the failed
    // state of the previous receipt. A failure here cancels nothing.
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.RozpoczecieTransakcji(); });
}

int KLV_STDCALL KLVDLLDFZakonczenieTransakcji(void* session, long double cash, long double card, long double cheque,
                                              long double voucher, int systemNumber) {
    return ReceiptOperation(session,
                            [&](Ses& s) { s.ZakonczenieTransakcji(systemNumber, cash, card, cheque, voucher); });
}

int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiEuro(void* session, long double cash, long double card, long double cheque,
                                                  long double voucher, int systemNumber, long double euroValue,
                                                  long double euroAmount, long double euroRate) {
    return ReceiptOperation(session, [&](Ses& s) {
        s.ZakonczenieTransakcjiEuro(systemNumber, cash, card, cheque, voucher, euroValue, euroAmount, euroRate);
    });
}

int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiFullWypas(void* session, long double cash, long double card,
                                                       long double cheque, long double voucher, int systemNumber,
                                                       long double euroValue, long double euroAmount,
                                                       long double euroRate, long double further,
                                                       const char* furtherName) {
    return ReceiptOperation(session, [&](Ses& s) {
        // furtherName, last in the export, moves to second place, while the amount it belongs to
        // stays at the end.
        s.ZakonczenieTransakcjiFullWypas(systemNumber, furtherName, cash, card, cheque, voucher, euroValue, euroAmount,
                                         euroRate, further);
    });
}

int KLV_STDCALL KLVDLLDFCzyTransakcjaOtwarta(void* session) {
    // Uses KLVOperation, not KLVRun, because the work returns a value for the host: 1 for an open
    // receipt, 0 for none.
    return KLVOperation<Ses>(session, TKLVAbort::No, [](Ses& s) { return s.CzyTransakcjaOtwarta() ? 1 : 0; });
}

int KLV_STDCALL KLVDLLDFDokonczenieDrukowania(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.DokonczenieDrukowania(); });
}

int KLV_STDCALL KLVDLLDFSprzedazTowaru(void* session, const char* name, const char* unit, short vatRate,
                                       long double quantity, long double price, long double discount) {
    return ReceiptOperation(session, [&](Ses& s) { s.SprzedazTowaru(name, unit, vatRate, quantity, price, discount); });
}

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyTowaru(void* session, const char* name, const char* unit, short vatRate,
                                                  long double quantity, long double price, long double discount) {
    // Taking a line back is a receipt operation too: after a failed line it is refused like a
    // sale, until a new receipt is begun.
    return ReceiptOperation(
        session, [&](Ses& s) { s.AnulowanieSprzedazyTowaru(name, unit, vatRate, quantity, price, discount); });
}

int KLV_STDCALL KLVDLLDFSprzedazOpakowania(void* session, const char* name, long double quantity, long double price,
                                           int returned) {
    // The session wants the returned mark before quantity and price, the export has it last. Any
    // number other than 0 counts as returned.
    return ReceiptOperation(session, [&](Ses& s) { s.SprzedazOpakowania(name, returned != 0, quantity, price); });
}

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyOpakowania(void* session, const char* name, long double quantity,
                                                      long double price, int returned) {
    return ReceiptOperation(session,
                            [&](Ses& s) { s.AnulowanieSprzedazyOpakowania(name, returned != 0, quantity, price); });
}

int KLV_STDCALL KLVDLLDFAnulowanieBiezacegoParagonu(void* session) {
    // Cancelling has to work after a failed operation, so the check in ReceiptOperation is left
    // out. TKLVAbort::No keeps a failing cancel from starting another one.
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.AnulowanieBiezacegoParagonu(); });
}

int KLV_STDCALL KLVDLLDFDrukujStanKasy(void* session, long double cash) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.DrukujStanKasy(cash); });
}

int KLV_STDCALL KLVDLLDFPodajStanKasy(void* session, KLVExtended* cash) {
    // Here cash is an output: the session writes through the host's pointer, while
    // KLVDLLDFDrukujStanKasy takes the amount by value.
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PodajStanKasy(cash); });
}

int KLV_STDCALL KLVDLLDFRaportDobowyFiskalny(void* session) {
    // Reports are not part of a receipt, so a failing one must not cancel a receipt, whatever the
    // entry's ReceiptAbort says.
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.RaportDobowyFiskalny(); });
}

int KLV_STDCALL KLVDLLDFRaportOkresowyFiskalny(void* session, const char* from, const char* to) {
    // Both ends of the period go on as the host's text; this layer neither parses them nor checks
    // their order.
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.RaportOkresowyFiskalny(from, to); });
}

int KLV_STDCALL KLVDLLDFRaportOkresowyPodsumowanie(void* session, const char* from, const char* to) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.RaportOkresowyPodsumowanie(from, to); });
}

int KLV_STDCALL KLVDLLDFPodajStawkiISprzedaz(void* session, int* states, short* rates, KLVExtended* vatAmounts,
                                             KLVExtended* netAmounts) {
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.PodajStawkiISprzedaz(states, rates, vatAmounts, netAmounts); });
}

int KLV_STDCALL KLVDLLDFPokwitowanieWplaty(void* session, long double amount, const char* cashier, const char* fromWhom,
                                           const char* title) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PokwitowanieWplaty(amount, cashier, fromWhom, title); });
}

int KLV_STDCALL KLVDLLDFPokwitowanieWyplaty(void* session, long double amount, const char* cashier, const char* toWhom,
                                            const char* title) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PokwitowanieWyplaty(amount, cashier, toWhom, title); });
}

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjera(void* session, long double income, long double outgoings,
                                                long double cash, long double cards, long double cheques,
                                                long double vouchers, long double cashIn, long double depositsTaken,
                                                long double cashOut, long double depositsReturned,
                                                long double cashState, int receipts, int cancelledReceipts,
                                                int stornoLines, long double countedCash) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        // The two receipt counts come first for the session, though the host sends them after the
        // amounts. stornoLines follows cashState, and countedCash closes the list.
        s.ZamkniecieZmianyKasjera(receipts, cancelledReceipts, income, outgoings, cash, cards, cheques, vouchers,
                                  cashIn, depositsTaken, cashOut, depositsReturned, cashState, stornoLines,
                                  countedCash);
    });
}

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraEuro(void* session, long double income, long double outgoings,
                                                    long double cash, long double cards, long double cheques,
                                                    long double vouchers, long double cashIn, long double depositsTaken,
                                                    long double cashOut, long double depositsReturned,
                                                    long double cashState, int receipts, int cancelledReceipts,
                                                    int stornoLines, long double countedCash, long double euroValue,
                                                    long double euroAmount, long double euroRate) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        // The same order as in the plain shift close, with the three euro figures added after
        // countedCash.
        s.ZamkniecieZmianyKasjeraEuro(receipts, cancelledReceipts, income, outgoings, cash, cards, cheques, vouchers,
                                      cashIn, depositsTaken, cashOut, depositsReturned, cashState, stornoLines,
                                      countedCash, euroValue, euroAmount, euroRate);
    });
}

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraFullWypas(
    void* session, long double income, long double outgoings, long double cash, long double cards, long double cheques,
    long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int receipts, int cancelledReceipts, int stornoLines,
    long double countedCash, long double euroValue, long double euroAmount, long double euroRate, long double further,
    const char* furtherName) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        // Unlike in the receipt's FullWypas export, furtherName stays last here, right after its
        // amount. The two session methods differ in this, so one call cannot serve as a pattern
        // for the other.
        s.ZamkniecieZmianyKasjeraFullWypas(receipts, cancelledReceipts, income, outgoings, cash, cards, cheques,
                                           vouchers, cashIn, depositsTaken, cashOut, depositsReturned, cashState,
                                           stornoLines, countedCash, euroValue, euroAmount, euroRate, further,
                                           furtherName);
    });
}

int KLV_STDCALL KLVDLLDFOtwarcieZmianyKasjera(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.OtwarcieZmianyKasjera(); });
}

int KLV_STDCALL KLVDLLDFPodajNrBiezParagonuIRaportuDobowego(void* session, int* receiptNumber, int* dailyReportNumber) {
    // Two int pointers side by side: the receipt number comes first, then the daily report number,
    // in the export and in the session alike.
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.PodajNrBiezParagonuIRaportuDobowego(receiptNumber, dailyReportNumber); });
}

int KLV_STDCALL KLVDLLDFOtwarcieSzuflady(void* session, short drawer) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.OtwarcieSzuflady(drawer); });
}

int KLV_STDCALL KLVDLLDFPodajStawki(void* session, int* states, short* rates) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PodajStawki(states, rates); });
}

int KLV_STDCALL KLVDLLDFSciagnijStawki(void* session, int* states, short* rates) {
    // Same arguments as KLVDLLDFPodajStawki but a session operation of its own, so a family can
    // replace one without touching the other.
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.SciagnijStawki(states, rates); });
}

}  // extern "C"
