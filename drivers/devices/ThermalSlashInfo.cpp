#include "drivers/devices/ThermalSlashInfo.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "drivers/framework/DF_THERMAL_SES.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVReplyScan.h"

namespace {

constexpr int MinRates = 2;
constexpr int MaxRates = 6;
constexpr double RateUnused = 101;
constexpr double RateExempt = 100;

// What a parsed reply holds, before it goes into the session.
struct TInfo {
    int Error = 0;
    std::array<int, 8> Numbers{};
    std::array<double, 7> Rates{};
    std::array<double, 7> Sales{};
    unsigned long Receipt = 0;
    double Cash = 0;
    char Text[14] = {};
};

// "P1#X" nine integers, n rates, the receipt number, n totals, total 7, the
// cash state, the text: 13 + 2n fields. The text is read into its bounded
// field, the receipt number into an unsigned field that is stored as 32 bits.
int ScanInfo(const AnsiString& reply, int n, TInfo& info) {
    TKLVReplyScan scan(reply);
    if (!scan.Literal("P1#X") || !scan.Int(info.Error)) return scan.Count;
    for (int i = 0; i < 8 && scan.Literal(";") && scan.Int(info.Numbers[i]); ++i) {
    }
    for (int i = 0; i < n && scan.Literal("/") && scan.Real(info.Rates[i]); ++i) {
    }
    if (scan.Literal("/")) scan.Unsigned(info.Receipt);
    for (int i = 0; i < n && scan.Literal("/") && scan.Real(info.Sales[i]); ++i) {
    }
    if (scan.Literal("/")) scan.Real(info.Sales[6]);
    if (scan.Literal("/")) scan.Real(info.Cash);
    if (scan.Literal("/")) scan.Word(info.Text, sizeof info.Text - 1);
    return scan.Count;
}

}  // namespace

void KLVSendSlashInfoRequest(DF_THERMAL_SES& s) {
    static constexpr char Request[] = "\x1bP#s\x1b\\";
    s.InfoOdczytane = false;
    s.SendFrame(Request, sizeof Request);  // seven bytes with the terminating 0x00
}

void KLVStoreSlashInfo(DF_THERMAL_SES& s, const AnsiString& reply, bool exemptSeventh) {
    const int n = (static_cast<int>(std::count(reply.begin(), reply.end(), '/')) - 3) / 2;
    TInfo info;
    info.Rates.fill(RateUnused);
    const bool known = n >= MinRates && n <= MaxRates;
    if (known) {
        const int fields = ScanInfo(reply, n, info);
        if (fields >= 1) s.NrBleduDrukarki = info.Error;
        for (int i = 0; i < 8 && fields >= 2 + i; ++i) s.InfoLiczby[i] = info.Numbers[i];
        if (fields >= 11 + n) s.NrParagonu = static_cast<uint32_t>(info.Receipt);
        if (fields != 13 + 2 * n) s.ThrowSesError(sesBlednaOdpowiedz);
        std::memcpy(s.InfoTekst, info.Text, sizeof s.InfoTekst);
        s.StanKasy = info.Cash;
        Zaokraglij(&s.StanKasy, -2);
    }
    if (exemptSeventh) info.Rates[6] = RateExempt;
    for (int i = 0; i < 7; ++i) {
        s.StawkiDrukarki[i] = info.Rates[i];
        s.SprzedazStawek[i] = info.Sales[i];
        Zaokraglij(&s.SprzedazStawek[i], -2);
    }
    s.InfoOdczytane = known;
}
