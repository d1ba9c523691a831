#pragma once
// The FP600 printer's session: a binary protocol on one serial line. Every
// command is ESC, one command byte and fixed fields (no length, no check, no
// terminator), so the printer knows each command's end by its own table;
// it answers with single bytes: ACK, NAK, two status bytes, counters.
//
// Two things shape the code:
// - Flow control is the session's own: before every byte it waits for CTS
//   (up to 5 s), the port's hardware flow control stays off. A
//   pseudo-terminal has no CTS, so tests give it one through the serial
//   line's modem-status source (platform/SerialLine.h).
// - Every wait, the mandated pauses after a command included, sleeps on the
//   platform clock (platform/Clock.h) to a deadline of its own: nothing
//   spins, and a test runs a 16-second shift-report pause on a fast clock.
//
// A failure is an Exception with the translated text. The export layer
// reports it; after a failed receipt call it has PrzerwijTransakcje cancel
// the receipt on the printer, so a half-built receipt never stays open. A
// begin the printer did not acknowledge cancels itself and leaves no receipt
// open. The printer answers no item line and acknowledges an end whose total
// is not its own, so an end counts only when its receipt counter moved on
// by one since the begin. An acknowledged end has closed the receipt on the
// printer, booked or not: nothing is cancelled after it, and a counter that
// cannot be read then leaves the acknowledgement's word with a warning. An
// end whose acknowledgement was lost counts when the counter, asked twice
// if need be, shows it booked; when the counter says nothing either, the
// end fails with a text that has the printer checked before the receipt is
// rung up again, and the cancel follows.
//
// The communication log goes to "DF.Dbg" in the folder of the running
// program (not the current folder, as the other drivers do), when that file
// is there as the session opens.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "drivers/framework/TKLVHostLink.h"
#include "platform/Text.h"

class TMFile;
class TMLgExtTools;
class TMSerialPort;

class DF_FP600_LIB : public TKLVHostLink {
    BRL_CLASS(DF_FP600_LIB, TKLVHostLink)
    explicit DF_FP600_LIB(int hostValue);
    ~DF_FP600_LIB() override;

    // Types 6 to 10 store the callback; 34 replaces the language object by
    // one on the given provider; every other type is ignored.
    void RegisterCallback(KLVCallback callback, int type);
    // Null until the host registers a language provider.
    TMLgExtTools* GetLgTools() const { return LgTools.get(); }

private:
    std::unique_ptr<TMLgExtTools> LgTools;
};

// Converts the 18 Polish letters of Windows-1250 to code page 852, in place.
void ToLatin2(char* text);

// The session error codes (texts in GetErrMsgSes).
enum TFP600SesError : int {
    fpBrakPamieci = 1,
    fpInicjacjaPortu = 2,
    fpWyslanie = 3,
    fpOdczytZnaku = 4,
    fpOdpowiedz = 5,
    fpNieMozeWykonac = 6,
    fpBledneDaty = 14,
    fpZablokowaniePapieru = 17,
    fpParagonNieOtwarty = 18,
    fpPoprzedniNieZamkniety = 19,
    fpBrakOpakowan = 20,
    fpTekstUjemnychKwot = 21,
    fpNiezdefiniowanaStawka = 22,
    fpParagonNiezaksiegowany = 23,
    // No exception: the warning after an acknowledged end whose booking the
    // counter could not confirm.
    fpNiepotwierdzonyParagon = 24,
    // An end neither acknowledged nor followed by a counter reply.
    fpParagonMoglZostacWydrukowany = 25,
};

class DF_FP600_SES : public TObject {
    BRL_CLASS(DF_FP600_SES, TObject)
    // The log file's name, in the program's folder.
    static constexpr const char* LogFileName = "DF.Dbg";

    DF_FP600_SES(DF_FP600_LIB* lib, int hostContext);
    ~DF_FP600_SES() override;

    // --- Opening and closing
    // Settings, log, port (9600 8E1), the host's VAT rates, the printer's
    // group count. Session error 2 for any failure after the port object
    // exists; the port is closed again first.
    void OtworzPort();
    void ZamknijPort();
    bool ReadConfig();
    TMLgExtTools* GetLgTools() const;

    // --- Receipts
    bool RozpoczecieTransakcji();
    bool SprzedazTowaru(const char* name, const char* unit, short vatRate, long double quantity, long double price,
                        long double discount);
    bool AnulowanieSprzedazyTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                   long double price, long double discount);
    bool ZakonczenieTransakcji(int32_t systemNumber, long double cash, long double card, long double cheque,
                               long double voucher);
    bool AnulowanieBiezacegoParagonu();
    // After a failed receipt call: cancels the open receipt on the printer
    // (as far as the line lets it) and forgets it.
    void PrzerwijTransakcje();
    bool DokonczenieDrukowania();
    bool CzyTransakcjaOtwarta();
    bool SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price);
    bool AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity, long double price);

    // --- Reports, cash documents, queries
    bool RaportDobowyFiskalny();
    bool RaportOkresowyFiskalny(const char* from, const char* to);
    bool RaportOkresowyPodsumowanie(const char* from, const char* to);
    bool PokwitowanieWplaty(const char* firstText, const char* secondText, long double amount, const char* thirdText);
    bool PokwitowanieWyplaty(const char* firstText, const char* secondText, long double amount, const char* thirdText);
    bool ZamkniecieZmianyKasjera(long double income, long double expense, long double cash, long double card,
                                 long double cheque, long double voucher, long double cashIn, long double depositsTaken,
                                 long double cashOut, long double depositsReturned, long double cashState, int receipts,
                                 int cancelled, int stornos, long double counted);
    bool OtwarcieZmianyKasjera() { return true; }
    bool DrukujStanKasy(long double) { return true; }
    // Every rate written as not in use: the printer gives no sales per rate.
    bool PodajStawkiISprzedaz(int* states, short* rates, KLVExtended* firstAmounts, KLVExtended* secondAmounts);
    bool PodajStanKasy(KLVExtended* cash);
    bool PodajNrBiezParagonuIRaportuDobowego(int* receiptNumber, int* dailyReportNumber);
    bool OtwarcieSzuflady(short drawer);
    bool PodajStawki(int* states, short* rates);
    bool SciagnijStawki(int* states, short* rates);

    // --- Link layer
    // Every byte to and from the printer passes these two; a derived
    // session may stand in for the line.
    virtual void SendFrame(const char* bytes, int count);
    virtual unsigned char ReadByte();
    bool WaitForCTS(int centiseconds);
    bool WaitForInput(int centiseconds);
    bool WaitAck();
    // Reads what waits on the line until it has been quiet for a while; the
    // last byte read (0: none).
    unsigned char Drain();
    // The receipt end's acknowledgement: noise before it is drained, and the
    // end counts when the printer's last word before the quiet is ACK.
    void WaitEndAck();
    bool ReadStatusBytes(unsigned char& first, unsigned char& second);
    bool CheckStatus();
    bool ReadModel(int& groups);
    void Czekaj(int centiseconds);

    // --- Texts
    AnsiString GetErrMsgSes(int code) const;
    AnsiString GetErrMsgDev(int code) const;
    [[noreturn]] void ThrowSesError(int code) const;
    // The information text after a shift report with negative amounts.
    AnsiString GetTextKwoty(long double income, long double cash, long double cashState) const;

    // The VAT letter of a rate (hundredths of a percent, negative: exempt);
    // session error 22 for a rate the table does not hold.
    char VatLetter(short rate) const;

    DF_FP600_LIB* Lib;
    int KontekstHosta;
    std::unique_ptr<TMSerialPort> Port;
    // Set once the printer acknowledged the begin.
    bool ParagonOtwarty = false;
    // As the host's VAT-rate callback fills it; NoRate where it gave none.
    static constexpr short NoRate = INT16_MIN;
    std::array<short, 8> Stawki;
    int LiczbaGrup = 7;
    struct KONFIG {
        AnsiString PortDF = "COM1";
    } Konfig;
    bool LogWlaczony = false;
    std::unique_ptr<TMFile> Log;
    long double SumaParagonu = 0;
    // The printer's receipt counter as the receipt began.
    int LicznikParagonow = 0;

private:
    bool SendItemLine(char kind, const char* name, const char* unit, short vatRate, long double quantity,
                      long double price);
    // The printer takes no discount: a discounted line goes out at the value
    // it comes to after its discount (see the definition).
    bool SendLineAfterDiscount(char kind, const char* name, const char* unit, short vatRate, long double quantity,
                               long double price, long double discount);
    void SendPeriodicReport(char command, const char* from, const char* to);
    int ReadSettledCounter(char command);
    // Whether the receipt counter moved on by one since the begin.
    bool CountsOneReceipt(int counter) const;
    // After an acknowledged end: raises when the counter shows the receipt
    // not booked, warns the host when the counter cannot be read.
    void ConfirmAcknowledgedEnd();
    // After an end, acknowledged or not: the receipt counter, asked once
    // more after a read that failed; empty when neither read gave it.
    std::optional<int> ReadCounterAfterEnd();
    void LogBytes(const char* bytes, int count);
};
