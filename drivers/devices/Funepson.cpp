// The Epson TM-T801FV session's own operations.

#include "drivers/devices/Funepson.h"

#include <algorithm>
#include <climits>
#include <string>

#include "drivers/devices/Funinnop.h"

bool DF_EPSON801_SES::SendSaleLine(const char* name, short vatRate, bool storno, long double quantity,
                                   long double price, long double discount) {
    return KLVProfitSaleLine(*this, name, vatRate, storno, quantity, price, discount);
}

bool DF_EPSON801_SES::PrzerwijTransakcje() { return AnulowanieBiezacegoParagonu(); }

bool DF_EPSON801_SES::RaportDobowyFiskalny() {
    int date[5] = {};
    ReadClock(&date[0], &date[1], &date[2], &date[3], &date[4]);
    // The numbers are not padded: year 2031, month 4, day 9 gives "1;31;4;9#r".
    SendText(
        "1;" + std::to_string(date[0] % 100) + ";" + std::to_string(date[1]) + ";" + std::to_string(date[2]) + "#r",
        false);
    // Multiplied as long long so that a huge setting cannot overflow before the clamp; 30 becomes
    // 3000 and a negative setting becomes 0.
    const long long wait = std::clamp<long long>(100LL * Konfig.TimeoutRFsek, 0, INT_MAX);
    // A wait that fails is only reported to the host; the method still returns true.
    if (!WaitStatus(static_cast<int>(wait))) Lib->ReportInfo(GetText(2));
    return true;
}

// The drawer number is ignored: the same bytes go out for any value.
bool DF_EPSON801_SES::OtwarcieSzuflady(short) {
    static constexpr char Drawer[] = "\x1bP1$d\x1b\\";
    SendFrame(Drawer, sizeof Drawer - 1);  // seven bytes: no check, no terminating zero
    return true;
}
