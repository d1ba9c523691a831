#pragma once
// The Novitus printers: the thermal command language reached over a serial
// line or a TCP connection, with a communication log of its own and its own
// error and information texts.
//
// The session is the thermal session with these differences:
// - the link: "MediumDF" empty or exactly "RS232" opens the serial line
//   "PortDF", anything else a TCP connection to "EthernetIP":"EthernetPort"
//   (5001 when that is no number), made within five seconds. Both lines
//   run under the thermal session's waits, counted in centiseconds: two
//   seconds for a status, five for a byte; over TCP too, unread input is
//   dropped before every frame, so a late status byte never answers the
//   next one;
// - every command frame ends with a zero byte except the item lines; the
//   status is asked with ENQ and read until a valid status byte (at most
//   ten), also when only the open-receipt bit is wanted;
// - a negative VAT rate prints as the letter "Z"; deposit lines carry their
//   number and quantity; the buyer's tax number is printed in one of four
//   ways (NIPMode 0 none, 1 in the cashier line, 2 a frame after the
//   receipt end, 3 a frame before it);
// - a receipt end, and each tax-number frame around it, that the printer
//   does not confirm is a failure ("Drukarka nie odpowiada"), never a
//   receipt reported as printed;
// - the log "DF.DBG": per frame an empty line and one "  ->" line with the
//   control bytes named ("[ESC]"), then the printer's answer bytes raw.

#include <memory>

#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"

class TTcpClient;

// The library object; the host's window handle has no meaning here.
class DF_VIVO_LIB : public DF_THERMAL_LIB {
    BRL_CLASS(DF_VIVO_LIB, DF_THERMAL_LIB)
    using DF_THERMAL_LIB::DF_THERMAL_LIB;
};

class DF_VIVO_SES : public DF_THERMAL_SES {
    BRL_CLASS(DF_VIVO_SES, DF_THERMAL_SES)

    // The settings that choose the link (the others are the thermal record's).
    struct KONFIG_VIVO {
        bool Tcp = false;
        AnsiString EthernetIP;
        int EthernetPort = 5001;
    };

    DF_VIVO_SES(DF_THERMAL_LIB* lib, int hostContext);
    ~DF_VIVO_SES() override;

    bool SendFrame(const char* bytes, int count) override;
    unsigned char ReadByte() override;
    bool ReadConfig() override;
    bool SprzedazZwrotAnulowanieOpakowania(int kind, const char* name, long double quantity,
                                           long double price) override;
    bool SendSaleLine(const char* name, short vatRate, bool storno, long double quantity, long double price,
                      long double discount) override;
    void OtworzPort() override;
    void ZamknijPort() override;
    bool RozpoczecieTransakcji() override;
    bool ZakonczenieTransakcji(int systemNumber, long double cash, long double cards, long double cheques,
                               long double vouchers) override;
    bool ZakonczenieTransakcjiEuro(int systemNumber, long double cash, long double cards, long double cheques,
                                   long double vouchers, long double euroValue, long double euroAmount,
                                   long double euroRate) override;
    bool ZakonczenieTransakcjiFullWypas(int systemNumber, const char* extraName, long double cash, long double cards,
                                        long double cheques, long double vouchers, long double euroValue,
                                        long double euroAmount, long double euroRate, long double extraAmount) override;
    bool CzyTransakcjaOtwarta() override;
    bool RaportDobowyFiskalny() override;
    bool RaportOkresowyFiskalny(const char* from, const char* to) override;
    bool RaportOkresowyPodsumowanie(const char* from, const char* to) override;
    // `first` gets the net amounts, `second` the VAT amounts.
    bool PodajStawkiISprzedaz(int* states, short* rates, KLVExtended* first, KLVExtended* second) override;
    bool ZamkniecieZmianyKasjeraEuro(int receipts, int cancelled, long double income, long double outgoings,
                                     long double cash, long double cards, long double cheques, long double vouchers,
                                     long double cashIn, long double depositsTaken, long double cashOut,
                                     long double depositsReturned, long double cashState, int stornos,
                                     long double counted, long double euroValue, long double euroAmount,
                                     long double euroRate) override;
    bool ZamkniecieZmianyKasjeraFullWypas(int receipts, int cancelled, long double income, long double outgoings,
                                          long double cash, long double cards, long double cheques,
                                          long double vouchers, long double cashIn, long double depositsTaken,
                                          long double cashOut, long double depositsReturned, long double cashState,
                                          int stornos, long double counted, long double euroValue,
                                          long double euroAmount, long double euroRate, long double extraAmount,
                                          const char* extraName) override;

    // The two links; each raises session error 2 with the line's own reason.
    void OpenSerial();
    void OpenTcp();
    // The buyer's tax-number frame of NIPMode 3 (before the receipt end) or
    // 2 (`after` it); nothing without a number or in the other modes.
    void PrintBuyerNip(bool after);
    // 'A' to 'G' from the host's rates, 'Z' for a negative rate; session
    // error 12 for a rate the host did not give.
    char GetVatLetter(short rate);

    AnsiString GetErrMsgSes(int number) const;
    AnsiString GetErrMsgDev(int number) const;
    AnsiString GetText(int number) const;
    // Information text 1 filled with the three amounts it names.
    AnsiString GetTextKwotyVivo(long double income, long double cash, long double cashState) const;

    KONFIG_VIVO KonfigVivo;
    int NrOpakowania = 1;  // the next deposit line's number

protected:
    bool LinkOpen() const override;
    bool LinkWrite(const char* bytes, int count) override;
    std::optional<unsigned char> LinkRead(int milliseconds) override;
    bool LinkHasInput() override;
    void LinkDiscardInput() override;
    void LinkClose() override;
    AnsiString SesErrorText(int number) const override { return GetErrMsgSes(number); }
    AnsiString DevErrorText(int number) const override { return GetErrMsgDev(number); }
    AnsiString InfoText(int number) const override { return GetText(number); }

private:
    struct TKoniec;
    struct TZamkniecie;
    // The status wait after a frame whose confirmation the host relies on.
    void AwaitConfirmed();
    TKoniec PlainEnd(int systemNumber, long double cash, long double cards, long double cheques,
                     long double vouchers) const;
    void AddEuro(TKoniec& end, long double euroValue, long double euroAmount, long double euroRate) const;
    bool SendEnd(const TKoniec& end);
    AnsiString EndText(const TKoniec& end) const;
    bool SendShiftClose(const TZamkniecie& close);
    AnsiString ShiftCloseText(const TZamkniecie& close) const;
    // "yy;m;d;" of a "yyyymmdd" date; "Błąd daty" before anything is sent.
    AnsiString ReportDate(const char* date);
    void WriteLog(const char* prefix, const char* bytes, int count);

    std::unique_ptr<TTcpClient> Tcp;
    std::unique_ptr<TMFile> VivoLog;
};
