#pragma once
// The exported interface of every fiscal-printer driver plug-in, as the
// point-of-sale host sees it: the contract a host written in C or C++ reads,
// so it compiles as either (C11 or later). A driver exports a subset of the functions below
// (its own list, enforced at link time); the host looks them up by name.
//
// Binary rules, the same for every export and every host callback:
// - KLV_STDCALL marks the calling convention; it is empty on x86-64.
// - Amounts passed by value are `long double` (80-bit extended). Amounts
//   behind pointers and in arrays use KLVExtended, the packed 10-byte layout
//   (C++ helpers to fill and read it: interfaces/KLVExtended.h).
// - A VAT rate is a signed 16-bit value in hundredths of a percent (2300 is
//   23 %); -1 marks the exempt rate.
// - Texts are zero-terminated Windows-1250 bytes. Text results go into
//   caller buffers of KLV_TEXT_BUFFER bytes: at most 299 characters and the
//   terminating zero; a longer text is cut.
// - Library and session handles are opaque; the host only passes them back.
// - No export lets an exception out. A failed operation hands its message
//   to the host's error callback (type 7) and returns 0.
// - One library object and its sessions serve one call at a time.

#include <float.h>

#include "interfaces/KLVCallingConvention.h"

// Size of every text-result buffer the host passes.
#define KLV_TEXT_BUFFER 300
// Size of the buffer a setting answer (callback 6) is written into.
#define KLV_SETTING_BUFFER 301
// Size of the cashier-name buffer the driver hands to callback 9.
#define KLV_CASHIER_BUFFER 301
// Entries of the VAT-rate arrays: one per rate letter of the printer.
#define KLV_RATE_COUNT 7
// The rate value that marks the exempt rate.
#define KLV_RATE_EXEMPT (-1)

// The callback types of KLVDLLRejestrujCallback.
#define KLV_CB_SETTING 6
#define KLV_CB_ERROR 7
#define KLV_CB_INFO 8
#define KLV_CB_CASHIER 9
#define KLV_CB_RATES 10
#define KLV_CB_LANGUAGE 34
#define KLV_CB_HOST_TEXT 35

// The result of KLVDLLTypBiblioteki: a fiscal-printer driver.
#define KLV_LIBRARY_TYPE_FISCAL 5

// The one group of settings KLVDLLParametr describes.
#define KLV_PARAM_GROUP 501
// Kinds of setting (the result of KLVDLLParametr).
#define KLV_PARAM_TEXT 1        // free text
#define KLV_PARAM_LIST_TEXT 2   // choice; the chosen list text is stored
#define KLV_PARAM_NUMBER 4      // whole number within the limits
#define KLV_PARAM_LIST_INDEX 7  // choice; the chosen index is stored

#ifdef __cplusplus
#define KLV_STATIC_ASSERT static_assert
#else
#define KLV_STATIC_ASSERT _Static_assert
#endif

KLV_STATIC_ASSERT(LDBL_MANT_DIG == 64, "amounts need the 80-bit extended long double");

// An 80-bit extended amount as the host stores it: ten bytes, no padding.
#pragma pack(push, 1)
typedef struct KLVExtended {
    unsigned char Bytes[10];
} KLVExtended;
#pragma pack(pop)
KLV_STATIC_ASSERT(sizeof(KLVExtended) == 10, "the host reads amounts with a stride of 10 bytes");

// Host callbacks. The driver ignores their results. Every callback but the
// language provider receives the host value (given at registration) and the
// host context (given at session open) first.
#ifdef __cplusplus
extern "C" {
#endif

// Any callback as KLVDLLRejestrujCallback receives it.
typedef void(KLV_STDCALL* KLVCallback)(void);
// 6: writes the stored value of the named setting into `answer`
// (KLV_SETTING_BUFFER bytes; the driver terminates it at byte 300).
typedef int(KLV_STDCALL* KLVCbParametr)(int hostValue, int hostContext, const char* name, char* answer);
// 7 (error text that made an export fail) and 8 (information text).
typedef int(KLV_STDCALL* KLVCbTekst)(int hostValue, int hostContext, const char* text);
// 9: fills in the logged-in cashier; `name` has KLV_CASHIER_BUFFER bytes.
typedef int(KLV_STDCALL* KLVCbKasjer)(int hostValue, int hostContext, int* number, char* name, int* further);
// 10: fills in KLV_RATE_COUNT rate states (non-zero: in use) and rates.
typedef int(KLV_STDCALL* KLVCbStawki)(int hostValue, int hostContext, int* states, short* rates);
// 34: writes the encoded text of (section, key) into `buffer` (at most `size`
// characters) and returns its full length, or a negative number when the
// host does not know the key.
typedef int(KLV_STDCALL* KLVCbJezyk)(char* buffer, int size, const char* section, const char* key);
// 35: writes the host's text of `kind` into `buffer` (KLV_SETTING_BUFFER
// bytes; the driver terminates it at byte 300). Kind 1: the subfolder of the
// document templates that belongs to this point of sale.
typedef int(KLV_STDCALL* KLVCbTekstHosta)(int hostValue, int hostContext, char* buffer, int kind);

// ---- Library and module ---------------------------------------------------

// Result: KLV_LIBRARY_TYPE_FISCAL. Never fails.
KLV_EXPORT int KLV_STDCALL KLVDLLTypBiblioteki(void);

// Writes property `code` of the driver into `out` (1 name, 2 code,
// 3 description, 501.. capability values); unknown codes give "".
// Works before registration; never fails.
KLV_EXPORT void KLV_STDCALL KLVDLLWlasciwosci(char* out, int code);

// Writes device property `code` into `out`; the two leading integers are
// ignored. Unknown codes give "". Never fails.
KLV_EXPORT void KLV_STDCALL KLVDLLWlasciwosciUrzadzenia(int, int, char* out, int code);

// Creates the driver's library object for `hostValue` (the last three
// arguments are ignored) and makes it the module's current one.
// Result: the library handle.
KLV_EXPORT void* KLV_STDCALL KLVDLLRejestrujBiblioteke(int hostValue, int, int, int);

// Stores `callback` under `type` (KLV_CB_*); type 34 replaces the language
// provider. Other types, and a null library, change nothing.
KLV_EXPORT void KLV_STDCALL KLVDLLRejestrujCallback(void* library, KLVCallback callback, int type);

// Destroys the library object (every session on it must be closed first);
// a null handle is ignored.
KLV_EXPORT void KLV_STDCALL KLVDLLZwolnijBiblioteke(void* library);

// Describes setting `index` of `group`: writes its name, its (translated)
// description and its default, for kind 4 also minimum and maximum, zeroes
// `flag`. Result: the kind (1 text, 2 choice by text, 4 number in limits,
// 7 choice by index), or 0 with nothing written for an unknown setting.
KLV_EXPORT int KLV_STDCALL KLVDLLParametr(int group, int index, char* name, char* description, char* defaultValue,
                                          char* minimum, char* maximum, int* flag);

// Writes item `index` of the choice list of `setting` into `out`.
// Result: 1, or 0 with nothing written past the list or for no list.
KLV_EXPORT int KLV_STDCALL KLVDLLTekstListyParametru(const char* setting, int index, char* out);

// Sets the language of the class library's texts: 0 Polish, 1 English.
KLV_EXPORT void KLV_STDCALL KLVDLLUstawJezykKomponentow(int language);

// ---- Sessions -----------------------------------------------------------------

// Opens a session to the printer for `hostContext`.
// Result: the session handle, or null; the reason has gone to callback 7.
KLV_EXPORT void* KLV_STDCALL KLVDLLDFOtworzSesje(void* library, int hostContext);

// Closes the session and frees it. Reports nothing.
KLV_EXPORT void KLV_STDCALL KLVDLLDFZamknijSesje(void* session);

// Sets a numeric parameter of the open receipt ("SumaRabatow": the discount
// total); other names are ignored. Reports nothing.
KLV_EXPORT void KLV_STDCALL KLVDLLDFUstawDodParamTransakcji(void* session, const char* name, long double value,
                                                            int flag);

// Sets a text parameter of the open receipt ("NIP": the buyer's tax
// number); other names are ignored. Reports nothing.
KLV_EXPORT void KLV_STDCALL KLVDLLDFUstawTxtParamTransakcji(void* session, const char* name, const char* value);

// Result: a x b rounded half away from zero to 2 places. The integers are
// ignored; touches no session. Never fails.
KLV_EXPORT long double KLV_STDCALL KLVDLLDFWartoscTowaru(int, int, long double a, long double b);
KLV_EXPORT long double KLV_STDCALL KLVDLLDFWartoscOpakowania(int, int, long double a, long double b);

// ---- Fiscal operations ------------------------------------------------------
// Each takes the session first. Result: 1 on success; 0 on failure, after
// the message went to callback 7. The receipt-building ones (receipt ends,
// item lines, deposit lines) cancel the open receipt before reporting.

// Begins a receipt.
KLV_EXPORT int KLV_STDCALL KLVDLLDFRozpoczecieTransakcji(void* session);

// Ends the receipt with its payments and the host's receipt number.
KLV_EXPORT int KLV_STDCALL KLVDLLDFZakonczenieTransakcji(void* session, long double cash, long double card,
                                                         long double cheque, long double voucher, int systemNumber);

// As KLVDLLDFZakonczenieTransakcji, with a foreign-currency payment: its
// value in the local currency, the foreign amount and the exchange rate.
KLV_EXPORT int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiEuro(void* session, long double cash, long double card,
                                                             long double cheque, long double voucher, int systemNumber,
                                                             long double euroValue, long double euroAmount,
                                                             long double euroRate);

// As the Euro form, with a further named payment form.
KLV_EXPORT int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiFullWypas(void* session, long double cash, long double card,
                                                                  long double cheque, long double voucher,
                                                                  int systemNumber, long double euroValue,
                                                                  long double euroAmount, long double euroRate,
                                                                  long double further, const char* furtherName);

// Result: 1 when a receipt is open, 0 when not or on failure.
KLV_EXPORT int KLV_STDCALL KLVDLLDFCzyTransakcjaOtwarta(void* session);

// Finishes a pending printout.
KLV_EXPORT int KLV_STDCALL KLVDLLDFDokonczenieDrukowania(void* session);

// One item line: name, unit of measure, VAT rate, quantity, price, discount.
KLV_EXPORT int KLV_STDCALL KLVDLLDFSprzedazTowaru(void* session, const char* name, const char* unit, short vatRate,
                                                  long double quantity, long double price, long double discount);
// The storno of an item line; arguments as KLVDLLDFSprzedazTowaru.
KLV_EXPORT int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyTowaru(void* session, const char* name, const char* unit,
                                                             short vatRate, long double quantity, long double price,
                                                             long double discount);

// One deposit line; `returned` non-zero: the packaging comes back and the
// deposit is refunded.
KLV_EXPORT int KLV_STDCALL KLVDLLDFSprzedazOpakowania(void* session, const char* name, long double quantity,
                                                      long double price, int returned);
// The storno of a deposit line; arguments as KLVDLLDFSprzedazOpakowania.
KLV_EXPORT int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyOpakowania(void* session, const char* name, long double quantity,
                                                                 long double price, int returned);

// Cancels the open receipt.
KLV_EXPORT int KLV_STDCALL KLVDLLDFAnulowanieBiezacegoParagonu(void* session);

// Prints the cash state.
KLV_EXPORT int KLV_STDCALL KLVDLLDFDrukujStanKasy(void* session, long double cash);
// Writes the printer's cash state into `cash`.
KLV_EXPORT int KLV_STDCALL KLVDLLDFPodajStanKasy(void* session, KLVExtended* cash);

// The daily fiscal report.
KLV_EXPORT int KLV_STDCALL KLVDLLDFRaportDobowyFiskalny(void* session);
// The periodic fiscal report between two dates (texts).
KLV_EXPORT int KLV_STDCALL KLVDLLDFRaportOkresowyFiskalny(void* session, const char* from, const char* to);
// The periodic summary report between two dates (texts).
KLV_EXPORT int KLV_STDCALL KLVDLLDFRaportOkresowyPodsumowanie(void* session, const char* from, const char* to);

// Fills per rate letter: the in-use flag, the rate, the VAT and the net
// sales (arrays of KLV_RATE_COUNT entries).
KLV_EXPORT int KLV_STDCALL KLVDLLDFPodajStawkiISprzedaz(void* session, int* states, short* rates,
                                                        KLVExtended* vatAmounts, KLVExtended* netAmounts);

// Cash-in and cash-out receipts: amount, cashier, from or to whom, title.
KLV_EXPORT int KLV_STDCALL KLVDLLDFPokwitowanieWplaty(void* session, long double amount, const char* cashier,
                                                      const char* fromWhom, const char* title);
KLV_EXPORT int KLV_STDCALL KLVDLLDFPokwitowanieWyplaty(void* session, long double amount, const char* cashier,
                                                       const char* toWhom, const char* title);

// The cashier-shift close: income, outgoings, cash, cards, cheques,
// vouchers, cash paid in, deposits taken, cash paid out, deposits returned,
// cash state; the numbers of receipts, cancelled receipts and storno lines;
// the counted cash.
KLV_EXPORT int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjera(void* session, long double income, long double outgoings,
                                                           long double cash, long double cards, long double cheques,
                                                           long double vouchers, long double cashIn,
                                                           long double depositsTaken, long double cashOut,
                                                           long double depositsReturned, long double cashState,
                                                           int receipts, int cancelledReceipts, int stornoLines,
                                                           long double countedCash);
// As above, then the foreign-currency takings in the local currency, the
// foreign amount and the exchange rate.
KLV_EXPORT int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraEuro(
    void* session, long double income, long double outgoings, long double cash, long double cards, long double cheques,
    long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int receipts, int cancelledReceipts, int stornoLines,
    long double countedCash, long double euroValue, long double euroAmount, long double euroRate);
// As the Euro form, then a further payment form's amount and its name.
KLV_EXPORT int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraFullWypas(
    void* session, long double income, long double outgoings, long double cash, long double cards, long double cheques,
    long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int receipts, int cancelledReceipts, int stornoLines,
    long double countedCash, long double euroValue, long double euroAmount, long double euroRate, long double further,
    const char* furtherName);

// Logs the host's cashier in on the printer.
KLV_EXPORT int KLV_STDCALL KLVDLLDFOtwarcieZmianyKasjera(void* session);

// Writes the current receipt number and the daily-report number.
KLV_EXPORT int KLV_STDCALL KLVDLLDFPodajNrBiezParagonuIRaportuDobowego(void* session, int* receiptNumber,
                                                                       int* dailyReportNumber);

// Opens the cash drawer; the 16-bit argument is the host's.
KLV_EXPORT int KLV_STDCALL KLVDLLDFOtwarcieSzuflady(void* session, short drawer);

// Asks the host for its VAT rates (callback 10) into the two arrays.
KLV_EXPORT int KLV_STDCALL KLVDLLDFPodajStawki(void* session, int* states, short* rates);

// Reads the printer's VAT rates into the two arrays.
KLV_EXPORT int KLV_STDCALL KLVDLLDFSciagnijStawki(void* session, int* states, short* rates);

#ifdef __cplusplus
}  // extern "C"
#endif
