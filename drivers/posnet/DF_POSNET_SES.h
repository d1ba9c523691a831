#pragma once
// The Posnet session: reads its settings from the host, owns the transport
// (TLowProtocol) and the state of the receipt being built, and carries every
// fiscal operation as Posnet commands. It has no base class and no virtual
// operations: the export layer calls it directly.
//
// Every fiscal operation logs "->" and its name before it starts, "<-" when
// it ends and "<-!" when it fails; the exception then passes on unchanged.
//
// Amounts cross to the printer as whole hundredths (long2Int), quantities
// with three decimals. Host texts are cut to the printer's field lengths;
// the frame layer blanks the frame's own marks in them.
//
// VAT rates: the host's rate table (callback 10) maps a line's rate to the
// printer's rate index; a rate the table does not hold is refused (text 3),
// never booked at another rate.
//
// Test seams, read once when the session opens: the environment variable
// KLV_DRVAXO_TIMEOUT_MS replaces every reply time-out (5 and 20 seconds),
// KLV_DRVAXO_PAUSE_MS the 5-second pause between status polls of a busy
// printer, so that a test steps through silence and busy phases quickly.

#include <array>
#include <memory>

#include "drivers/framework/TKaucje.h"
#include "drivers/posnet/DF_POSNET_LIB.h"
#include "interfaces/KLVDriverApi.h"
#include "platform/SysUtils.h"
#include "platform/TObject.h"
#include "platform/Text.h"

class TLowProtocol;
class TMLgExtTools;
class TPacketIn;
class TPacketOut;

// a x b rounded half away from zero to 2 places: the value of a line.
long double WartoscPozycjiPosnet(long double a, long double b);

class DF_POSNET_SES : public TObject {
    BRL_CLASS(DF_POSNET_SES, TObject)
    // Reads the settings, creates the transport (it connects with the first
    // command), opens "df.dbg" as the log when that file exists in the
    // current folder, and takes the VAT rates from the host. Sends nothing.
    DF_POSNET_SES(DF_POSNET_LIB* lib, int hostContext);
    DF_POSNET_SES(const DF_POSNET_SES&) = delete;
    DF_POSNET_SES& operator=(const DF_POSNET_SES&) = delete;
    ~DF_POSNET_SES() override;

    // ---- Shared routines --------------------------------------------------------
    AnsiString GetText(int number) const;
    // The value times 10^places (0 to 4), rounded half away from zero.
    int long2Int(long double value, int places) const;
    // The printer's index (0 to 6) of the rate in hundredths of a percent;
    // text 3 when the rate table does not hold it.
    int IndeksStawki(int rate) const;
    void WyczyscTransakcje();
    // The host fills both arrays (callback 10); nothing without it.
    void PodajStawki(int* states, short* rates);
    void UstawDodParamTransakcji(long double value) { SumaRabatow = value; }
    void SetNip(const AnsiString& text) { Nip = text; }

    // ---- The receipt ----------------------------------------------------------
    void RozpoczecieTransakcji(bool packaging);
    void TrInit();
    void TrPackInit();
    void SprzedazTowaru(const AnsiString& name, const AnsiString& unit, bool storno, long double discount,
                        long double price, long double quantity, int vatRate);
    void SprzedazOpakowania(const AnsiString& name, bool returned, bool storno, long double price,
                            long double quantity);
    void ZakonczenieTransakcji(int number, const AnsiString& paymentName, long double namedAmount,
                               long double exchangeRate, long double currencyAmount, long double currencyValue,
                               long double form4, long double form3, long double form2, long double form0);
    // Quiet: no log lines, every failure swallowed.
    void AnulowanieBiezacegoParagonu(bool quiet);
    // A receipt export failed: cancels the receipt quietly and marks it
    // aborted, so that every later line, deposit and end of it fails (the
    // printer's "no transaction" error) until a new receipt begins; the
    // host must not hear that a receipt was printed when part of it was
    // refused.
    void PrzerwijTransakcje();
    bool CzyTransakcjaOtwarta();

    // ---- Reports, rates, cash documents, shifts --------------------------------------
    void SciagnijStawki(int* states, short* rates);
    void PodajStawkiISprzedaz(int* states, short* rates, KLVExtended* netAmounts, KLVExtended* vatAmounts);
    void RaportDobowyFiskalny();
    void RaportOkresowyFiskalny(bool summary, TDateTime from, TDateTime to);
    void PodajNrBiezParagonuIRaportuDobowego(int& receiptNumber, int& reportNumber);
    void OtwarcieSzuflady();
    void OtwarcieZmianyKasjera();
    void DrukujStanKasy(long double amount);
    void Pokwitowanie(const AnsiString& first, const AnsiString& second, bool cashIn, const AnsiString& third,
                      long double amount);
    // A1 to A11, N1 to N3 of the shift report, and the further payment form.
    void ZamkniecieZmianyKasjera(int receipts, int cancelled, const std::array<long double, 11>& amounts, int stornos,
                                 long double countedCash, long double namedAmount, const AnsiString& name);

    DF_POSNET_LIB* Lib;
    int KontekstHosta;

private:
    TMLgExtTools* LgTools() const { return Lib->GetLgTools(); }
    void Log(const char* direction, const AnsiString& text);
    // Runs `work` inside the operation's log frame.
    template <class Work>
    void Operation(const AnsiString& name, Work&& work);
    const TPacketIn& Send(const TPacketOut& packet);
    void FormStart(int form, int header);
    void FormCmd(int form, int command);
    void FormLine(int form, int line, const AnsiString& text);
    void FormEnd(int form);
    // Runs the form's lines between FormStart and a FormEnd that is sent
    // also when a line fails.
    template <class Lines>
    void Form(int form, int header, Lines&& lines);
    void ReadRates(const TPacketIn& reply, std::array<long double, KLV_RATE_COUNT>& percent);
    void SprawdzNiePrzerwany() const;
    // Sends the receipt end; one whose reply the line lost or garbled counts
    // only when the printer then reports its receipt closed.
    void TrEnd(const TPacketOut& end);

    int Medium = 0;
    AnsiString PortDF;
    AnsiString EthernetIP;
    int EthernetPort = 5001;
    int NIPMode = 0;
    int RabateMode = 0;
    int Timeout = 5000;
    int ReportTimeout = 20000;
    std::unique_ptr<TLowProtocol> Protocol;
    std::array<int, KLV_RATE_COUNT> StanyStawek{};
    std::array<short, KLV_RATE_COUNT> Stawki{};
    long double SumaParagonu = 0;
    long double SumaRabatow = 0;
    TKaucje KaucjeWydane;
    TKaucje KaucjePrzyjete;
    int TrybTransakcji = 0;
    bool ParagonPrzerwany = false;
    AnsiString Nip;
};

// How the export edge cancels the open receipt of a failed Posnet export:
// quietly, so the host hears the first failure only.
inline void KLVCancelOpenReceipt(DF_POSNET_SES& session) { session.PrzerwijTransakcje(); }

template <class Work>
void DF_POSNET_SES::Operation(const AnsiString& name, Work&& work) {
    Log("->", name);
    try {
        std::forward<Work>(work)();
    } catch (...) {
        try {
            Log("<-!", name);
        } catch (...) {
        }
        throw;
    }
    Log("<-", name);
}
