// The FP600 session's operations: receipts, reports, cash documents,
// the shift report and the queries. Each sends at most one command.

#include <cstring>
#include <optional>

#include "drivers/devices/Funfp600.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVExportEdge.h"
#include "interfaces/KLVExtended.h"
#include "platform/Exception.h"
#include "platform/SyncObjs.h"

namespace {

constexpr char ESC = 0x1B;
constexpr char LF = 0x0A;
constexpr char ReceiptCounter = 0x66;
// " zł" in code page 852.
constexpr char Zloty[] = {' ', 'z', static_cast<char>(0x88)};

constexpr int ItemPause = 25;  // centiseconds
constexpr int DocumentPause = 350;
constexpr int ReportPause = 500;
constexpr int ShiftReportPause = 1600;
constexpr unsigned CounterPause = 500;  // milliseconds
constexpr int CounterReads = 30;
// The counter reads after an end, acknowledged or not: one, and one more
// after a failed one, each waiting the line's own time for every byte.
constexpr int CounterAttemptsAfterEnd = 2;
constexpr int DrainWaits = 10;
constexpr std::size_t NameField = 28;
constexpr std::size_t UnitField = 4;
constexpr std::size_t TextLimit = 20;
constexpr std::size_t SignificantMinimum = 10;

void AppendInt32(AnsiString& frame, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((bits >> shift) & 0xFF);
}

// An amount as whole hundredths in a 32-bit field.
void AppendAmount(AnsiString& frame, long double amount) { AppendInt32(frame, KwotaNaLiczbe(amount * 100, 0)); }

// Control bytes would end a printout line or a frame field early.
AnsiString WithoutControlBytes(AnsiString text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return text;
}

// A host text for a printout: at most 20 characters, no control bytes,
// code page 852.
AnsiString PrintoutText(const char* text) {
    AnsiString result = WithoutControlBytes(AnsiString(text ? text : "").substr(0, TextLimit));
    ToLatin2(result.data());
    return result;
}

// The amount with two decimals, right-aligned in at least `width`
// characters.
AnsiString AmountText(long double amount, std::size_t width) {
    const AnsiString printed = FormatujLiczbe(amount, -2);
    const AnsiString trimmed = printed.substr(printed.find_first_not_of(' '));
    return trimmed.size() >= width ? trimmed : AnsiString(width - trimmed.size(), ' ') + trimmed;
}

// A printout's amount field: exactly `width` characters and " zł"; an
// amount that does not fit raises, as the field cannot show it.
AnsiString PrintoutAmount(long double amount, std::size_t width) {
    const AnsiString text = AmountText(amount, width);
    if (text.size() > width) throw Exception(u"Kwota poza zakresem: " + AnsiToUnicode(text));
    return text + AnsiString(Zloty, sizeof Zloty);
}

// A receipt-end payment line: the amount widens as a larger one needs.
AnsiString PaymentAmount(long double amount, std::size_t width) {
    return AmountText(amount, width) + AnsiString(Zloty, sizeof Zloty);
}

bool IsSignificant(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ',' || c == '.' ||
           IsPolishLetter(c);
}

// The 28-byte name field: dots bring a short name to ten significant
// characters, so that the printer's name check accepts it.
AnsiString ItemName(const char* hostName) {
    AnsiString name = AnsiString(hostName ? hostName : "").substr(0, NameField);
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 0x20) name.pop_back();
    name = WithoutControlBytes(name);
    std::size_t significant = 0;
    for (char c : name) significant += IsSignificant(c) ? 1 : 0;
    while (significant < SignificantMinimum) {
        name += '.';
        ++significant;
    }
    ToLatin2(name.data());
    name.resize(NameField, ' ');
    return name;
}

// The unit field: at most four characters, right-aligned.
AnsiString UnitFieldOf(const char* hostUnit) {
    AnsiString unit = WithoutControlBytes(AnsiString(hostUnit ? hostUnit : "").substr(0, UnitField));
    ToLatin2(unit.data());
    return AnsiString(UnitField - unit.size(), ' ') + unit;
}

// The decimals the quantity needs, 0 to 3: three less its trailing zeros.
int QuantityDecimals(long double quantity) {
    const AnsiString printed = FormatujLiczbe(quantity, -3);
    int decimals = 3;
    for (std::size_t i = printed.size(); decimals > 0 && i > 0 && printed[i - 1] == '0'; --i) --decimals;
    return decimals;
}

long double Power10(int n) {
    long double value = 1;
    while (n-- > 0) value *= 10;
    return value;
}

// An 8-digit date text yyyymmdd; anything else raises before a byte goes.
bool IsDateText(const char* text) {
    if (!text || std::strlen(text) != 8) return false;
    for (int i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

// --- Receipts ----------------------------------------------------------------------

bool DF_FP600_SES::RozpoczecieTransakcji() {
    ReadConfig();
    if (ParagonOtwarty) ThrowSesError(fpPoprzedniNieZamkniety);
    CheckStatus();
    // The printer acknowledges an end whose total is not its own and books
    // nothing: only its receipt counter, compared at the end, tells.
    LicznikParagonow = ReadSettledCounter(ReceiptCounter);
    SumaParagonu = 0;
    const char frame[] = {ESC, 0x21};
    SendFrame(frame, 2);
    // Open only on the printer's word. Without it the printer may still have
    // opened the receipt and lost only its answer: the cancel closes it, so
    // neither side holds a receipt the host was told did not begin.
    try {
        WaitAck();
    } catch (const Exception&) {
        KLVQuietly([&] {
            Drain();
            AnulowanieBiezacegoParagonu();
        });
        throw;
    }
    ParagonOtwarty = true;
    return true;
}

char DF_FP600_SES::VatLetter(short rate) const {
    if (rate < 0) return 'E';
    for (int i = 0; i < LiczbaGrup - 1; ++i) {
        if (Stawki[i] != rate) continue;
        return static_cast<char>(i < 4 ? 'A' + i : 'B' + i);
    }
    ThrowSesError(fpNiezdefiniowanaStawka);
}

bool DF_FP600_SES::SendItemLine(char kind, const char* name, const char* unit, short vatRate, long double quantity,
                                long double price) {
    if (!ParagonOtwarty) ThrowSesError(fpParagonNieOtwarty);
    const char letter = VatLetter(vatRate);
    const int decimals = QuantityDecimals(quantity);
    const long double value = WartoscPozycji(price, quantity);
    AnsiString frame;
    frame += ESC;
    frame += 0x06;
    frame += kind;
    frame += ItemName(name);
    frame += 0x30;
    AppendInt32(frame, KwotaNaLiczbe(quantity * Power10(decimals), 0));
    frame += static_cast<char>(decimals);
    frame += UnitFieldOf(unit);
    AppendAmount(frame, price);
    frame += ESC;
    frame += letter;
    AppendAmount(frame, value);
    SendFrame(frame.data(), static_cast<int>(frame.size()));
    // Once sent, the line is on the receipt whatever the status says.
    SumaParagonu += kind == 0x20 ? value : -value;
    Czekaj(ItemPause);
    if (kind == 0x20) CheckStatus();
    return true;
}

// The value after the discount at the unit price that comes to it. Up to one
// unit some price in hundredths always does; beyond it, where the rounded
// price misses by a grosz or more, all units but one go at that price and
// the last unit at what remains, so the printer's total is the sale's.
bool DF_FP600_SES::SendLineAfterDiscount(char kind, const char* name, const char* unit, short vatRate,
                                         long double quantity, long double price, long double discount) {
    if (discount == 0) return SendItemLine(kind, name, unit, vatRate, quantity, price);
    long double value = WartoscPozycji(price, quantity) - discount;
    Zaokraglij(&value, -2);
    if (quantity <= 0) return SendItemLine(kind, name, unit, vatRate, quantity, value);
    long double unitPrice = value / quantity;
    Zaokraglij(&unitPrice, -2);
    if (quantity <= 1 || KwotaNaLiczbe(WartoscPozycji(unitPrice, quantity), -2) == KwotaNaLiczbe(value, -2))
        return SendItemLine(kind, name, unit, vatRate, quantity, unitPrice);
    const long double allButOne = quantity - 1;
    SendItemLine(kind, name, unit, vatRate, allButOne, unitPrice);
    return SendItemLine(kind, name, unit, vatRate, 1, value - WartoscPozycji(unitPrice, allButOne));
}

bool DF_FP600_SES::SprzedazTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                  long double price, long double discount) {
    return SendLineAfterDiscount(0x20, name, unit, vatRate, quantity, price, discount);
}

bool DF_FP600_SES::AnulowanieSprzedazyTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                             long double price, long double discount) {
    return SendLineAfterDiscount(0x2D, name, unit, vatRate, quantity, price, discount);
}

bool DF_FP600_SES::ZakonczenieTransakcji(int32_t systemNumber, long double cash, long double card, long double cheque,
                                         long double voucher) {
    if (!ParagonOtwarty) ThrowSesError(fpParagonNieOtwarty);
    const long double paid = cash + card + cheque + voucher;
    long double change = paid - SumaParagonu;
    Zaokraglij(&change, -2);
    AnsiString frame;
    frame += ESC;
    frame += 0x07;
    AppendAmount(frame, SumaParagonu);
    frame += AnsiString{ESC, 0x09, 0x30} + PaymentAmount(paid, 10) + LF;
    if (change > 0) frame += AnsiString{ESC, 0x09, 0x31} + PaymentAmount(change, 13) + LF;
    frame += AnsiString{ESC, 0x09, 0x3C} + std::to_string(systemNumber) + LF;
    frame += AnsiString{ESC, 0x24};
    SendFrame(frame.data(), static_cast<int>(frame.size()));
    Czekaj(DocumentPause);
    // The printer's receipt counter decides whether the receipt counts, as
    // a line the printer lost makes its total another than ours and the
    // printer still acknowledges, while an acknowledgement lost on the line
    // leaves a booked receipt. An end without the acknowledgement stays open
    // unless the counter shows it booked, and is left to the cancel.
    try {
        WaitEndAck();
    } catch (const Exception&) {
        // The line that lost the acknowledgement may lose the counter's
        // next reply as well: the counter is asked again, as after an
        // acknowledged end, before the end is called failed. A printer
        // silent to both reads may well have printed the receipt, so the
        // cashier is told to look before ringing it up again; the cancel
        // that follows finds nothing to close if it did.
        const std::optional<int> counter = ReadCounterAfterEnd();
        if (!counter) ThrowSesError(fpParagonMoglZostacWydrukowany);
        if (!CountsOneReceipt(*counter)) throw;
        ParagonOtwarty = false;
        return true;
    }
    // Acknowledged, the receipt is over on the printer whether it booked it
    // or not: a cancel now would find nothing to close.
    ParagonOtwarty = false;
    ConfirmAcknowledgedEnd();
    return true;
}

bool DF_FP600_SES::CountsOneReceipt(int counter) const {
    // 16 bits on the printer: the counter may wrap within the receipt.
    return ((counter - LicznikParagonow) & 0xFFFF) == 1;
}

// The printer has printed the receipt it acknowledged: an end answered 0
// for a counter reply lost on the line would have the cashier ring it up
// again, and the day's totals would count it twice. Where the counter stays
// silent, the acknowledgement is the printer's last word.
void DF_FP600_SES::ConfirmAcknowledgedEnd() {
    const std::optional<int> counter = ReadCounterAfterEnd();
    if (!counter) {
        Lib->ReportInfo(GetErrMsgSes(fpNiepotwierdzonyParagon));
        return;
    }
    if (!CountsOneReceipt(*counter)) ThrowSesError(fpParagonNiezaksiegowany);
}

std::optional<int> DF_FP600_SES::ReadCounterAfterEnd() {
    for (int attempt = 0; attempt < CounterAttemptsAfterEnd; ++attempt) {
        try {
            return ReadSettledCounter(ReceiptCounter);
        } catch (const Exception&) {
            // A reply that comes late would pass for the next read's.
            Drain();
        }
    }
    return std::nullopt;
}

bool DF_FP600_SES::AnulowanieBiezacegoParagonu() {
    const char frame[] = {ESC, 0x23};
    ParagonOtwarty = false;
    SendFrame(frame, 2);
    return true;
}

void DF_FP600_SES::PrzerwijTransakcje() {
    // The printer would keep the half-built receipt open and refuse the next
    // one; the cancel is tried even when the line failed just now. With no
    // receipt begun (or one a failed cancel has already let go) there is
    // nothing to cancel.
    if (!ParagonOtwarty) return;
    KLVQuietly([&] { AnulowanieBiezacegoParagonu(); });
    ParagonOtwarty = false;
}

bool DF_FP600_SES::DokonczenieDrukowania() {
    const char frame[] = {ESC, 0x2A};
    SendFrame(frame, 2);
    WaitAck();
    return true;
}

bool DF_FP600_SES::CzyTransakcjaOtwarta() {
    if (ParagonOtwarty) return true;
    for (int waits = 0;;) {
        unsigned char first = 0, second = 0;
        ReadStatusBytes(first, second);
        if (!(second & 0x01) && !(second & 0x40)) return (first & 0x02) != 0;
        if (++waits >= DrainWaits) ThrowSesError(fpZablokowaniePapieru);
        CzekajMs(CounterPause);
    }
}

bool DF_FP600_SES::SprzedazOpakowania(const char*, bool, long double, long double) { ThrowSesError(fpBrakOpakowan); }

bool DF_FP600_SES::AnulowanieSprzedazyOpakowania(const char*, bool, long double, long double) {
    ThrowSesError(fpBrakOpakowan);
}

// --- Reports -------------------------------------------------------------------------

bool DF_FP600_SES::RaportDobowyFiskalny() {
    const char frame[] = {ESC, 0x25};
    SendFrame(frame, 2);
    Czekaj(ReportPause);
    WaitAck();
    return true;
}

void DF_FP600_SES::SendPeriodicReport(char command, const char* from, const char* to) {
    if (!IsDateText(from) || !IsDateText(to)) ThrowSesError(fpBledneDaty);
    AnsiString frame{ESC, command};
    for (const char* date : {from, to}) {
        for (int i = 2; i < 8; ++i) frame += static_cast<char>(date[i] - '0');
    }
    SendFrame(frame.data(), static_cast<int>(frame.size()));
    Czekaj(ReportPause);
    WaitAck();
}

bool DF_FP600_SES::RaportOkresowyFiskalny(const char* from, const char* to) {
    SendPeriodicReport(0x28, from, to);
    return true;
}

bool DF_FP600_SES::RaportOkresowyPodsumowanie(const char* from, const char* to) {
    SendPeriodicReport(0x29, from, to);
    return true;
}

// --- Printouts -----------------------------------------------------------------------

bool DF_FP600_SES::PokwitowanieWplaty(const char* firstText, const char* secondText, long double amount, const char*) {
    const AnsiString frame = AnsiString{ESC, 0x73} + "20" + "20" + PrintoutText(secondText) + LF + "40" +
                             PrintoutAmount(amount, 14) + LF + "50" + "60" + PrintoutText(firstText) + LF + "70" +
                             AnsiString{ESC, 0x51};
    SendFrame(frame.data(), static_cast<int>(frame.size()));
    WaitAck();
    Czekaj(DocumentPause);
    return true;
}

bool DF_FP600_SES::PokwitowanieWyplaty(const char* firstText, const char* secondText, long double amount, const char*) {
    // The cash-out field holds 13 characters.
    const AnsiString frame = AnsiString{ESC, 0x73} + "30" + "20" + PrintoutText(firstText) + LF + "40" +
                             PrintoutAmount(amount, 13) + LF + "50" + "60" + PrintoutText(secondText) + LF + "70" +
                             AnsiString{ESC, 0x51};
    SendFrame(frame.data(), static_cast<int>(frame.size()));
    WaitAck();
    Czekaj(DocumentPause);
    return true;
}

bool DF_FP600_SES::ZamkniecieZmianyKasjera(long double income, long double, long double cash, long double, long double,
                                           long double, long double cashIn, long double, long double cashOut,
                                           long double depositsReturned, long double cashState, int, int, int,
                                           long double counted) {
    const bool negative = cash < 0 || income < 0 || cashState < 0;
    const long double shownCash = cash < 0 ? 0 : cash;
    const long double outgoing = cashOut + depositsReturned;
    const long double balance = shownCash + cashIn - outgoing;
    const auto amount = [](long double value) { return PrintoutAmount(value, 14) + LF; };
    int number = 0, further = 0;
    char name[KLV_CASHIER_BUFFER] = {};
    Lib->GetCashier(&number, name, &further);
    name[KLV_CASHIER_BUFFER - 1] = '\0';
    const AnsiString frame = AnsiString{ESC, 0x73} + "50" + "10" + "30" + amount(shownCash) + "40" + amount(cashIn) +
                             "50" + "60" + amount(shownCash + cashIn) + "70" + "90" + amount(outgoing) + "21" + "31" +
                             amount(balance) + "41" + amount(counted) + "51" + "61" + amount(balance - counted) + "71" +
                             LF + "81" + PrintoutText(name) + LF + "02" + AnsiString{ESC, 0x51};
    SendFrame(frame.data(), static_cast<int>(frame.size()));
    Czekaj(ShiftReportPause);
    WaitAck();
    if (negative) Lib->ReportInfo(GetTextKwoty(income, cash, cashState));
    return true;
}

// --- Queries -------------------------------------------------------------------------

bool DF_FP600_SES::PodajStawkiISprzedaz(int* states, short* rates, KLVExtended* firstAmounts,
                                        KLVExtended* secondAmounts) {
    for (int i = 0; i < KLV_RATE_COUNT; ++i) {
        if (states) states[i] = 0;
        if (rates) rates[i] = 0;
        if (firstAmounts) firstAmounts[i] = KLVExtendedFrom(0);
        if (secondAmounts) secondAmounts[i] = KLVExtendedFrom(0);
    }
    return true;
}

bool DF_FP600_SES::PodajStanKasy(KLVExtended* cash) {
    if (cash) *cash = KLVExtendedFrom(0);
    return true;
}

// The counter's 16-bit value + 1, once two reads in a row agree: the
// printer may move it between two reads.
int DF_FP600_SES::ReadSettledCounter(char command) {
    const char frame[] = {ESC, command};
    unsigned previous = 0;
    for (int read = 0; read < CounterReads; ++read) {
        SendFrame(frame, 2);
        WaitAck();
        const unsigned low = ReadByte();
        const unsigned high = ReadByte();
        const unsigned number = ((high << 8) | low) + 1;
        if (number == previous) return static_cast<int>(number);
        previous = number;
    }
    ThrowSesError(fpOdpowiedz);
}

bool DF_FP600_SES::PodajNrBiezParagonuIRaportuDobowego(int* receiptNumber, int* dailyReportNumber) {
    if (receiptNumber) *receiptNumber = 0;
    if (dailyReportNumber) *dailyReportNumber = 0;
    const int receipt = ReadSettledCounter(ReceiptCounter);
    if (receiptNumber) *receiptNumber = receipt;
    if (LiczbaGrup != 7) return true;
    CzekajMs(CounterPause);
    const int daily = ReadSettledCounter(static_cast<char>(0xD9));
    if (dailyReportNumber) *dailyReportNumber = daily;
    return true;
}

bool DF_FP600_SES::OtwarcieSzuflady(short drawer) {
    if (drawer < 0 || drawer > 3) drawer = 1;
    const char frame[] = {ESC, static_cast<char>(0x56 + drawer)};
    SendFrame(frame, 2);
    WaitAck();
    return true;
}

bool DF_FP600_SES::PodajStawki(int* states, short* rates) {
    Lib->GetRates(states, rates);
    return true;
}

bool DF_FP600_SES::SciagnijStawki(int* states, short* rates) {
    ReadModel(LiczbaGrup);
    const char frame[] = {ESC, static_cast<char>(0xD0)};
    SendFrame(frame, 2);
    WaitAck();
    const auto store = [&](int i, int state, short rate) {
        if (states) states[i] = state;
        if (rates) rates[i] = rate;
    };
    for (int i = 0; i < LiczbaGrup - 1; ++i) {
        const unsigned high = ReadByte();
        const unsigned low = ReadByte();
        if (high == 0xFF) {
            store(i, 0, 0);
            continue;
        }
        store(i, 1, static_cast<short>(high * 256 + low));
    }
    store(LiczbaGrup - 1, 1, -1);
    // A 5-group printer has no sixth and seventh rate.
    for (int i = LiczbaGrup; i < KLV_RATE_COUNT; ++i) store(i, 0, 0);
    return true;
}
