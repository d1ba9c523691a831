/*
 * Turns a host's flat C calls into calls on a library object and a printer session. The identity
 * tables and two factories of KLVElzabDriverEntry supply the driver-specific parts, so the
 * functions here hold no state of their own. A host registers a library, opens a session on it,
 * passes that session pointer to the operations and finally closes the session and releases the
 * library. Operations pass through Answer, or through ReceiptAnswer when they add to or end a
 * receipt, and these turn the session's result into 1 or 0. Questions about properties and
 * parameters need no session and take their texts through the current library's LgTools.
 */
#include "drivers/targets/elzab/KLVElzabDriver.h"

#include <memory>

#include "drivers/devices/Funomega.h"
#include "drivers/framework/KLVExportSet.h"
#include "interfaces/KLVDriverApi.h"
#include "library/foundation/EMException.h"

namespace {

using Ses = DF_OMEGA_SES;
using Lib = DF_OMEGA_LIB;
using Current = TKLVCurrentLibrary<Lib>;

// Reads the entry at each call instead of copying it into a static here. KLVElzabDriverEntry is
// defined in another translation unit, so a copy made during static initialisation could run
// before the entry is constructed.
const TKLVDriverIdentity& Identity() { return KLVElzabDriverEntry.Identity; }

// The operation's own answer.
template <class Operation>
int Answer(void* session, TKLVAbort abort, Operation&& operation) noexcept {
    // KLVOperation turns the untyped pointer into the Ses that the operation receives; the lambda
    // reduces whatever the operation returns to 1 or 0. As the function is noexcept, an exception
    // that got past KLVOperation would end the host process, not reach the host.
    return KLVOperation<Ses>(session, abort, [&](Ses& s) { return operation(s) ? 1 : 0; });
}

// A line, deposit or end of the receipt: refused without a call once the
// receipt is broken off, and breaking it off when it fails.
template <class Operation>
int ReceiptAnswer(void* session, Operation&& operation) noexcept {
    // Two layers: Answer finds the session, then ReceiptStep decides whether the operation runs at
    // all. The operation is captured by reference, so both layers have to call it before they
    // return; storing it for later would leave dangling references to the export's arguments.
    return Answer(session, TKLVAbort::Yes, [&](Ses& s) { return s.ReceiptStep([&] { return operation(s); }); });
}

}  // namespace

extern "C" {

// A constant, so a host can ask for it before it registers a library.
int KLV_STDCALL KLVDLLTypBiblioteki(void) { return KLV_LIBRARY_TYPE_FISCAL; }

// The interface carries no buffer length: out must have room for whichever property the code
// selects. The function returns void, so a failure has no return value to show it.
void KLV_STDCALL KLVDLLWlasciwosci(char* out, int code) {
    KLVQuietly([&] { KLVAnswerProperty(Identity().Properties, Identity().Section, Current::LgTools(), out, code); });
}

// Differs from KLVDLLWlasciwosci only in the table it reads, DeviceProperties; the section for
// translated texts is the same. The two leading numbers are ignored.
void KLV_STDCALL KLVDLLWlasciwosciUrzadzenia(int, int, char* out, int code) {
    KLVQuietly(
        [&] { KLVAnswerProperty(Identity().DeviceProperties, Identity().Section, Current::LgTools(), out, code); });
}

// Only the first number is used, and it goes to the driver's own factory. The pointer returned is
// the handle the host gives back when it registers callbacks, opens sessions and releases the
// library.
void* KLV_STDCALL KLVDLLRejestrujBiblioteke(int hostValue, int, int, int) {
    return KLVRegisterLibrary<Lib>([&] { return KLVElzabDriverEntry.NewLibrary(hostValue); });
}

void KLV_STDCALL KLVDLLRejestrujCallback(void* library, KLVCallback callback, int type) {
    KLVRegisterCallback<Lib>(library, callback, type);
}

// Sessions are built with the library's address and write their host context into it, so they have
// to be closed before the library is released.
void KLV_STDCALL KLVDLLZwolnijBiblioteke(void* library) { KLVReleaseLibrary<Lib>(library); }

// Answers from the identity tables alone, so a host can list the parameters before it opens a
// session. The texts go out through the caller's buffers, again without lengths.
int KLV_STDCALL KLVDLLParametr(int group, int index, char* name, char* description, char* defaultValue, char* minimum,
                               char* maximum, int* flag) {
    return KLVGuarded(0, [&] {
        return KLVAnswerParameter(Identity(), Current::LgTools(), group, index, name, description, defaultValue,
                                  minimum, maximum, flag);
    });
}

// The setting is chosen by its name and the entry of its list by index, unlike KLVDLLParametr,
// which takes group and index.
int KLV_STDCALL KLVDLLTekstListyParametru(const char* setting, int index, char* out) {
    return KLVGuarded(0, [&] { return KLVAnswerListText(Identity(), Current::LgTools(), setting, index, out); });
}

// Language is a static member, so one call changes it for all libraries and sessions that use this
// EMException, not just for one of them.
void KLV_STDCALL KLVDLLUstawJezykKomponentow(int language) { EMException::Language = language; }

void* KLV_STDCALL KLVDLLDFOtworzSesje(void* library, int hostContext) {
    return KLVOpenSession<Lib, TKLVOpen::AsMade>(library, hostContext, [&](Lib& lib) {
        // The raw pointer from the factory is owned from the first moment, so both early returns
        // below, and an exception, destroy the session.
        std::unique_ptr<Ses> session(KLVElzabDriverEntry.NewSession(&lib, hostContext));
        // Both failures are reported by the session; it is destroyed here
        // rather than left to a host that never gets it.
        if (!session->LoadDriverLibrary()) return std::unique_ptr<Ses>();
        // The call's own result is not read; portOpen, tested next, decides. The port comes after
        // LoadDriverLibrary because a session without its library is given up before it touches
        // the port.
        session->OtworzPort();
        if (!session->portOpen) return std::unique_ptr<Ses>();
        // Ownership moves to KLVOpenSession. From then on the host holds the session and ends it
        // with KLVDLLDFZamknijSesje.
        return session;
    });
}

// The pointer is finished after this call; the host must not pass it to another operation.
void KLV_STDCALL KLVDLLDFZamknijSesje(void* session) { KLVCloseSession<Ses>(session); }

// Needs no session: the calculation is a static function of the two values, and the leading
// numbers are ignored.
long double KLV_STDCALL KLVDLLDFWartoscTowaru(int, int, long double a, long double b) {
    return KLVGuarded<long double>(0, [&] { return Ses::WartoscPozycjiOmega(a, b); });
}

// Shares WartoscPozycjiOmega with goods, so a change to that calculation alters the value of both
// goods and packaging.
long double KLV_STDCALL KLVDLLDFWartoscOpakowania(int, int, long double a, long double b) {
    return KLVGuarded<long double>(0, [&] { return Ses::WartoscPozycjiOmega(a, b); });
}

// "NIP" is the one parameter name offered here, and its value goes to UstawNIP. The host gets no
// answer from this export.
void KLV_STDCALL KLVDLLDFUstawTxtParamTransakcji(void* session, const char* name, const char* value) {
    KLVNamedParameter<Ses>(session, name, "NIP", [&](Ses& s) { s.UstawNIP(value); });
}

// Uses Answer, not ReceiptAnswer: ReceiptStep refuses steps after a receipt broke off, and a new
// receipt must still be able to begin then.
int KLV_STDCALL KLVDLLDFRozpoczecieTransakcji(void* session) {
    return Answer(session, TKLVAbort::No, [](Ses& s) { return s.RozpoczecieTransakcji(); });
}

int KLV_STDCALL KLVDLLDFZakonczenieTransakcji(void* session, long double cash, long double card, long double cheque,
                                              long double voucher, int systemNumber) {
    return ReceiptAnswer(session,
                         [&](Ses& s) { return s.ZakonczenieTransakcji(cash, card, cheque, voucher, systemNumber); });
}

// The last three values are all long double, so a swapped pair would still compile. Keep them in
// the order value, amount, rate, here and in the forwarded call.
int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiEuro(void* session, long double cash, long double card, long double cheque,
                                                  long double voucher, int systemNumber, long double euroValue,
                                                  long double euroAmount, long double euroRate) {
    return ReceiptAnswer(session, [&](Ses& s) {
        return s.ZakonczenieTransakcjiEuro(cash, card, cheque, voucher, systemNumber, euroValue, euroAmount, euroRate);
    });
}

// Extends the Euro end by one more payment, as an amount and the name it is listed under.
int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiFullWypas(void* session, long double cash, long double card,
                                                       long double cheque, long double voucher, int systemNumber,
                                                       long double euroValue, long double euroAmount,
                                                       long double euroRate, long double further,
                                                       const char* furtherName) {
    return ReceiptAnswer(session, [&](Ses& s) {
        return s.ZakonczenieTransakcjiFullWypas(cash, card, cheque, voucher, systemNumber, euroValue, euroAmount,
                                                euroRate, further, furtherName);
    });
}

// A question, not a step of the receipt: it stays outside ReceiptStep, so an answer of 0 does not
// break the receipt off.
int KLV_STDCALL KLVDLLDFCzyTransakcjaOtwarta(void* session) {
    return Answer(session, TKLVAbort::No, [](Ses& s) { return s.CzyTransakcjaOtwarta(); });
}

int KLV_STDCALL KLVDLLDFDokonczenieDrukowania(void* session) {
    return Answer(session, TKLVAbort::No, [](Ses& s) { return s.DokonczenieDrukowania(); });
}

int KLV_STDCALL KLVDLLDFSprzedazTowaru(void* session, const char* name, const char* unit, short vatRate,
                                       long double quantity, long double price, long double discount) {
    return ReceiptAnswer(session,
                         [&](Ses& s) { return s.SprzedazTowaru(name, unit, vatRate, quantity, price, discount); });
}

// Takes the same six values as the sale, since the line is described again and not referred to by
// number. It is a receipt step too, so a failed storno breaks the receipt off.
int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyTowaru(void* session, const char* name, const char* unit, short vatRate,
                                                  long double quantity, long double price, long double discount) {
    return ReceiptAnswer(
        session, [&](Ses& s) { return s.AnulowanieSprzedazyTowaru(name, unit, vatRate, quantity, price, discount); });
}

// Any non-zero returned means packaging handed back by the customer; the session gets it as a
// bool.
int KLV_STDCALL KLVDLLDFSprzedazOpakowania(void* session, const char* name, long double quantity, long double price,
                                           int returned) {
    return ReceiptAnswer(session, [&](Ses& s) { return s.SprzedazOpakowania(name, quantity, price, returned != 0); });
}

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyOpakowania(void* session, const char* name, long double quantity,
                                                      long double price, int returned) {
    return ReceiptAnswer(session,
                         [&](Ses& s) { return s.AnulowanieSprzedazyOpakowania(name, quantity, price, returned != 0); });
}

// Must stay outside ReceiptAnswer: once a receipt has broken off, ReceiptStep would refuse the
// very call that cancels it.
int KLV_STDCALL KLVDLLDFAnulowanieBiezacegoParagonu(void* session) {
    return Answer(session, TKLVAbort::No, [](Ses& s) { return s.AnulowanieBiezacegoParagonu(); });
}

int KLV_STDCALL KLVDLLDFDrukujStanKasy(void* session, long double cash) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) { return s.DrukujStanKasy(cash); });
}

// The result is written through KLVExtended, the interface's own type for amounts in memory, while
// amounts passed by value are plain long double.
int KLV_STDCALL KLVDLLDFPodajStanKasy(void* session, KLVExtended* cash) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) { return s.PodajStanKasy(cash); });
}

int KLV_STDCALL KLVDLLDFRaportDobowyFiskalny(void* session) {
    return Answer(session, TKLVAbort::No, [](Ses& s) { return s.RaportDobowyFiskalny(); });
}

int KLV_STDCALL KLVDLLDFRaportOkresowyFiskalny(void* session, const char* from, const char* to) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) { return s.RaportOkresowyFiskalny(from, to); });
}

int KLV_STDCALL KLVDLLDFRaportOkresowyPodsumowanie(void* session, const char* from, const char* to) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) { return s.RaportOkresowyPodsumowanie(from, to); });
}

// Four parallel arrays supplied by the host: one index describes the same rate in each of them. No
// length is passed, so the host has to provide the full size.
int KLV_STDCALL KLVDLLDFPodajStawkiISprzedaz(void* session, int* states, short* rates, KLVExtended* netAmounts,
                                             KLVExtended* taxAmounts) {
    return Answer(session, TKLVAbort::No,
                  [&](Ses& s) { return s.PodajStawkiISprzedaz(states, rates, netAmounts, taxAmounts); });
}

int KLV_STDCALL KLVDLLDFPokwitowanieWplaty(void* session, long double amount, const char* first, const char* second,
                                           const char* third) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) { return s.PokwitowanieWplaty(amount, first, second, third); });
}

int KLV_STDCALL KLVDLLDFPokwitowanieWyplaty(void* session, long double amount, const char* first, const char* second,
                                            const char* third) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) { return s.PokwitowanieWyplaty(amount, first, second, third); });
}

// Eleven amounts, then three counts, then countedCash. The neighbouring amounts have one type, so
// their order is the only thing that tells them apart; check it against the session's method when
// changing either.
int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjera(void* session, long double income, long double outgoings,
                                                long double cash, long double cards, long double cheques,
                                                long double vouchers, long double cashIn, long double depositsTaken,
                                                long double cashOut, long double depositsReturned,
                                                long double cashState, int receipts, int cancelledReceipts,
                                                int stornoLines, long double countedCash) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) {
        return s.ZamkniecieZmianyKasjera(income, outgoings, cash, cards, cheques, vouchers, cashIn, depositsTaken,
                                         cashOut, depositsReturned, cashState, receipts, cancelledReceipts, stornoLines,
                                         countedCash);
    });
}

// The plain close's values in the same order, followed by the Euro value, amount and rate.
int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraEuro(void* session, long double income, long double outgoings,
                                                    long double cash, long double cards, long double cheques,
                                                    long double vouchers, long double cashIn, long double depositsTaken,
                                                    long double cashOut, long double depositsReturned,
                                                    long double cashState, int receipts, int cancelledReceipts,
                                                    int stornoLines, long double countedCash, long double euroValue,
                                                    long double euroAmount, long double euroRate) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) {
        return s.ZamkniecieZmianyKasjeraEuro(income, outgoings, cash, cards, cheques, vouchers, cashIn, depositsTaken,
                                             cashOut, depositsReturned, cashState, receipts, cancelledReceipts,
                                             stornoLines, countedCash, euroValue, euroAmount, euroRate);
    });
}

// Adds the further payment and its name after the Euro values, as the matching receipt end does.
int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraFullWypas(
    void* session, long double income, long double outgoings, long double cash, long double cards, long double cheques,
    long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int receipts, int cancelledReceipts, int stornoLines,
    long double countedCash, long double euroValue, long double euroAmount, long double euroRate, long double further,
    const char* furtherName) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) {
        return s.ZamkniecieZmianyKasjeraFullWypas(income, outgoings, cash, cards, cheques, vouchers, cashIn,
                                                  depositsTaken, cashOut, depositsReturned, cashState, receipts,
                                                  cancelledReceipts, stornoLines, countedCash, euroValue, euroAmount,
                                                  euroRate, further, furtherName);
    });
}

int KLV_STDCALL KLVDLLDFOtwarcieZmianyKasjera(void* session) {
    return Answer(session, TKLVAbort::No, [](Ses& s) { return s.OtwarcieZmianyKasjera(); });
}

// One call fills both numbers, so the host gets them from the same answer.
int KLV_STDCALL KLVDLLDFPodajNrBiezParagonuIRaportuDobowego(void* session, int* receiptNumber, int* dailyReportNumber) {
    return Answer(session, TKLVAbort::No,
                  [&](Ses& s) { return s.PodajNrBiezParagonuIRaportuDobowego(receiptNumber, dailyReportNumber); });
}

int KLV_STDCALL KLVDLLDFOtwarcieSzuflady(void* session, short drawer) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) { return s.OtwarcieSzuflady(drawer); });
}

int KLV_STDCALL KLVDLLDFPodajStawki(void* session, int* states, short* rates) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) { return s.PodajStawki(states, rates); });
}

// Same signature as KLVDLLDFPodajStawki but a different session method, so the two must not be
// merged.
int KLV_STDCALL KLVDLLDFSciagnijStawki(void* session, int* states, short* rates) {
    return Answer(session, TKLVAbort::No, [&](Ses& s) { return s.SciagnijStawki(states, rates); });
}

}  // extern "C"
