// The Elzab reports, VAT rates, sales per rate, counters and the drawer,
// all through the library; the cash state and the shift opening need no
// printer work.

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drivers/devices/Funomega.h"
#include "drivers/framework/Funpomoc.h"
#include "interfaces/KLVExtended.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

// Answers report, rate, counter and drawer requests by calling the functions held in Entry. The
// operations that use Entry first call RequireOpen, and most pass the returned code to
// CheckResult, whose verdict becomes the result. SciagnijStawki sets rateCount, which later bounds
// the per-rate loop of PodajStawkiISprzedaz. Results go into arrays and pointers owned by the
// caller.
constexpr int ExemptValue = 10000;
constexpr int NotSetValue = 25500;
constexpr short NotSetRate = 101;
constexpr short ExemptRate = -1;

// Two digits of a date text, strictly: anything else raises.
int DatePart(const char* text, std::size_t from) {
    // A null text counts as length 0, so it raises the same error as a short one.
    const std::size_t length = text ? std::strlen(text) : 0;
    // The length test comes first, so both reads stay inside the text for offsets up to 6. The
    // casts are needed because isdigit is undefined for negative char values.
    const bool digits = length >= 8 && std::isdigit(static_cast<unsigned char>(text[from])) &&
                        std::isdigit(static_cast<unsigned char>(text[from + 1]));
    if (!digits) throw EConvertError(u"Błędna data: " + AnsiToUnicode(text ? text : ""));
    return StrToInt(AnsiString(text + from, 2));
}

// The library's number of hundredths, with "." or "," as its separator
// whatever the process's locale says; false when it is no number.
bool ReadHundredths(const char* text, long double& value) {
    // The text must not be null. The copy lets the comma be replaced without touching the caller's
    // buffer.
    std::string number = text;
    for (char& c : number)
        if (c == ',') c = '.';
    // from_chars skips no leading blanks, so both ends are trimmed here; an empty or blank text
    // returns false.
    const std::size_t start = number.find_first_not_of(' ');
    const std::size_t end = number.find_last_not_of(' ');
    if (start == std::string::npos) return false;
    // from_chars reads "." whatever the process's locale is.
    double parsed = 0;
    const char* first = number.data() + start;
    const char* last = number.data() + end + 1;
    const auto [stop, error] = std::from_chars(first, last, parsed);
    // Stopping before the end means trailing characters, so "12a" is refused while " 12300,5 "
    // gives 12300.5. The value is written only on success.
    if (error != std::errc() || stop != last) return false;
    value = parsed;
    return true;
}

}  // namespace

bool DF_OMEGA_SES::PodajStanKasy(KLVExtended* amount) {
    if (amount) *amount = KLVExtendedFrom(0.0L);
    return true;
}

bool DF_OMEGA_SES::RaportDobowyFiskalny() {
    RequireOpen();
    LogLine("  ->", "RaportDobowyFiskalny");
    const bool done = CheckResult(Entry.DailyReport(0), "RaportDobowyFiskalny");
    if (done) LogLine("  <-", "RaportDobowyFiskalny");
    return done;
}

bool DF_OMEGA_SES::PeriodReport(int kind, const char* from, const char* to) {
    RequireOpen();
    // For "20240315" the offsets 2, 4 and 6 give 24, 3 and 15; the century digits are not sent.
    // Both dates are parsed before the library call, so a bad date raises before a report starts.
    const int fromYear = DatePart(from, 2), fromMonth = DatePart(from, 4), fromDay = DatePart(from, 6);
    const int toYear = DatePart(to, 2), toMonth = DatePart(to, 4), toDay = DatePart(to, 6);
    return CheckResult(Entry.PeriodReport(kind, fromYear, fromMonth, fromDay, toYear, toMonth, toDay), "0");
}

bool DF_OMEGA_SES::RaportOkresowyFiskalny(const char* from, const char* to) { return PeriodReport(1, from, to); }

bool DF_OMEGA_SES::RaportOkresowyPodsumowanie(const char* from, const char* to) { return PeriodReport(0, from, to); }

bool DF_OMEGA_SES::PodajStawkiISprzedaz(int* flags, short* outRates, KLVExtended* nets, KLVExtended* taxes) {
    RequireOpen();
    LogLine("  ->", "PodajStawkiISprzedaz");
    for (int i = 0; i < rateCount && i < RateSlots; ++i) {
        // Skipped slots leave the caller's four arrays untouched, so the caller must preset them.
        if (rateFlags[i] == 0) continue;
        char buffer[LibraryTextSize] = {};
        const char letter[2] = {static_cast<char>('A' + i), '\0'};
        const int code = Entry.pReadSelTotal(letter, buffer);
        // Ends the text even if the library filled the whole buffer.
        buffer[sizeof buffer - 1] = '\0';
        if (code != 0) {
            Entry.pErrMessage(code, errText);
            errText[sizeof errText - 1] = '\0';
            Lib->ReportError(errText);
            LogLine("  <-", AnsiString("### Error: ") + errText);
            LogLine("  <-!", "PodajStawkiISprzedaz");
            return false;
        }
        long double hundredths = 0;
        // An unreadable total skips this rate without failing the whole call.
        if (!ReadHundredths(buffer, hundredths)) continue;
        const long double gross = hundredths / 100;
        // Rates are hundredths of a percent, and the exempt marker -1 must count as 0 here. A
        // total of 12300 is 123.00 gross; at rate 2300 the net is 123.00 / 1.23 = 100.00.
        const long double rate = rates[i] == ExemptRate ? 0 : rates[i];
        long double net = gross / (1 + rate / 10000);
        Zaokraglij(&net, -2);
        nets[i] = KLVExtendedFrom(net);
        // The tax is the remainder after rounding the net, so the two add up to the gross.
        taxes[i] = KLVExtendedFrom(gross - net);
        outRates[i] = rates[i];
        flags[i] = 1;
        LogLine("    ", GetText(otSprzedazBrutto) + " " + letter + ": " + FloatToStr(static_cast<double>(gross)));
    }
    LogLine("  <-", "PodajStawkiISprzedaz");
    return true;
}

bool DF_OMEGA_SES::PodajStawki(int* flags, short* outRates) {
    Lib->GetRates(flags, outRates);
    return true;
}

bool DF_OMEGA_SES::SciagnijStawki(int* flags, short* outRates) {
    RequireOpen();
    int count = 0;
    int values[RateSlots] = {};
    const int code =
        Entry.ReadVAT(&count, &values[0], &values[1], &values[2], &values[3], &values[4], &values[5], &values[6]);
    if (!CheckResult(code, "0")) return false;
    // The library's count is clamped to the array size, as it bounds the loops over the rate
    // slots.
    rateCount = count < 0 ? 0 : count > RateSlots ? RateSlots : count;
    for (int i = 0; i < rateCount; ++i) {
        // 25500 becomes rate 101 with flag 0, 10000 becomes -1 with flag 1, and a value such as
        // 2300 passes unchanged with flag 1.
        if (values[i] == NotSetValue) {
            outRates[i] = NotSetRate;
            flags[i] = 0;
        } else if (values[i] == ExemptValue) {
            outRates[i] = ExemptRate;
            flags[i] = 1;
        } else {
            outRates[i] = static_cast<short>(values[i]);
            flags[i] = 1;
        }
    }
    return true;
}

bool DF_OMEGA_SES::PodajNrBiezParagonuIRaportuDobowego(int* receiptNumber, int* dailyReportNumber) {
    RequireOpen();
    // Locals hold both answers, so the caller's numbers change only if both queries succeed. A
    // daily report number of 41 from the library is returned as 42.
    int first = 0, second = 0;
    if (!CheckResult(Entry.ReceiptNumber(&first), "0")) return false;
    if (!CheckResult(Entry.DailyReportNumber(&second), "0")) return false;
    *receiptNumber = first;
    *dailyReportNumber = second + 1;
    return true;
}

bool DF_OMEGA_SES::OtwarcieSzuflady(short drawer) {
    RequireOpen();
    return CheckResult(Entry.OpenDrawer(static_cast<int>(drawer)), "0");
}
