#pragma once
// The device session of the thermal-protocol printers: one object per open
// connection between the host and one fiscal printer on a serial port. It
// owns the port, the settings record, the VAT rates, the deposit lists of
// the open receipt, the communication log and the session's error text.
//
// The printer takes escape-delimited text frames, ESC "P" text check ESC "\"
// (the check: 0xFF xor every text byte, as two upper-case hexadecimal
// digits), and answers the single byte ENQ with a status byte (0x60 always
// set, 0x04 the last command was accepted, 0x02 a receipt is open). A
// refused command is explained by the printer-information reply, whose
// first field is the printer's error number.
//
// The session is also the base class of the sessions of the other thermal
// families. Its 45 virtual operations are declared in slot order, and every
// operation reaches the others through them, so a derived session that
// replaces one operation changes it wherever this class uses it. The
// argument orders are the ones the derived sessions are written against
// (receipt ends take the system number first, shift closes the two receipt
// counts first); the export layer reorders the host's arguments.
//
// Waiting. Every wait ends at a deadline on the monotonic clock and sleeps
// in the serial line's poll, so a session waiting for a slow printer costs
// no processor time. A byte that WaitForInput sees arriving is held by the
// session and handed out by the next ReadByte; a derived session reads
// through ReadByte, never past it on the port.
//
// Failures all end in ThrowError (slot 0) with a text of the session's
// error table (see GetErrMsgSes), the printer's error table (GetErrMsgDev)
// or the host's translation of either; the export layer turns them into the
// host's error callback and a result of 0.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/TKaucje.h"
#include "interfaces/KLVDriverApi.h"
#include "platform/TObject.h"
#include "platform/Text.h"

class TMFile;
class TMLgExtTools;
class TMSerialPort;

// The session error numbers (the texts: GetErrMsgSes).
enum TThermalSesError : int {
    sesBrakPamieci = 1,      // the serial port object could not be made
    sesInicjacjaPortu = 2,   // the port could not be opened or set up
    sesWyslanie = 3,         // writing to the port failed, or the port is closed
    sesBrakOdpowiedzi = 4,   // no byte came in time
    sesBlednaOdpowiedz = 5,  // an answer that breaks the protocol
    sesBrakParagonu = 6,
    sesSumaKontrolna = 7,
    sesPoprzedniParagon = 8,
    sesStornoPobranej = 9,    // storno of a deposit taken that is not on the receipt
    sesStornoZwroconej = 10,  // storno of a deposit returned that is not on the receipt
    sesLiczbaOpakowan = 11,   // 25 deposit names on one receipt
    sesStawkaVat = 12,        // a VAT rate the host did not give
    sesOpakowanieNaPoczatku = 13,
};

class DF_THERMAL_SES : public TObject {
    BRL_CLASS(DF_THERMAL_SES, TObject)

    // The family's settings record (other families have their own).
    struct KONFIG {
        AnsiString PortDF = "COM1";
        AnsiString LiniaDodatkowa1;  // the three extra receipt lines: no setting fills them
        AnsiString LiniaDodatkowa2;
        AnsiString LiniaDodatkowa3;
        AnsiString NazwaWaluty = "EUR";
        bool DlugaNazwaTow = false;
        bool JMiaryWNazwie = false;
        bool ObslugaSzuflady = true;  // read by derived sessions only
        int TimeoutRFsek = 2000;      // seconds the daily report may take
        int NIPMode = 0;              // 0 off, 1 in the cashier line, 2 in the receipt footer
    };

    // Does no input or output.
    DF_THERMAL_SES(DF_THERMAL_LIB* lib, int hostContext);
    DF_THERMAL_SES(const DF_THERMAL_SES&) = delete;
    DF_THERMAL_SES& operator=(const DF_THERMAL_SES&) = delete;
    // Closes the port and the log with this class's own ZamknijPort.
    ~DF_THERMAL_SES() override;

    // ---- The slots, in order ------------------------------------------------
    /* 0 */ [[noreturn]] virtual void ThrowError(const AnsiString& text);
    // ENQ; true when the printer accepted the last command or reports no
    // error; raises the printer's error text otherwise.
    /* 1 */ virtual bool CheckStatus();
    // ENQ after a command: false when nothing came within `centiseconds`.
    /* 2 */ virtual bool WaitStatus(int centiseconds);
    /* 3 */ virtual bool OdczytajInfoDrukarki();
    // Writes the bytes one by one after discarding unread input; logs them.
    /* 4 */ virtual bool SendFrame(const char* bytes, int count);
    // One byte within 5 seconds, or session error 4.
    /* 5 */ virtual unsigned char ReadByte();
    /* 6 */ virtual bool ReadConfig();
    /* 7 */ virtual bool SendTextF(const char* text);
    /* 8 */ virtual bool SprzedazZwrotAnulowanieOpakowania(int kind, const char* name, long double quantity,
                                                           long double price);
    // The printer's date (three numbers) and time (two), in the order received.
    /* 9 */ virtual bool ReadClock(int* a, int* b, int* c, int* d, int* e);
    /* 10 */ virtual bool SetErrorMode();
    /* 11 */ virtual bool LoginCashier();
    // Windows-1250 to Mazovia in place; returns `text`.
    /* 12 */ virtual char* ToMazovia(char* text);
    /* 13 */ virtual bool SendSaleLine(const char* name, short vatRate, bool storno, long double quantity,
                                       long double price, long double discount);
    // Opens the session: log, settings, cashier, port, host rates, error
    // mode. Raises when the port cannot be opened (no live session then).
    /* 14 */ virtual void OtworzPort();
    /* 15 */ virtual void ZamknijPort();
    /* 16 */ virtual bool RozpoczecieTransakcji();
    /* 17 */ virtual bool ZakonczenieTransakcji(int systemNumber, long double cash, long double cards,
                                                long double cheques, long double vouchers);
    /* 18 */ virtual bool ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards,
                                                    long double cheques, long double vouchers, long double euroValue,
                                                    long double euroAmount, long double euroRate);
    /* 19 */ virtual bool ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash,
                                                         long double cards, long double cheques, long double vouchers,
                                                         long double euroValue, long double euroAmount,
                                                         long double euroRate, long double extraAmount);
    /* 20 */ virtual bool PrzerwijTransakcje();
    /* 21 */ virtual bool CzyTransakcjaOtwarta();
    /* 22 */ virtual bool DokonczenieDrukowania();
    /* 23 */ virtual void CheckByte(const char* bytes, int count, unsigned char& check);
    /* 24 */ virtual bool SprzedazTowaru(const char* name, const char* unit, short vatRate, long double quantity,
                                         long double price, long double discount);
    /* 25 */ virtual bool AnulowanieSprzedazyTowaru(const char* name, const char* unit, short vatRate,
                                                    long double quantity, long double price, long double discount);
    /* 26 */ virtual bool SprzedazOpakowania(const char* name, bool returned, long double quantity, long double price);
    /* 27 */ virtual bool AnulowanieSprzedazyOpakowania(const char* name, bool returned, long double quantity,
                                                        long double price);
    /* 28 */ virtual bool AnulowanieBiezacegoParagonu();
    /* 29 */ virtual bool DrukujStanKasy(long double amount);
    /* 30 */ virtual bool PodajStanKasy(KLVExtended* cash);
    /* 31 */ virtual bool RaportDobowyFiskalny();
    // Dates are texts of eight digits: yyyymmdd.
    /* 32 */ virtual bool RaportOkresowyFiskalny(const char* from, const char* to);
    /* 33 */ virtual bool RaportOkresowyPodsumowanie(const char* from, const char* to);
    /* 34 */ virtual bool PodajStawkiISprzedaz(int* states, short* rates, KLVExtended* vatAmounts,
                                               KLVExtended* netAmounts);
    /* 35 */ virtual bool PokwitowanieWplaty(long double amount, const char* text1, const char* text2,
                                             const char* text3);
    /* 36 */ virtual bool PokwitowanieWyplaty(long double amount, const char* text1, const char* text2,
                                              const char* text3);
    /* 37 */ virtual bool ZamkniecieZmianyKasjera(int receipts, int cancelled, long double income,
                                                  long double outgoings, long double cash, long double cards,
                                                  long double cheques, long double vouchers, long double cashIn,
                                                  long double depositsTaken, long double cashOut,
                                                  long double depositsReturned, long double cashState, int stornos,
                                                  long double counted);
    /* 38 */ virtual bool ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income,
                                                      long double outgoings, long double cash, long double cards,
                                                      long double cheques, long double vouchers, long double cashIn,
                                                      long double depositsTaken, long double cashOut,
                                                      long double depositsReturned, long double cashState, int stornos,
                                                      long double counted, long double euroValue,
                                                      long double euroAmount, long double euroRate);
    /* 39 */ virtual bool ZamkniecieZmianyKasjeraFullWypas(
        int receipts, int cancelled, long double income, long double outgoings, long double cash, long double cards,
        long double cheques, long double vouchers, long double cashIn, long double depositsTaken, long double cashOut,
        long double depositsReturned, long double cashState, int stornos, long double counted, long double euroValue,
        long double euroAmount, long double euroRate, long double extraAmount, const char* extraName);
    /* 40 */ virtual bool OtwarcieZmianyKasjera();
    /* 41 */ virtual bool PodajNrBiezParagonuIRaportuDobowego(int* receiptNumber, int* dailyReportNumber);
    /* 42 */ virtual bool OtwarcieSzuflady(short drawer);
    // Host callback 10 with both arrays; `states` must hold KLV_RATE_COUNT
    // entries, `rates` 8.
    /* 43 */ virtual bool PodajStawki(int* states, short* rates);
    /* 44 */ virtual bool SciagnijStawki(int* states, short* rates);

    // ---- Not in the slot table ------------------------------------------------
    bool LoadCashier();
    // One log line each, while the log is on (see the .cpp for the format).
    void LogData(const char* prefix, const char* bytes, int count);
    void LogLine(const char* prefix, const AnsiString& text);
    // True when a byte arrived within `centiseconds`.
    bool WaitForInput(int centiseconds);
    // Writes the bytes to the port one by one, discarding unread input
    // first; session error 3 when the port fails. SendFrame without its log.
    void PutFrame(const char* bytes, int count);
    // Status bytes after an ENQ until one carries both bits 0x60 (at most
    // ten more reads, else session error 5); with `logged`, a "DF:" line.
    // The printer answers an ENQ with one byte: a status byte with more
    // bytes behind it is noise, so the line is drained (see OdrzucSmieci)
    // and the answer is session error 5 as well. After an answer the
    // session stopped waiting for, the status only counts when the line
    // stays quiet behind it; otherwise the line is drained and the printer
    // asked again.
    unsigned char ReadStatus(bool logged = true);
    // Discards what the line brings until it has been quiet for a moment,
    // so that the next command is not answered from the rest of a flood.
    void OdrzucSmieci();
    // The information reply (slot 3), which a family may read without an
    // error when its layout is unknown; here such a reply is session error
    // 5, so that no refusal and no query answers from a stale reply.
    void ReadInfoParsed();
    // After a receipt end: two status answers in a row (of at most six)
    // must agree that the command was accepted and that no receipt is open
    // any more; an answer lost in noise counts as no answer. A refusal
    // raises the printer's error, a receipt still open session error 8, no
    // answer session error 4, answers that never agree session error 5.
    void PotwierdzKoniecParagonu(int centiseconds);
    // Session error 6 when a failed export cancelled the open receipt (see
    // ParagonPrzerwany): every receipt operation calls it before it sends
    // anything.
    void SprawdzNiePrzerwany();
    // The receipt end of every thermal family: refused without a frame when
    // the receipt was broken off, then `text` in one frame, then the
    // printer's own word that the receipt is closed (PotwierdzKoniecParagonu).
    // A receipt end whose frame the line lost leaves the receipt open in the
    // printer and so fails here, whatever the frame's own status said. Each
    // status answer may take `centiseconds` (two seconds unless told).
    void WyslijKoniecParagonu(const AnsiString& text, int centiseconds = 200);
    TMLgExtTools* GetLgTools() const;
    AnsiString GetErrMsgSes(int number) const;
    AnsiString GetErrMsgDev(int number) const;
    AnsiString GetText(int number) const;
    // Raises the session error of that number through slot 0.
    [[noreturn]] void ThrowSesError(int number);

    long double WartoscPozycji(long double a, long double b) const;
    AnsiString BuildItemName(const char* name, const char* unit);
    // The letter of a host rate: the exempt rate (-1) at the printer's own
    // exempt letter where the family knows one (LiteraZwolniona), every
    // other rate where the host's table has it.
    char GetVatLetter(short rate);
    void SetSumaRabatow(long double value, bool flag);
    void SetNip(const char* text);

    // The whole frame of `text`: ESC "P", the text, its check (slot 23),
    // ESC "\" and, with `terminator`, the byte 0x00.
    AnsiString BuildFrame(const AnsiString& text, bool terminator = true);
    // BuildFrame, then SendFrame (slot 4).
    bool SendText(const AnsiString& text, bool terminator = true);

    // The text of the "$y" receipt end, the buyer's number in the cashier
    // line (NIPMode 1) taken from `nip`.
    AnsiString TekstKoncaParagonu(int systemNumber, long double cash, long double cards, long double cheques,
                                  long double vouchers, const AnsiString& nip);

    // The "#f" shift report: the flags of cards, cheques and the third
    // digit, the title and the cashier, the 18 lines in `lines` (each ended
    // by CR), the amounts with `group` (four amounts already written) in the
    // place of the vouchers, and the three counts.
    AnsiString TekstRaportuZmiany(long double cards, long double cheques, int thirdFlag, const AnsiString& lines,
                                  const std::array<AnsiString, 4>& group, long double income, long double cash,
                                  long double cashIn, long double depositsTaken, long double cashOut,
                                  long double depositsReturned, long double cashState, int receipts, int cancelled,
                                  int stornos);
    // "yy-mm-dd hh:nn", now on the platform clock.
    static AnsiString Teraz();

    // An amount as frames carry it: two places, rounded half up, ".".
    AnsiString Kwota(long double value) const;
    // The foreign-currency line of receipt ends and shift closes: amount,
    // currency and rate, the amount shortened when the line passes 16
    // characters.
    static AnsiString LiniaWaluty(long double amount, const AnsiString& currency, long double rate);
    // Informational text 1 filled with the three amounts it names.
    AnsiString GetTextKwoty(long double income, long double cash, long double cashState) const;

    // ---- Fields ---------------------------------------------------------------
    DF_THERMAL_LIB* Lib;
    int KontekstHosta;
    std::unique_ptr<TMSerialPort> Port;
    std::array<short, 8> Stawki{};
    int IloscStawek = 7;
    KONFIG Konfig;
    int NrBleduDrukarki = 0;
    std::array<int, 8> InfoLiczby{};
    std::array<long double, 7> StawkiDrukarki{};
    uint32_t NrParagonu = 0;
    std::array<long double, 7> SprzedazStawek{};
    long double StanKasy = 0;
    char InfoTekst[14] = {};
    bool InfoOdczytane = false;  // whether the last information reply was parsed
    // A receipt operation failed and the export cancelled the receipt: its
    // end must not report a receipt the printer never finished. The next
    // receipt begin clears it.
    bool ParagonPrzerwany = false;
    // The letter index at which the printer sells exempt goods whatever the
    // host's table says, or -1 when the host's table decides.
    int LiteraZwolniona = -1;
    TKaucje KaucjePobrane;
    TKaucje KaucjeZwrocone;
    bool LogWlaczony = false;
    std::unique_ptr<TMFile> Log;
    int NrKasjera = 0;
    int KasjerParam = 0;
    char NazwaKasjera[36] = {};
    AnsiString OstatniBlad;
    long double SumaParagonu = 0;
    long double SumaRabatow = 0;
    int NrLinii = 0;
    int Precyzja = -2;
    AnsiString NipNabywcy;

    // The "$l" frame text of one item line (line number 0 for a storno).
    static AnsiString TekstLiniiSprzedazy(int line, const char* name, long double quantity, char letter,
                                          long double price, long double value, long double discount);

protected:
    // A reply frame (ESC text ESC "\") of at most `limit` bytes before its
    // closing ESC; its text, logged unless told otherwise. Session error 5
    // when it breaks the rules.
    AnsiString ReadReply(int limit, bool logged = true);

    // The byte transport. Every write, wait and read of the session and the
    // closing of its line go through these four, so a family that reaches
    // its printer another way (a TCP connection) replaces them and keeps
    // every operation above. Here they are the serial port `Port`.
    virtual bool LinkOpen() const;
    // Drops unread input, then writes every byte; false when the line failed.
    virtual bool LinkWrite(const char* bytes, int count);
    // The next byte, or nothing when none came within about `milliseconds`
    // (a line may return earlier, never much later).
    virtual std::optional<unsigned char> LinkRead(int milliseconds);
    // Whether bytes are already waiting, without waiting; false where the
    // line cannot tell. Never fails.
    virtual bool LinkHasInput();
    // Drops what is waiting. Never fails.
    virtual void LinkDiscardInput();
    // Never fails.
    virtual void LinkClose();
    // Sets up `Port` (already made) with the family's line settings and
    // opens it; raises what the port raises.
    void OpenSerialPort();

    // The session-error, printer-error and informational texts that the
    // operations of this class raise and print, so that a family with text
    // tables of its own has them wherever this class uses one.
    virtual AnsiString SesErrorText(int number) const { return GetErrMsgSes(number); }
    virtual AnsiString DevErrorText(int number) const { return GetErrMsgDev(number); }
    virtual AnsiString InfoText(int number) const { return GetText(number); }

private:
    // The byte WaitForInput saw arriving, until ReadByte hands it out.
    std::optional<unsigned char> Odebrany;
    // The session stopped waiting for an answer that a slow printer may
    // still send: until an answer is followed by a quiet line, a status
    // byte may be the late answer to an earlier ENQ.
    bool OdpowiedzSpozniona = false;
};

// How a failing receipt export of a thermal session cancels the receipt:
// the receipt is marked broken off first, so that no later operation of it
// reports success, whatever the family's own cancel does.
void KLVCancelOpenReceipt(DF_THERMAL_SES& session);

// A text from the host made safe for a frame: control bytes (ESC, CR, the
// zero byte ...) become blanks, so no text can end a frame or a field.
AnsiString KLVThermalFieldText(const char* text);
