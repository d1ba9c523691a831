// drvmur: receipts and cash documents on an ordinary printer, through the
// print engine. Its export layer stands on the shared export bodies, with
// what sets it apart from the thermal drivers: its own library object, a
// session that is ready once constructed, operation exports that call the
// session directly and keep the receipt-open flag themselves, and no cancel
// after a failure (there is nothing on a device to cancel).

#include <memory>

#include "drivers/devices/DF_SYSTEM_LIB.h"
#include "drivers/devices/FunSys.h"
#include "drivers/framework/KLVExportSet.h"
#include "drivers/framework/TKLVDriverIdentity.h"
#include "interfaces/KLVDriverApi.h"
#include "library/foundation/EMException.h"
#include "platform/Printer.h"
#include "platform/SysUtils.h"

// A failed export leaves the lines and the flag as they were.
void KLVCancelOpenReceipt(TDF_SYSTEM_SES&) {}

namespace {

using Ses = TDF_SYSTEM_SES;
using Lib = DF_SYSTEM_LIB;
using Current = TKLVCurrentLibrary<Lib>;

constexpr TKLVProperty Properties[] = {
    {1, {"Drukarka systemowa Windows", "KLVDLLWlresult"}},
    {2, {"DF_SYSTEM"}},
    {3, {""}},
    {501, {"1"}},
    {502, {"1"}},
    {503, {"1"}},
    {504, {"0"}},
    {505, {"240"}},
    {506, {"7"}},
    {507, {"0"}},
    {508, {"1"}},
    {509, {"0"}},
};

constexpr TKLVProperty DeviceProperties[] = {
    {1502, {"2"}},
};

// The default of "Drukarka" is the first print queue, filled in when asked.
constexpr TKLVParameter Parameters[] = {
    {"Drukarka", {"Drukarka", "KLVDLLPastrncpyopis"}, "", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
    {"SzerokoscDruku", {"Jaka ma być szerokość druku? [mm]", "KLVDLLPastrcpyopis"}, "100", "40", "200",
     KLV_PARAM_NUMBER},
    {"MarginesLewo", {"Jaki ma być margines po lewej stronie?", "KLVDLLPastrcpyopis_00001"}, "0", "0", "100",
     KLV_PARAM_NUMBER},
    {"MarginesPrawo", {"Jaki ma być margines po prawej stronie?", "KLVDLLPastrcpyopis_00002"}, "0", "0", "100",
     KLV_PARAM_NUMBER},
    {"MarginesGora", {"Jaki ma być margines u góry strony?", "KLVDLLPastrcpyopis_00003"}, "0", "0", "100",
     KLV_PARAM_NUMBER},
    {"MarginesDol", {"Jaki ma być margines na dole strony?", "KLVDLLPastrcpyopis_00004"}, "0", "0", "100",
     KLV_PARAM_NUMBER},
    {"Nagl1", {"Treść pierwszej linii nagłówka (Nagl1)", "KLVDLLPastrcpyopis_00005"}, "", nullptr, nullptr,
     KLV_PARAM_TEXT},
    {"Nagl2", {"Treść drugiej linii nagłówka (Nagl2)", "KLVDLLPastrcpyopis_00006"}, "", nullptr, nullptr,
     KLV_PARAM_TEXT},
    {"Nagl3", {"Treść trzeciej linii nagłówka (Nagl3)", "KLVDLLPastrcpyopis_00007"}, "", nullptr, nullptr,
     KLV_PARAM_TEXT},
    {"Nagl4", {"Treść czwartej linii nagłówka (Nagl4)?", "KLVDLLPastrcpyopis_00008"}, "", nullptr, nullptr,
     KLV_PARAM_TEXT},
    {"Nagl5", {"Treść piątej linii nagłówka (Nagl5)?", "KLVDLLPastrcpyopis_00009"}, "", nullptr, nullptr,
     KLV_PARAM_TEXT},
    {"Nagl6", {"Treść szóstej linii nagłówka (Nagl6)", "KLVDLLPastrcpyopis_00010"}, "", nullptr, nullptr,
     KLV_PARAM_TEXT},
    {"DaneKontrahenta", {"Drukować dane kontrahenta?", "KLVDLLPastrcpyAnsiStri"}, "0", nullptr, nullptr,
     KLV_PARAM_LIST_INDEX},
};

constexpr TKLVListText ListTexts[] = {
    {"DaneKontrahenta", 0, {"Nie", "KLVDLLTestrcpyAnsiStri"}},
    {"DaneKontrahenta", 1, {"Tak", "KLVDLLTestrcpyAnsiStri_00001"}},
};

constexpr TKLVDriverIdentity Identity{
    .Section = "drvmur_DLLSys",
    .Properties = Properties,
    .DeviceProperties = DeviceProperties,
    .Parameters = Parameters,
    .ListTexts = ListTexts,
};

// The print queues the printer object knows; the built-in PDF printer is
// not among them, no receipt can go to it.
const std::vector<AnsiString>* PrinterList() {
    TPrinter* printer = Printer();
    return printer ? &printer->Printers() : nullptr;
}

AnsiString Text(const char* text) { return text ? AnsiString(text) : AnsiString(); }

// A receipt that printed is done with: the next one starts empty.
int EndReceipt(Ses& s, int nrSys, const char* text, long double cash, long double card, long double cheque,
               long double voucher, long double f1, long double f2, long double f3, long double f4) {
    s.ZakonczenieTransakcji(nrSys, Text(text), cash, card, cheque, voucher, f1, f2, f3, f4);
    s.ParagonOtwarty = 0;
    s.WyczyscParagon();
    return 1;
}

}  // namespace

extern "C" {

int KLV_STDCALL KLVDLLTypBiblioteki(void) { return KLV_LIBRARY_TYPE_FISCAL; }

void KLV_STDCALL KLVDLLWlasciwosci(char* out, int code) {
    KLVQuietly([&] { KLVAnswerProperty(Identity.Properties, Identity.Section, Current::LgTools(), out, code); });
}

void KLV_STDCALL KLVDLLWlasciwosciUrzadzenia(int, int, char* out, int code) {
    KLVQuietly(
        [&] { KLVAnswerProperty(Identity.DeviceProperties, Identity.Section, Current::LgTools(), out, code); });
}

void* KLV_STDCALL KLVDLLRejestrujBiblioteke(int hostValue, int, int, int) {
    return KLVRegisterLibrary<Lib>([&] { return new Lib(hostValue); });
}

void KLV_STDCALL KLVDLLRejestrujCallback(void* library, KLVCallback callback, int type) {
    KLVRegisterCallback<Lib>(library, callback, type);
}

void KLV_STDCALL KLVDLLZwolnijBiblioteke(void* library) { KLVReleaseLibrary<Lib>(library); }

int KLV_STDCALL KLVDLLParametr(int group, int index, char* name, char* description, char* defaultValue,
                               char* minimum, char* maximum, int* flag) {
    return KLVGuarded(0, [&] {
        const int kind = KLVAnswerParameter(Identity, Current::LgTools(), group, index, name, description,
                                            defaultValue, minimum, maximum, flag);
        const auto* printers = PrinterList();
        if (kind != 0 && index == 0 && printers && !printers->empty()) KLVCopyResult(defaultValue, printers->front());
        return kind;
    });
}

int KLV_STDCALL KLVDLLTekstListyParametru(const char* setting, int index, char* out) {
    return KLVGuarded(0, [&] {
        if (setting && std::string_view(setting) == "Drukarka") {
            const auto* printers = PrinterList();
            if (!printers || index < 0 || index >= static_cast<int>(printers->size())) return 0;
            KLVCopyResult(out, Trim((*printers)[static_cast<size_t>(index)]));
            return 1;
        }
        return KLVAnswerListText(Identity, Current::LgTools(), setting, index, out);
    });
}

void KLV_STDCALL KLVDLLUstawJezykKomponentow(int language) { EMException::Language = language; }

void* KLV_STDCALL KLVDLLDFOtworzSesje(void* library, int hostContext) {
    return KLVOpenSession<Lib, TKLVOpen::AsMade>(
        library, hostContext, [&](Lib& lib) { return std::make_unique<Ses>(&lib, hostContext); });
}

void KLV_STDCALL KLVDLLDFZamknijSesje(void* session) { KLVCloseSession<Ses>(session); }

void KLV_STDCALL KLVDLLDFUstawDodParamTransakcji(void* session, const char* name, long double, int) {
    KLVNamedParameter<Ses>(session, name, "JestKontr", [](Ses& s) { s.UstawJestKontr(true); });
}

void KLV_STDCALL KLVDLLDFUstawTxtParamTransakcji(void* session, const char* name, const char* value) {
    KLVQuietOperation<Ses>(session, [&](Ses& s) {
        const std::string_view asked = name ? name : "";
        if (asked == "NIP") s.UstawNIP(Text(value));
        else if (asked == "KthNazwa") s.UstawKthNazwa(Text(value));
        else if (asked == "KthAdres") s.UstawKthAdres(Text(value));
        else if (asked == "NrDok") s.UstawNrDok(Text(value));
    });
}

long double KLV_STDCALL KLVDLLDFWartoscTowaru(int, int, long double a, long double b) {
    return KLVGuarded<long double>(0, [&] { return WartoscPozycjiSys(0, a, b, 0); });
}

long double KLV_STDCALL KLVDLLDFWartoscOpakowania(int, int, long double a, long double b) {
    return KLVDLLDFWartoscTowaru(0, 0, a, b);
}

// A new receipt starts without the lines of any earlier one.
int KLV_STDCALL KLVDLLDFRozpoczecieTransakcji(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) {
        s.WyczyscParagon();
        s.ParagonOtwarty = 1;
    });
}

int KLV_STDCALL KLVDLLDFZakonczenieTransakcjiFullWypas(void* session, long double cash, long double card,
                                                       long double cheque, long double voucher, int systemNumber,
                                                       long double euroValue, long double euroAmount,
                                                       long double euroRate, long double further,
                                                       const char* furtherName) {
    return KLVOperation<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        return EndReceipt(s, systemNumber, furtherName, cash, card, cheque, voucher, euroValue, euroAmount, euroRate,
                          further);
    });
}

int KLV_STDCALL KLVDLLDFCzyTransakcjaOtwarta(void* session) {
    return KLVOperation<Ses>(session, TKLVAbort::No, [](Ses& s) { return s.ParagonOtwarty ? 1 : 0; });
}

int KLV_STDCALL KLVDLLDFDokonczenieDrukowania(void*) { return 1; }

int KLV_STDCALL KLVDLLDFSprzedazTowaru(void* session, const char* name, const char* unit, short vatRate,
                                       long double quantity, long double price, long double discount) {
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.SprzedazTowaru(Text(name), Text(unit), vatRate, quantity, price, discount, 0); });
}

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyTowaru(void*, const char*, const char*, short, long double, long double,
                                                  long double) {
    return 1;
}

int KLV_STDCALL KLVDLLDFSprzedazOpakowania(void* session, const char* name, long double quantity, long double price,
                                           int returned) {
    return KLVRun<Ses>(session, TKLVAbort::No,
                       [&](Ses& s) { s.SprzedazOpakowania(Text(name), returned != 0, quantity, price); });
}

int KLV_STDCALL KLVDLLDFAnulowanieSprzedazyOpakowania(void*, const char*, long double, long double, int) { return 1; }

int KLV_STDCALL KLVDLLDFAnulowanieBiezacegoParagonu(void*) { return 1; }

int KLV_STDCALL KLVDLLDFDrukujStanKasy(void*, long double) { return 1; }

int KLV_STDCALL KLVDLLDFPodajStanKasy(void*, KLVExtended*) { return 1; }

int KLV_STDCALL KLVDLLDFRaportDobowyFiskalny(void*) { return 1; }

int KLV_STDCALL KLVDLLDFRaportOkresowyFiskalny(void*, const char*, const char*) { return 1; }

int KLV_STDCALL KLVDLLDFRaportOkresowyPodsumowanie(void*, const char*, const char*) { return 1; }

int KLV_STDCALL KLVDLLDFPodajStawkiISprzedaz(void*, int*, short*, KLVExtended*, KLVExtended*) { return 1; }

int KLV_STDCALL KLVDLLDFPokwitowanieWplaty(void* session, long double amount, const char* cashier,
                                           const char* fromWhom, const char* title) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        s.PokwitowanieWplaty(Text(cashier), Text(fromWhom), static_cast<double>(amount), Text(title));
    });
}

int KLV_STDCALL KLVDLLDFPokwitowanieWyplaty(void* session, long double amount, const char* cashier, const char* toWhom,
                                            const char* title) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        s.PokwitowanieWyplaty(Text(cashier), Text(toWhom), static_cast<double>(amount), Text(title));
    });
}

int KLV_STDCALL KLVDLLDFZamkniecieZmianyKasjeraFullWypas(
    void* session, long double income, long double outgoings, long double cash, long double cards,
    long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int receipts, int cancelledReceipts, int stornoLines,
    long double countedCash, long double euroValue, long double euroAmount, long double euroRate,
    long double further, const char* furtherName) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) {
        const long double eleven[11] = {income, outgoings, cash, cards, cheques, vouchers,
                                        cashIn, depositsTaken, cashOut, depositsReturned, cashState};
        const long double five[5] = {countedCash, euroValue, euroAmount, euroRate, further};
        s.ZamkniecieZmianyKasjera(receipts, cancelledReceipts, eleven, stornoLines, five, Text(furtherName));
    });
}

int KLV_STDCALL KLVDLLDFOtwarcieZmianyKasjera(void* session) {
    return KLVRun<Ses>(session, TKLVAbort::No, [](Ses& s) { s.OtwarcieZmianyKasjera(); });
}

int KLV_STDCALL KLVDLLDFPodajNrBiezParagonuIRaportuDobowego(void*, int*, int*) { return 1; }

int KLV_STDCALL KLVDLLDFOtwarcieSzuflady(void*, short) { return 1; }

int KLV_STDCALL KLVDLLDFPodajStawki(void* session, int* states, short* rates) {
    return KLVRun<Ses>(session, TKLVAbort::No, [&](Ses& s) { s.PodajStawki(states, rates); });
}

int KLV_STDCALL KLVDLLDFSciagnijStawki(void*, int*, short*) { return 1; }

}  // extern "C"
