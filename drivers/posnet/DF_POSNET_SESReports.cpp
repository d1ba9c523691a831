// Everything outside the receipt: VAT rates and sales, the fiscal reports,
// counters, the drawer, the cashier's shift and the non-fiscal forms (cash
// receipts and the shift report).

#include <array>
#include <cstring>
#include <string>

#include "drivers/framework/KLVFormat.h"
#include "drivers/posnet/DF_POSNET_SES.h"
#include "drivers/posnet/ELowLevelError.h"
#include "drivers/posnet/PosnetText_p.h"
#include "drivers/posnet/TLowProtocol.h"
#include "interfaces/KLVExtended.h"
#include "library/foundation/TxfTools.h"

namespace {

// The position in both field tables is the rate index used everywhere else: IndeksStawki's result
// and the slot in the host's arrays. Both must keep the same letter order.
constexpr const char* RateFields[KLV_RATE_COUNT] = {"va", "vb", "vc", "vd", "ve", "vf", "vg"};
constexpr const char* SalesFields[KLV_RATE_COUNT] = {"pa", "pb", "pc", "pd", "pe", "pf", "pg"};

// What vatget answers for a rate letter besides a percentage.
constexpr long double RateExempt = 100;
constexpr long double RateUnused = 101;
// Beyond this a percentage cannot be a rate; it would not fit the host's
// 16-bit field.
constexpr long double RateLimit = 327;

constexpr int FormShift = 26;
constexpr int FormCash = 29;
constexpr int CashierNameLength = 32;
constexpr int CashierBuffer = 304;
constexpr std::size_t CashOutNameLength = 19;
constexpr std::size_t NamedFormLength = 16;

// A rate in hundredths of a percent, rounded to the nearest hundredth: 2.10
// reaches the driver as the binary fraction just below it, and must still
// give 210.
short Hundredths(long double percent) { return static_cast<short>(TxfTools::Round(percent * 100, 0)); }

AnsiString Amount(long double value) { return KLVFormatTranslation(nullptr, "%.02Lf", value); }

// The amount on a line of its own within the form's line.
AnsiString AmountBelow(long double value) {
    AnsiString text = "\n";
    text += Amount(value);
    return text;
}

}  // namespace

// Copies every rate out of the reply, so that callers can send another command afterwards without
// needing this reply again.
void DF_POSNET_SES::ReadRates(const TPacketIn& reply, std::array<long double, KLV_RATE_COUNT>& percent) {
    for (int i = 0; i < KLV_RATE_COUNT; ++i) {
        percent[i] = reply.getDouble(RateFields[i]);
        // The limit of 327 gives 32700 hundredths, still inside the 32767 of a short. A larger
        // value is treated as a garbled reply, not cut down to some other rate.
        if (percent[i] > RateLimit && percent[i] != RateExempt && percent[i] != RateUnused)
            throw ELowLevelError(POSNET_LOW_BAD_REPLY, LgTools());
    }
}

// A rate of 23 percent gives 2300 with state 1, an exempt one -1 with state 1, an unused one -1
// with state 0. The whole reply is checked first, so a failure leaves the host's arrays as they
// were. Both need KLV_RATE_COUNT entries.
void DF_POSNET_SES::SciagnijStawki(int* states, short* rates) {
    Operation("SciagnijStawki", [&] {
        std::array<long double, KLV_RATE_COUNT> percent{};
        ReadRates(Send(TPacketOut("vatget")), percent);
        for (int i = 0; i < KLV_RATE_COUNT; ++i) {
            const long double v = percent[i];
            rates[i] = v == RateExempt || v == RateUnused ? -1 : Hundredths(v);
            states[i] = v == RateUnused ? 0 : 1;
        }
    });
}

// Combines two replies, the rates and the gross sales by rate, and splits each gross amount into
// net and VAT. An unused slot gets rate 0 here, not the -1 of SciagnijStawki, and zero amounts
// whatever sales were reported. Host arrays are written only after both replies were read.
void DF_POSNET_SES::PodajStawkiISprzedaz(int* states, short* rates, KLVExtended* netAmounts, KLVExtended* vatAmounts) {
    Operation("PodajStawkiISprzedaz", [&] {
        std::array<long double, KLV_RATE_COUNT> percent{};
        ReadRates(Send(TPacketOut("vatget")), percent);
        std::array<long double, KLV_RATE_COUNT> gross{};
        const TPacketIn& sales = Send(TPacketOut("stot"));
        // Sales arrive in whole hundredths: 12300 becomes 123.00.
        for (int i = 0; i < KLV_RATE_COUNT; ++i) gross[i] = sales.getDouble(SalesFields[i]) / 100;
        for (int i = 0; i < KLV_RATE_COUNT; ++i) {
            const long double v = percent[i];
            const long double g = gross[i];
            long double net = 0;
            long double vat = 0;
            if (v == RateExempt) {
                rates[i] = -1;
                net = g;
                states[i] = 1;
            } else if (v == RateUnused) {
                rates[i] = 0;
                states[i] = 0;
            } else {
                rates[i] = Hundredths(v);
                // Works from the rounded rate, so the split agrees with the rate handed to the
                // host. A gross of 123.00 at 2300 is divided by 1.23: net 100.00, VAT 23.00.
                const long double p = rates[i] / 100.0L;
                net = g / (p * 0.01L + 1);
                // Taken as the remainder, so that net and VAT add up to the gross; neither is
                // rounded here.
                vat = g - net;
                states[i] = 1;
            }
            netAmounts[i] = KLVExtendedFrom(net);
            vatAmounts[i] = KLVExtendedFrom(vat);
        }
    });
}

// Waits up to ReportTimeout, 20 seconds by default, instead of the 5 seconds of ordinary commands.
// The date sent is this computer's current one.
void DF_POSNET_SES::RaportDobowyFiskalny() {
    Operation("RaportDobowyFiskalny",
              [&] { Protocol->sendAndReceive(TPacketOut("dailyrep", {TParamOut("da", Now(), true)}), ReportTimeout); });
}

void DF_POSNET_SES::RaportOkresowyFiskalny(bool summary, TDateTime from, TDateTime to) {
    Operation("RaportOkresowyFiskalny", [&] {
        Protocol->send(TPacketOut("periodicrepbydates",
                                  {TParamOut("fd", from, true), TParamOut("td", to, true), TParamOut("su", summary)}),
                       ReportTimeout);
    });
}

void DF_POSNET_SES::PodajNrBiezParagonuIRaportuDobowego(int& receiptNumber, int& reportNumber) {
    Operation("PodajNrBiezParagonuIRaportuDobowego", [&] {
        const TPacketIn& reply = Send(TPacketOut("scnt"));
        // The field bt is preferred; bn is read only when the reply has no bt.
        const int receipt = reply.hasParam("bt") ? reply.getInt("bt") : reply.getInt("bn");
        // The number returned is one above the printer's rd: 41 gives 42.
        const int report = reply.getInt("rd") + 1;
        // Assigned only after both fields were read, so a bad reply never leaves the caller with
        // one new and one old number.
        receiptNumber = receipt;
        reportNumber = report;
    });
}

void DF_POSNET_SES::OtwarcieSzuflady() {
    Operation("OtwarcieSzuflady", [&] { Send(TPacketOut("opendrwr")); });
}

void DF_POSNET_SES::OtwarcieZmianyKasjera() {
    Operation("OtwarcieZmianyKasjera", [&] {
        int number = 0;
        int further = 0;
        // Zeroed so that the name reads as empty if the host writes nothing.
        char name[CashierBuffer] = {};
        Lib->GetCashier(&number, name, &further);
        // A name that fills the whole buffer would otherwise have no end for PosnetCut to find.
        name[CashierBuffer - 1] = '\0';
        Send(TPacketOut("login", {TParamOut("na", PosnetCut(name, CashierNameLength)), TParamOut("nk", number),
                                  TParamOut("dr", true)}));
    });
}

// Sends nothing and returns normally, so the caller sees success; only the two log lines show the
// call and mark it as unsupported.
void DF_POSNET_SES::DrukujStanKasy(long double) {
    const AnsiString name = Ansi("DrukujStanKasy (nieobsługiwane)");
    Log("->", name);
    Log("<-", name);
}

void DF_POSNET_SES::FormStart(int form, int header) {
    Send(TPacketOut("formstart", {TParamOut("fn", form), TParamOut("fh", header)}));
}

void DF_POSNET_SES::FormCmd(int form, int command) {
    Send(TPacketOut("formcmd", {TParamOut("fn", form), TParamOut("cm", command)}));
}

void DF_POSNET_SES::FormLine(int form, int line, const AnsiString& text) {
    TPacketOut packet("formline");
    if (!text.empty()) packet.add(TParamOut("s1", text));
    packet.add(TParamOut("fn", form));
    packet.add(TParamOut("fl", line));
    Send(packet);
}

void DF_POSNET_SES::FormEnd(int form) { Send(TPacketOut("formend", {TParamOut("fn", form)})); }

// A failed FormStart leaves at once, with no FormEnd. After that, a failing line still gets its
// FormEnd, whose own failure is swallowed so that the caller hears the first error. On the normal
// path a failing FormEnd does reach the caller.
template <class Lines>
void DF_POSNET_SES::Form(int form, int header, Lines&& lines) {
    FormStart(form, header);
    try {
        lines();
    } catch (...) {
        // A form left open would swallow the printer's next document.
        try {
            FormEnd(form);
        } catch (...) {
        }
        throw;
    }
    FormEnd(form);
}

void DF_POSNET_SES::Pokwitowanie(const AnsiString&, const AnsiString& second, bool cashIn, const AnsiString&,
                                 long double amount) {
    Operation(Ansi(cashIn ? "Pokwitowanie wpłaty" : "Pokwitowanie wypłaty"), [&] {
        Form(FormCash, cashIn ? 0 : 1, [&] {
            FormCmd(FormCash, 0);
            FormLine(FormCash, cashIn ? 7 : 14, Amount(amount) + Ansi("zł"));
            if (!cashIn && !second.empty()) FormLine(FormCash, 1, PosnetCut(second, CashOutNameLength));
            FormCmd(FormCash, 0);
            FormLine(FormCash, 16, "");
            FormCmd(FormCash, 0);
            FormCmd(FormCash, 0);
            FormLine(FormCash, 17, "");
            FormLine(FormCash, 18, "");
        });
    });
}

void DF_POSNET_SES::ZamkniecieZmianyKasjera(int receipts, int cancelled, const std::array<long double, 11>& a,
                                            int stornos, long double, long double namedAmount, const AnsiString& name) {
    Operation("ZamkniecieZmianyKasjeraFullWypas", [&] {
        Form(FormShift, 0, [&] {
            FormCmd(FormShift, 0);
            FormLine(FormShift, 2, Amount(a[0]));
            FormLine(FormShift, 3, Amount(a[2]));
            FormLine(FormShift, 4, AmountBelow(a[3]));
            FormLine(FormShift, 5, AmountBelow(a[4]));
            FormLine(FormShift, 6, AmountBelow(a[5]));
            if (namedAmount != 0) FormLine(FormShift, 6, PosnetCut(name, NamedFormLength) + "\n" + Amount(namedAmount));
            FormLine(FormShift, 7, Amount(a[6]));
            FormLine(FormShift, 8, Amount(a[7]));
            FormCmd(FormShift, 0);
            FormLine(FormShift, 9, Amount(a[1]));
            FormLine(FormShift, 10, Amount(a[8]));
            FormLine(FormShift, 11, Amount(a[9]));
            FormCmd(FormShift, 0);
            FormLine(FormShift, 19, Amount(a[10]));
            FormCmd(FormShift, 0);
            FormLine(FormShift, 20, std::to_string(receipts));
            FormLine(FormShift, 21, std::to_string(cancelled));
            FormLine(FormShift, 22, std::to_string(stornos));
            FormCmd(FormShift, 0);
        });
    });
}
