#pragma once
// The serial-port component: opens one serial device exclusively, applies the
// line settings, queue sizes and time-outs, reads and writes bytes and blocks,
// drives RTS and DTR and reads CTS, DSR and DCD. Every call blocks until it is
// done or its time-out passes; one thread drives a port at a time.
//
// Port names. PortName is what the user gives ("COM1"). It becomes a device
// path when the port opens: a name that contains "/" is a path and is used
// as it stands; otherwise the mapping set with SetPortPath, then the
// environment variable BRASSEL_PORT_<NAME> (BRASSEL_PORT_COM1=/dev/ttyUSB0),
// then "COMn" as "/dev/ttyS<n-1>". A "\\.\" in front of the name is dropped.
// A name that none of these resolve cannot be opened (403).
//
// Time-outs (milliseconds, kept while the port is closed and applied when it
// opens). A read of n bytes ends with n bytes, or when more than
// RxIntervalTimeout passes between two bytes (0: no limit), or when
// RxMultiplierTimeout * n + RxConstantTimeout passes (both 0: no limit).
// RxIntervalTimeout 0xFFFFFFFF: with both totals 0 a read returns at once
// with what has arrived, even nothing; with totals it returns at once with
// what has arrived, and when nothing has, it waits as the totals say, or,
// when RxMultiplierTimeout is 0xFFFFFFFF too, for the first byte within
// RxConstantTimeout. A write of n bytes ends when they have left the line,
// or when TxMultiplierTimeout * n + TxConstantTimeout passes (both 0: no
// limit); bytes still unsent then are dropped. A time-out raises nothing:
// BytesRead and BytesWritten tell how far the call got, so after Get a 0
// with BytesRead 0 is a time-out and a 0 with BytesRead 1 a received zero.
//
// Errors are EMPortError ("COM/4xx") with the failed system call as cause.
// A port that fails while opening is closed again before the error leaves.
// On a line without modem lines (a pseudo-terminal) RTS and DTR switch
// nothing and CTS, DSR and DCD read high.

#include <cstdint>
#include <functional>

#include "platform/SerialLine.h"
#include "platform/TComponent.h"
#include "platform/Text.h"

class TStrings;

// Each has a fixed underlying type so that any number cast to it is a value
// (the text functions answer for numbers outside the list too).
enum TMBaudRate : int {
    br___110,
    br___300,
    br___600,
    br__1200,
    br__2400,
    br__4800,
    br__9600,
    br_14400,
    br_19200,
    br_38400,
    br_56000,
    br_57600,
    br115200,
    br128000,
    br256000,
};

enum TMParity : int { parNone, parOdd, parEven, parMark, parSpace };

enum TMStopBits : int { sb1_0, sb1_5, sb2_0 };

enum TMByteSize : int { bs5, bs6, bs7, bs8 };

// Called with the line settings just before they are applied at opening; what
// the handler leaves in `dcb` is applied.
using TMSerialPortDCBChangeEvent = std::function<void(TObject* Sender, DCB& dcb)>;

class TMSerialPort : public TComponent {
    BRL_CLASS(TMSerialPort, TComponent)
    explicit TMSerialPort(TComponent* AOwner);
    ~TMSerialPort() override;

    // Process-wide port-name mapping (see the top of this file); an empty path
    // removes the mapping. DevicePath gives the path a name opens, or the
    // empty text for none.
    static void SetPortPath(const AnsiString& portName, const AnsiString& devicePath);
    static AnsiString DevicePath(const AnsiString& portName);

    // --- Life cycle ----------------------------------------------------------
    bool GetActive() const { return FLine.IsOpen(); }
    // Opens (403 device, 405 line settings, 406 time-outs, 407 queue sizes) or
    // closes (unread input and unsent output are discarded; nothing raised).
    // The state the port has already does nothing.
    void SetActive(bool AActive);

    // --- Settings: each raises 401 while the port is open and keeps the old
    // value; they are applied at the next opening.
    const AnsiString& GetPortName() const { return FPortName; }
    void SetPortName(const AnsiString& APortName);
    TMBaudRate GetBaudRate() const { return FBaudRate; }
    void SetBaudRate(TMBaudRate ABaudRate);
    TMParity GetParity() const { return FParity; }
    void SetParity(TMParity AParity);
    TMStopBits GetStopBits() const { return FStopBits; }
    void SetStopBits(TMStopBits AStopBits);
    TMByteSize GetByteSize() const { return FByteSize; }
    void SetByteSize(TMByteSize AByteSize);
    // Index 0 the input queue, any other the output queue.
    void SetBufSize(int AIndex, int32_t AValue);
    int32_t GetInBufSize() const { return FInBufSize; }
    int32_t GetOutBufSize() const { return FOutBufSize; }
    void SetInBufSize(int32_t AValue) { SetBufSize(0, AValue); }
    void SetOutBufSize(int32_t AValue) { SetBufSize(1, AValue); }
    // Index 0 RxIntervalTimeout, 1 RxMultiplierTimeout, 2 RxConstantTimeout,
    // 3 TxMultiplierTimeout, any other TxConstantTimeout. GetTo works open or
    // closed.
    uint32_t GetTo(int AIndex) const;
    void SetTo(int AIndex, uint32_t AValue);
    uint32_t GetRxIntervalTimeout() const { return GetTo(0); }
    void SetRxIntervalTimeout(uint32_t AValue) { SetTo(0, AValue); }
    uint32_t GetRxMultiplierTimeout() const { return GetTo(1); }
    void SetRxMultiplierTimeout(uint32_t AValue) { SetTo(1, AValue); }
    uint32_t GetRxConstantTimeout() const { return GetTo(2); }
    void SetRxConstantTimeout(uint32_t AValue) { SetTo(2, AValue); }
    uint32_t GetTxMultiplierTimeout() const { return GetTo(3); }
    void SetTxMultiplierTimeout(uint32_t AValue) { SetTo(3, AValue); }
    uint32_t GetTxConstantTimeout() const { return GetTo(4); }
    void SetTxConstantTimeout(uint32_t AValue) { SetTo(4, AValue); }

    TMSerialPortDCBChangeEvent OnCOMPortDCBChange;

    // --- Transfer --------------------------------------------------------------
    // Up to ACount bytes under the time-outs; BytesRead is set also on failure
    // (408 "ReadFile").
    void Receive(void* ABuffer, uint32_t ACount);
    // With APurge, unread input is discarded first (409 "PurgeComm"); then the
    // bytes are written; BytesWritten is set also on failure (409 "WriteFile").
    void Transmit(const void* ABuffer, uint32_t ACount, bool APurge);
    void Put(uint8_t AByte, bool APurge);
    // One byte, 0 after a time-out: tell the two apart by BytesRead.
    uint8_t Get();
    void PurgeInputBuffer();      // 410
    uint32_t GetBytesInInBuf();   // received, not yet read; 404
    uint32_t GetBytesInOutBuf();  // written, not yet sent; 412
    // The line errors since the last call (CE_… bits) and the queue counts;
    // the result of the call, nothing raised.
    bool ClearError(uint32_t& AErrors, COMSTAT& AStat);

    uint32_t BytesRead = 0;
    uint32_t BytesWritten = 0;

    // --- Modem lines (405 "GetCommState" / "SetCommState"; 411) -----------------
    void SetRTS(bool AHigh);
    void SetDTR(bool AHigh);
    void SetRTSLow() { SetRTS(false); }
    void SetRTSHigh() { SetRTS(true); }
    void SetDTRLow() { SetDTR(false); }
    void SetDTRHigh() { SetDTR(true); }
    bool IsCTSHigh();
    bool IsDSRHigh();
    bool IsDCDHigh();

    // --- Texts of the settings --------------------------------------------------
    // A value outside its enumeration gives "1200", "None", "1.0", "8".
    static AnsiString BaudRate2String(TMBaudRate AValue);
    static AnsiString Parity2String(TMParity AValue);
    static AnsiString StopBits2String(TMStopBits AValue);
    static AnsiString ByteSize2String(TMByteSize AValue);
    // Texts trimmed of codes 0 to 32 first; a text that matches nothing gives
    // the default. Baud rates compare the whole text, parity its first letter
    // (N O E M S, any case), stop bits "1?5…" as 1.5 and otherwise the first
    // digit, byte sizes the first digit.
    static TMBaudRate String2BaudRate(const AnsiString& AText, TMBaudRate ADefault);
    static TMParity String2Parity(const AnsiString& AText, TMParity ADefault);
    static TMStopBits String2StopBits(const AnsiString& AText, TMStopBits ADefault);
    static TMByteSize String2ByteSize(const AnsiString& AText, TMByteSize ADefault);
    // Clear the list and fill it with every text in enumeration order.
    static void BaudRateStrings(TStrings* AList);
    static void ParityStrings(TStrings* AList);
    static void StopBitStrings(TStrings* AList);
    static void ByteSizeStrings(TStrings* AList);

private:
    void CheckClosed(const AnsiString& APortName) const;
    void Open();
    void ApplyLineSettings();
    uint32_t ModemStatus();

    AnsiString FPortName;
    TSerialLine FLine;
    TMBaudRate FBaudRate = br__1200;
    TMParity FParity = parNone;
    TMStopBits FStopBits = sb1_0;
    TMByteSize FByteSize = bs8;
    int32_t FInBufSize = 1200;
    int32_t FOutBufSize = 1200;
    COMMTIMEOUTS FTimeouts;
};
