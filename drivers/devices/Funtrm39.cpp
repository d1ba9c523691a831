// The Thermal 39 session's own operations.

#include "drivers/devices/Funtrm39.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "drivers/devices/ThermalRawFrameLog.h"
#include "drivers/devices/ThermalShortEnds.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVReplyScan.h"

namespace {

constexpr int InfoReplyLimit = 250;
constexpr int MinRates = 2;
constexpr int MaxRates = 6;
constexpr double RateUnused = 101;
constexpr double RateExempt = 100;
constexpr int ReportWait = 100;   // centiseconds the printer may take to answer after "#r"
constexpr int LogoutWait = 750;   // centiseconds the log-out may take
// The footer texts go into the frame whole up to this length, never
// further, so no text can outgrow the printer's line.
constexpr std::size_t MaxFooterText = 40;

const char* Flag(bool condition) { return condition ? "1" : "0"; }

long double DepositValue(const TKaucje& list) {
    long double value = 0;
    for (int i = 0; i < list.Licznik; ++i) value += list.Pozycja(i)->Ilosc * list.Pozycja(i)->Cena;
    return value;
}

// What a parsed reply holds, before it goes into the session.
struct TInfo {
    int Error = 0;
    std::array<int, 8> Numbers{};
    std::array<double, 7> Rates{};
    std::array<double, 7> Sales{};
    unsigned long Receipt = 0;
    double Gross = 0;
    char Text[14] = {};
};

// "P1#X" nine integers, n rates, the receipt number, n totals, total 7, the
// gross total, the text: 13 + 2n fields. The text is read into its bounded
// field.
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
    if (scan.Literal("/")) scan.Real(info.Gross);
    if (scan.Literal("/")) scan.Word(info.Text, sizeof info.Text - 1);
    return scan.Count;
}

AnsiString FooterLine(DF_THERMAL_SES& s, const AnsiString& text) {
    AnsiString line = KLVThermalFieldText(text.c_str()).substr(0, MaxFooterText);
    s.ToMazovia(line.data());
    return line + "\r";
}

}  // namespace

bool DF_THERMAL39_SES::SendFrame(const char* bytes, int count) { return KLVSendFrameRawLogged(*this, bytes, count); }

bool DF_THERMAL39_SES::OdczytajInfoDrukarki() {
    static constexpr char Request[] = "\x1bP#s\x1b\\";
    InfoOdczytane = false;
    SendFrame(Request, sizeof Request);  // seven bytes with the terminating 0x00
    const AnsiString reply = ReadReply(InfoReplyLimit, false);
    const int n = (static_cast<int>(std::count(reply.begin(), reply.end(), '/')) - 3) / 2;

    TInfo info;
    info.Rates.fill(RateUnused);
    const bool known = n >= MinRates && n <= MaxRates;
    if (known) {
        const int fields = ScanInfo(reply, n, info);
        if (fields >= 1) NrBleduDrukarki = info.Error;
        for (int i = 0; i < 8 && fields >= 2 + i; ++i) InfoLiczby[i] = info.Numbers[i];
        if (fields >= 11 + n) NrParagonu = static_cast<uint32_t>(info.Receipt);
        if (fields != 13 + 2 * n) ThrowSesError(sesBlednaOdpowiedz);
        std::memcpy(InfoTekst, info.Text, sizeof InfoTekst);
        StanKasy = info.Gross;
        Zaokraglij(&StanKasy, -2);
    }
    info.Rates[6] = RateExempt;
    for (int i = 0; i < 7; ++i) {
        StawkiDrukarki[i] = info.Rates[i];
        SprzedazStawek[i] = info.Sales[i];
        Zaokraglij(&SprzedazStawek[i], -2);
    }
    InfoOdczytane = known;
    return true;
}

bool DF_THERMAL39_SES::ZakonczenieTransakcji(int, long double pay1, long double pay2, long double pay3,
                                            long double pay4) {
    if (!CzyTransakcjaOtwarta()) ThrowSesError(sesBrakParagonu);
    const long double cash = pay1 < 0 ? 0 : pay1;
    const long double change = cash - SumaParagonu;
    const AnsiString footers[] = {Konfig.LiniaDodatkowa1, Konfig.LiniaDodatkowa2, Konfig.LiniaDodatkowa3};
    int footerCount = 0;
    for (const AnsiString& f : footers) footerCount += f.empty() ? 0 : 1;

    char cashier[16];
    std::snprintf(cashier, sizeof cashier, "%02dx", NrKasjera);
    AnsiString text = std::to_string(footerCount) + ";0;0;0;";
    for (bool flag : {pay1 > 0, pay2 > 0, pay3 > 0, pay4 > 0, KaucjePobrane.Licznik > 0, KaucjeZwrocone.Licznik > 0})
        text += AnsiString(Flag(flag)) + ";";
    text += "1$x";
    text += AnsiString(cashier) + "\r";
    for (const AnsiString& f : footers) text += FooterLine(*this, f);
    text += AnsiString(5, '\r');
    for (long double amount : {SumaParagonu, 0.0L, cash, pay2, pay3, pay4, DepositValue(KaucjePobrane),
                               DepositValue(KaucjeZwrocone), change})
        text += Kwota(amount) + "/";
    SendText(text);
    CheckStatus();
    return true;
}

bool DF_THERMAL39_SES::ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards,
                                                long double cheques, long double vouchers, long double euroValue,
                                                long double, long double) {
    return KLVEuroEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue);
}

bool DF_THERMAL39_SES::ZakonczenieTransakcjiFullWypas(int systemNumber, const char*, long double cash,
                                                     long double cards, long double cheques, long double vouchers,
                                                     long double euroValue, long double, long double,
                                                     long double extraAmount) {
    return KLVFullEndAsCash(*this, systemNumber, cash, cards, cheques, vouchers, euroValue, extraAmount);
}

bool DF_THERMAL39_SES::SprzedazOpakowania(const char*, bool, long double, long double) { return true; }

bool DF_THERMAL39_SES::AnulowanieSprzedazyOpakowania(const char*, bool, long double, long double) { return true; }

bool DF_THERMAL39_SES::RaportDobowyFiskalny() {
    SendText("#r");
    const char enq = 0x05;
    SendFrame(&enq, 1);
    if (WaitForInput(ReportWait)) CheckStatus();
    else Lib->ReportInfo(GetText(2));
    return true;
}

bool DF_THERMAL39_SES::ZamkniecieZmianyKasjera(int, int, long double income, long double, long double cash,
                                              long double, long double, long double, long double, long double,
                                              long double, long double, long double cashState, int, long double) {
    SendText("0#k" + KLVThermalFieldText(GetText(3).c_str()) + "\r" + NazwaKasjera + "\r");
    WaitForInput(LogoutWait);
    CheckStatus();
    LoginCashier();
    if (income < 0 || cash < 0 || cashState < 0) Lib->ReportInfo(GetTextKwoty(income, cash, cashState));
    return true;
}

bool DF_THERMAL39_SES::ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income,
                                                  long double outgoings, long double cash, long double cards,
                                                  long double cheques, long double vouchers, long double cashIn,
                                                  long double depositsTaken, long double cashOut,
                                                  long double depositsReturned, long double cashState, int stornos,
                                                  long double counted, long double euroValue, long double,
                                                  long double) {
    return ZamkniecieZmianyKasjera(receipts, cancelled, income, outgoings, cash + euroValue, cards, cheques,
                                   vouchers, cashIn, depositsTaken, cashOut, depositsReturned, cashState, stornos,
                                   counted);
}

bool DF_THERMAL39_SES::ZamkniecieZmianyKasjeraFullWypas(
    int receipts, int cancelled, long double income, long double outgoings, long double cash, long double cards,
    long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
    long double depositsReturned, long double cashState, int stornos, long double counted, long double euroValue,
    long double, long double, long double extraAmount, const char*) {
    return ZamkniecieZmianyKasjera(receipts, cancelled, income, outgoings, cash + euroValue + extraAmount, cards,
                                   cheques, vouchers, cashIn, depositsTaken, cashOut, depositsReturned, cashState,
                                   stornos, counted);
}
