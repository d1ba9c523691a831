#include "drivers/devices/DF_SYSTEM_SES.h"

#include <cstring>

#include "drivers/devices/DF_SYSTEM_LIB.h"
#include "drivers/devices/FunSys.h"

namespace {

AnsiString Text(const char* text) { return text ? AnsiString(text) : AnsiString(); }

bool Is(const char* name, const char* wanted) { return name && std::strcmp(name, wanted) == 0; }

// A line, deposit or storno that the receipt did not take breaks the
// receipt off (the thermal layer's mark, which its receipt exports check
// first) and drops it: from then on every line, deposit, storno and end of
// it fails until a new receipt is begun, so no receipt prints other than
// the host rang it up.
template <class Line>
bool BreakOffUnlessTaken(DF_SYSTEM_SES& session, Line&& line) {
    try {
        return line();
    } catch (...) {
        KLVCancelOpenReceipt(session);
        throw;
    }
}

}  // namespace

// Outside a receipt (before the first begin, after a cancel, after one that
// printed) a line would join a receipt the host never began and an end
// would print a slip of nothing, so both are refused, with the text a
// fiscal printer's refusal gets, before anything is collected or printed.
void DF_SYSTEM_SES::SprawdzOtwarty() {
    if (!FDokument->ParagonOtwarty) ThrowSesError(sesBrakParagonu);
}

DF_SYSTEM_SES::DF_SYSTEM_SES(DF_SYSTEM_LIB* lib, int hostContext)
    : DF_THERMAL_SES(lib, hostContext), FDokument(std::make_unique<TDF_SYSTEM_SES>(lib, hostContext)) {}

DF_SYSTEM_SES::~DF_SYSTEM_SES() = default;

void DF_SYSTEM_SES::SetTextParameter(const char* name, const char* value) {
    if (Is(name, "NIP")) FDokument->UstawNIP(Text(value));
    else if (Is(name, "KthNazwa")) FDokument->UstawKthNazwa(Text(value));
    else if (Is(name, "KthAdres")) FDokument->UstawKthAdres(Text(value));
    else if (Is(name, "NrDok")) FDokument->UstawNrDok(Text(value));
}

void DF_SYSTEM_SES::SetNumberParameter(const char* name) {
    if (Is(name, "JestKontr")) FDokument->UstawJestKontr(true);
}

// A new receipt starts without the lines of any earlier one, and whole
// again after one that was broken off. A begin while a receipt is open is
// refused, as a fiscal printer refuses it, and the open receipt stays
// whole: clearing it would drop lines the host rang up, and its end would
// print a slip without them, or the retry of an end that failed would
// print nothing of the receipt.
bool DF_SYSTEM_SES::RozpoczecieTransakcji() {
    if (FDokument->ParagonOtwarty) ThrowSesError(sesPoprzedniParagon);
    ParagonPrzerwany = false;
    FDokument->WyczyscParagon();
    FDokument->ParagonOtwarty = 1;
    return true;
}

// A receipt that printed is done with; one whose end failed still has all
// its lines and stays open for the retry.
bool DF_SYSTEM_SES::ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash,
                                                   long double cards, long double cheques, long double vouchers,
                                                   long double euroValue, long double euroAmount, long double euroRate,
                                                   long double extraAmount) {
    SprawdzOtwarty();
    FDokument->ZakonczenieTransakcji(systemNumber, Text(extraName), cash, cards, cheques, vouchers, euroValue,
                                     euroAmount, euroRate, extraAmount);
    FDokument->ParagonOtwarty = 0;
    FDokument->WyczyscParagon();
    return true;
}

// A cancelled receipt is gone, as on a fiscal printer: a later end prints
// none of its lines, and no receipt is open until a new one begins.
bool DF_SYSTEM_SES::AnulowanieBiezacegoParagonu() {
    FDokument->WyczyscParagon();
    FDokument->ParagonOtwarty = 0;
    return true;
}

bool DF_SYSTEM_SES::CzyTransakcjaOtwarta() { return FDokument->ParagonOtwarty != 0; }

bool DF_SYSTEM_SES::SprzedazTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                   long double price, long double discount) {
    SprawdzOtwarty();
    return BreakOffUnlessTaken(*this, [&] {
        return FDokument->SprzedazTowaru(Text(name), Text(unit), vatRate, quantity, price, discount, 0);
    });
}

bool DF_SYSTEM_SES::SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price) {
    SprawdzOtwarty();
    return BreakOffUnlessTaken(*this,
                               [&] { return FDokument->SprzedazOpakowania(Text(name), returned, quantity, price); });
}

bool DF_SYSTEM_SES::AnulowanieSprzedazyTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                              long double price, long double discount) {
    SprawdzOtwarty();
    return BreakOffUnlessTaken(*this, [&] {
        return FDokument->AnulowanieSprzedazyTowaru(Text(name), Text(unit), vatRate, quantity, price, discount, 0);
    });
}

bool DF_SYSTEM_SES::AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity,
                                                  long double price) {
    SprawdzOtwarty();
    return BreakOffUnlessTaken(
        *this, [&] { return FDokument->AnulowanieSprzedazyOpakowania(Text(name), returned, quantity, price); });
}

bool DF_SYSTEM_SES::PokwitowanieWplaty(long double amount, const char* text1, const char* text2, const char* text3) {
    FDokument->PokwitowanieWplaty(Text(text1), Text(text2), amount, Text(text3));
    return true;
}

bool DF_SYSTEM_SES::PokwitowanieWyplaty(long double amount, const char* text1, const char* text2, const char* text3) {
    FDokument->PokwitowanieWyplaty(Text(text1), Text(text2), amount, Text(text3));
    return true;
}

bool DF_SYSTEM_SES::ZamkniecieZmianyKasjeraFullWypas(
    int receipts, int cancelled, long double income, long double outgoings, long double cash, long double cards,
    long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int stornos, long double counted, long double euroValue,
    long double euroAmount, long double euroRate, long double extraAmount, const char* extraName) {
    const long double eleven[11] = {
        income, outgoings, cash, cards, cheques, vouchers, cashIn, depositsTaken, cashOut, depositsReturned, cashState};
    const long double five[5] = {counted, euroValue, euroAmount, euroRate, extraAmount};
    FDokument->ZamkniecieZmianyKasjera(receipts, cancelled, eleven, stornos, five, Text(extraName));
    return true;
}

bool DF_SYSTEM_SES::OtwarcieZmianyKasjera() {
    FDokument->OtwarcieZmianyKasjera();
    return true;
}

bool DF_SYSTEM_SES::PodajStawki(int* states, short* rates) { return FDokument->PodajStawki(states, rates); }
