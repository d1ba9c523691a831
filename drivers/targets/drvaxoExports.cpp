// drvaxo's export layer: the whole common interface and the packaging-return
// beginning, each export one operation of the Posnet session. A failing
// receipt export cancels the receipt quietly before it reports.

#include <array>
#include <memory>

#include "drivers/framework/KLVExportSet.h"
#include "drivers/posnet/DF_POSNET_LIB.h"
#include "drivers/posnet/DF_POSNET_SES.h"
#include "drivers/targets/drvaxo.h"
#include "interfaces/KLVDriverApi.h"
#include "interfaces/KLVExtended.h"
#include "interfaces/KLVPosnetApi.h"
#include "library/foundation/EMException.h"
#include "library/foundation/TdtTools.h"

namespace {

using Ses = DF_POSNET_SES;
using Lib = DF_POSNET_LIB;
using Current = TKLVCurrentLibrary<Lib>;

// Turns the host's C calls into operations of one Posnet session. The host registers a library,
// adds its callbacks, opens a session from it and passes that session to the receipt, report and
// cash exports. Those wrap the session call in a lambda for the framework, with TKLVAbort::Yes
// where a failure must cancel the receipt: on its lines and its ending. Variants of one operation
// share a helper and differ in the arguments they fill in. The session's methods often take
// arguments in another order than the host, and with so many of one type the compiler will not
// notice a swap.
AnsiString Text(const char* text) { return text ? text : ""; }

// A null text is read like an empty one.
TDateTime ReportDate(const char* text) {
    return TdtTools::FromString(Text(text), TdtTools::fmtDateTimeCompressed).Value();
}

// Both dates are read inside the lambda and before the report is asked for, so an exception from a
// bad text arises under KLVRun, with no report begun.
int PeriodicReport(void* session, bool summary, const char* from, const char* to) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        const TDateTime first = ReportDate(from);
        const TDateTime last = ReportDate(to);
        s.RaportOkresowyFiskalny(summary, first, last);
    });
}

// All three ways of ending a receipt come through here. The payments stand in the session's order,
// voucher, cheque, card, cash, which is the reverse of the host's.
int ReceiptEnd(void* session, int number, const char* name, long double named, long double rate,
               long double currencyAmount, long double currencyValue, long double voucher, long double cheque,
               long double card, long double cash) {
    return KLVRun<Ses>(session, TKLVAbort::Yes, [&](Ses& s) {
        s.ZakonczenieTransakcji(number, Text(name), named, rate, currencyAmount, currencyValue, voucher, cheque, card,
                                cash);
    });
}

// The eleven amounts keep the host's order, from income at 0 to the cash state at 10. An
// initializer with one value too few would still compile and leave a zero at the end, so count
// them when changing a caller.
int ShiftClose(void* session, const std::array<long double, 11>& amounts, int receipts, int cancelled, int stornos,
               long double counted, long double further, const char* furtherName) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        s.ZamkniecieZmianyKasjera(receipts, cancelled, amounts, stornos, counted, further, Text(furtherName));
    });
}

}  // namespace

extern "C" {

int KLV_STDCALL KLVDLLTypBiblioteki(void) { return KLV_LIBRARY_TYPE_FISCAL; }

void KLV_STDCALL KLVDLLWlasciwosci(char* out, int code) {
    // The export returns nothing, so a failure has no way to the host. The translator is fetched
    // inside the lambda to be covered as well.
    KLVQuietly(
        [&] { KLVAnswerProperty(DrvAxoIdentity.Properties, DrvAxoIdentity.Section, Current::LgTools(), out, code); });
}

void KLV_STDCALL KLVDLLWlasciwosciUrzadzenia(int, int, char* out, int code) {
    KLVQuietly([&] { KLVAnswerProperty(DrvAxoIdentity.DeviceProperties, nullptr, nullptr, out, code); });
}

// Only the host value is used. The library is made inside the lambda, so its constructor runs
// under KLVRegisterLibrary, and it lives until the host gives it back to KLVDLLZwolnijBiblioteke.
void* KLV_STDCALL KLVDLLRejestrujBiblioteke(int hostValue, int, int, int) {
    return KLVRegisterLibrary<Lib>([&] { return new Lib(hostValue); });
}

void KLV_STDCALL KLVDLLRejestrujCallback(void* library, KLVCallback callback, int type) {
    KLVRegisterCallback<Lib>(library, callback, type);
}

// Each session was given a pointer to its library when it was made, so the host should close its
// sessions before this call.
void KLV_STDCALL KLVDLLZwolnijBiblioteke(void* library) { KLVReleaseLibrary<Lib>(library); }

int KLV_STDCALL KLVDLLParametr(int group, int index, char* name, char* description, char* defaultValue, char*, char*,
                               int* flag) {
    // The 0 given to KLVGuarded is also the answer for an unknown index, so to the host a failure
    // looks like the end of the list. The two unnamed buffers are left unwritten.
    return KLVGuarded(
        0, [&] { return DrvAxoParametr(Current::LgTools(), group, index, name, description, defaultValue, flag); });
}

int KLV_STDCALL KLVDLLTekstListyParametru(const char* setting, int index, char* out) {
    return KLVGuarded(0, [&] { return DrvAxoTekstListyParametru(Current::LgTools(), setting, index, out); });
}

// The language belongs to the exception class, not to a library or session, so a change here
// applies to whatever else reads it.
void KLV_STDCALL KLVDLLUstawJezykKomponentow(int language) { EMException::Language = language; }

// The Posnet session talks to its printer from its constructor on: there is
// no port to open afterwards.
void* KLV_STDCALL KLVDLLDFOtworzSesje(void* library, int hostContext) {
    // The constructor runs inside the lambda, so a printer that does not answer is a failure to
    // open. The host gets a plain pointer and must return it through KLVDLLDFZamknijSesje.
    return KLVOpenSession<Lib, TKLVOpen::AsMade>(library, hostContext,
                                                 [&](Lib& lib) { return std::make_unique<Ses>(&lib, hostContext); });
}

void KLV_STDCALL KLVDLLDFZamknijSesje(void* session) { KLVCloseSession<Ses>(session); }

int KLV_STDCALL KLVDLLDFRozpoczecieTransakcji(void* session) {
    // With TKLVAbort::No a refused beginning does not cancel a receipt that is already open.
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.RozpoczecieTransakcji(false); });
}

int KLV_STDCALL KLVDLLDFRozpoczecieTransakcjiOpak(void* session) {
    // Only the flag differs from an ordinary beginning. The ending and the cancelling exports are
    // the same for both kinds of receipt.
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.RozpoczecieTransakcji(true); });
}

int KLV_STDCALL KLVDLLDFZakonczenieTransakcji(void* session, long double cash, long double card, long double cheque,
                                              long double voucher, int systemNumber) {
    // No named payment and no currency, hence the empty text and four zeros. Cash 500 with system
    // number 1 becomes ReceiptEnd(session, 1, "", 0, 0, 0, 0, 0, 0, 0, 500).
    return ReceiptEnd(session, systemNumber, "", 0, 0, 0, 0, voucher, cheque, card, cash);
}

int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiEuro(void* session, long double cash, long double card, long double cheque,
                                                  long double voucher, int systemNumber, long double euroValue,
                                                  long double euroAmount, long double euroRate) {
    // The host gives the euro value, amount and rate; they go on as rate, amount and value.
    return ReceiptEnd(session, systemNumber, "", 0, euroRate, euroAmount, euroValue, voucher, cheque, card, cash);
}

int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiFullWypas(void* session, long double cash, long double card,
                                                       long double cheque, long double voucher, int systemNumber,
                                                       long double euroValue, long double euroAmount,
                                                       long double euroRate, long double further,
                                                       const char* furtherName) {
    // The further payment takes the named slot, its name ahead of its amount. A null name becomes
    // an empty text in ReceiptEnd.
    return ReceiptEnd(session, systemNumber, furtherName, further, euroRate, euroAmount, euroValue, voucher, cheque,
                      card, cash);
}

int KLV_STDCALL KLVDLLDFCzyTransakcjaOtwarta(void* session) {
    // KLVOperation is used instead of KLVRun because the answer is the lambda's own value, 1 for
    // an open receipt and 0 for none.
    return KLVOperation<Ses>(session, TKLVAbort::No, [](Ses& s) { return s.CzyTransakcjaOtwarta() ? 1 : 0; });
}

// Nothing is left to finish on a Posnet printer: the session is not touched.
int KLV_STDCALL KLVDLLDFDokonczenieDrukowania(void*) { return 1; }

long double KLV_STDCALL KLVDLLDFWartoscTowaru(int, int, long double a, long double b) {
    // A calculation without a session, so it needs no open receipt. The two numbers change places
    // on the way, and the two unnamed integers play no part.
    return WartoscPozycjiPosnet(b, a);
}

long double KLV_STDCALL KLVDLLDFWartoscOpakowania(int, int, long double a, long double b) {
    // Packaging is valued by the same function as goods, so a change to it shifts both.
    return WartoscPozycjiPosnet(b, a);
}

int KLV_STDCALL KLVDLLDFSprzedazTowaru(void* session, const char* name, const char* unit, short vatRate,
                                       long double quantity, long double price, long double discount) {
    return KLVRun<Ses>(session, TKLVAbort::Yes, [&](Ses& s) {
        // The last four arguments run in the reverse of the host's order. Rate 2300, quantity 2,
        // price 1.99 and discount 0 arrive as false, 0, 1.99, 2, 2300, where false means a sale
        // and not a cancelled line.
        s.SprzedazTowaru(Text(name), Text(unit), false, discount, price, quantity, vatRate);
    });
}

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyTowaru(void* session, const char* name, const char* unit, short vatRate,
                                                  long double quantity, long double price, long double discount) {
    return KLVRun<Ses>(session, TKLVAbort::Yes, [&](Ses& s) {
        // The cancelled line is told by the true flag alone; quantity and price keep the sign the
        // host gave. If this fails, the whole receipt is cancelled, not just the line.
        s.SprzedazTowaru(Text(name), Text(unit), true, discount, price, quantity, vatRate);
    });
}

int KLV_STDCALL KLVDLLDFSprzedazOpakowania(void* session, const char* name, long double quantity, long double price,
                                           int returned) {
    // The first flag is the direction, any non-zero value meaning returned, and the second the
    // cancelling. Price goes before quantity.
    return KLVRun<Ses>(session, TKLVAbort::Yes,
                       [&](Ses& s) { s.SprzedazOpakowania(Text(name), returned != 0, false, price, quantity); });
}

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyOpakowania(void* session, const char* name, long double quantity,
                                                      long double price, int returned) {
    // The direction stays that of the line being cancelled: undoing a returned package passes true
    // and true.
    return KLVRun<Ses>(session, TKLVAbort::Yes,
                       [&](Ses& s) { s.SprzedazOpakowania(Text(name), returned != 0, true, price, quantity); });
}

int KLV_STDCALL KLVDLLDFAnulowanieBiezacegoParagonu(void* session) {
    // Runs with TKLVAbort::No, since a failed cancelling should not set off another one.
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.AnulowanieBiezacegoParagonu(false); });
}

int KLV_STDCALL KLVDLLDFDrukujStanKasy(void* session, long double cash) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.DrukujStanKasy(cash); });
}

// The printer does not tell its cash state: the answer is zero.
int KLV_STDCALL KLVDLLDFPodajStanKasy(void* session, KLVExtended* cash) {
    // The session is not asked for anything, but going through KLVRun gives the host its result in
    // the same way as the other exports.
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses&) {
        if (cash) *cash = KLVExtendedFrom(0);
    });
}

int KLV_STDCALL KLVDLLDFRaportDobowyFiskalny(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.RaportDobowyFiskalny(); });
}

int KLV_STDCALL KLVDLLDFRaportOkresowyFiskalny(void* session, const char* from, const char* to) {
    // The false asks for the full report; the summary export differs only in this flag.
    return PeriodicReport(session, false, from, to);
}

int KLV_STDCALL KLVDLLDFRaportOkresowyPodsumowanie(void* session, const char* from, const char* to) {
    return PeriodicReport(session, true, from, to);
}

int KLV_STDCALL KLVDLLDFPokwitowanieWplaty(void* session, long double amount, const char* cashier, const char* fromWhom,
                                           const char* title) {
    // The true marks money paid in. The amount, first from the host, goes last.
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.Pokwitowanie(Text(cashier), Text(fromWhom), true, Text(title), amount); });
}

int KLV_STDCALL KLVDLLDFPokwitowanieWyplaty(void* session, long double amount, const char* cashier, const char* toWhom,
                                            const char* title) {
    // The false marks money paid out, and the person named is the one who receives it.
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.Pokwitowanie(Text(cashier), Text(toWhom), false, Text(title), amount); });
}

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjera(void* session, long double income, long double outgoings,
                                                long double cash, long double cards, long double cheques,
                                                long double vouchers, long double cashIn, long double depositsTaken,
                                                long double cashOut, long double depositsReturned,
                                                long double cashState, int receipts, int cancelledReceipts,
                                                int stornoLines, long double countedCash) {
    // The braces must follow the order ShiftClose expects. The closing 0 and empty text mean no
    // further payment.
    return ShiftClose(session,
                      {income, outgoings, cash, cards, cheques, vouchers, cashIn, depositsTaken, cashOut,
                       depositsReturned, cashState},
                      receipts, cancelledReceipts, stornoLines, countedCash, 0, "");
}

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraEuro(void* session, long double income, long double outgoings,
                                                    long double cash, long double cards, long double cheques,
                                                    long double vouchers, long double cashIn, long double depositsTaken,
                                                    long double cashOut, long double depositsReturned,
                                                    long double cashState, int receipts, int cancelledReceipts,
                                                    int stornoLines, long double countedCash, long double, long double,
                                                    long double) {
    // The three unnamed currency figures are dropped, so this closes the shift exactly as the
    // plain export does with the same other arguments.
    return ShiftClose(session,
                      {income, outgoings, cash, cards, cheques, vouchers, cashIn, depositsTaken, cashOut,
                       depositsReturned, cashState},
                      receipts, cancelledReceipts, stornoLines, countedCash, 0, "");
}

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraFullWypas(
    void* session, long double income, long double outgoings, long double cash, long double cards, long double cheques,
    long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int receipts, int cancelledReceipts, int stornoLines,
    long double countedCash, long double, long double, long double, long double further, const char* furtherName) {
    // The currency figures are dropped here too; only the further payment and its name are added.
    return ShiftClose(session,
                      {income, outgoings, cash, cards, cheques, vouchers, cashIn, depositsTaken, cashOut,
                       depositsReturned, cashState},
                      receipts, cancelledReceipts, stornoLines, countedCash, further, furtherName);
}

int KLV_STDCALL KLVDLLDFPodajStawkiISprzedaz(void* session, int* states, short* rates, KLVExtended* vatAmounts,
                                             KLVExtended* netAmounts) {
    // The host lists VAT before net and the session net before VAT. Both are pointers of one type,
    // so a mix-up would compile and swap the two columns.
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.PodajStawkiISprzedaz(states, rates, netAmounts, vatAmounts); });
}

int KLV_STDCALL KLVDLLDFPodajStawki(void* session, int* states, short* rates) {
    // The session gets the host's own arrays, which must have room for each rate it writes.
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PodajStawki(states, rates); });
}

int KLV_STDCALL KLVDLLDFSciagnijStawki(void* session, int* states, short* rates) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.SciagnijStawki(states, rates); });
}

int KLV_STDCALL KLVDLLDFOtwarcieZmianyKasjera(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.OtwarcieZmianyKasjera(); });
}

int KLV_STDCALL KLVDLLDFPodajNrBiezParagonuIRaportuDobowego(void* session, int* receiptNumber, int* dailyReportNumber) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        // The numbers are read into locals first, so an exception from the session leaves the
        // host's variables unchanged. Either pointer may be null when the host wants only the
        // other number.
        int receipt = 0;
        int report = 0;
        s.PodajNrBiezParagonuIRaportuDobowego(receipt, report);
        if (receiptNumber) *receiptNumber = receipt;
        if (dailyReportNumber) *dailyReportNumber = report;
    });
}

int KLV_STDCALL KLVDLLDFOtwarcieSzuflady(void* session, short) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.OtwarcieSzuflady(); });
}

void KLV_STDCALL KLVDLLDFUstawDodParamTransakcji(void* session, const char* name, long double value, int) {
    // The value is meant for the name SumaRabatow; KLVNamedParameter gets the host's name to
    // compare with it. There is no result to tell the host whether it was taken.
    KLVNamedParameter<Ses>(session, name, "SumaRabatow", [&](Ses& s) { s.UstawDodParamTransakcji(value); });
}

void KLV_STDCALL KLVDLLDFUstawTxtParamTransakcji(void* session, const char* name, const char* value) {
    // A null value reaches SetNip as an empty text.
    KLVNamedParameter<Ses>(session, name, "NIP", [&](Ses& s) { s.SetNip(Text(value)); });
}

}  // extern "C"
