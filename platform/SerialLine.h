#pragma once
// Serial lines over termios, shaped like the communications calls the library
// was written against: a device opened exclusively by port name, a device
// control block (DCB) for the line settings, five time-outs that govern every
// read and write, purges, queue counts and modem lines.
//
// Port names. A name is turned into a device path in this order:
//   1. a Windows device prefix "\\.\" and whatever stands before it is dropped
//      ("\\.\COM12" is COM12);
//   2. a name that contains "/" is a device path and is used unchanged;
//   3. the process-wide mapping set with TSerialLine::SetPortPath;
//   4. the environment variable BRASSEL_PORT_<NAME> with the name in upper
//      case, e.g. BRASSEL_PORT_COM1=/dev/ttyUSB0;
//   5. "COMn" (any case, n from 1) is "/dev/ttyS<n-1>": COM1 is /dev/ttyS0.
// Names are matched ignoring case. Any other name has no device, and opening
// it fails with ENOENT.
//
// Errors. Every operation that can fail returns false and leaves errno set to
// the cause, the way the Windows calls leave their last error: read errno
// right after the call. An operation on a closed line fails with EBADF.
//
// Lines without modem control (pseudo-terminals, some adapters) reject the
// modem-line requests; there the line keeps working: switching RTS or DTR is
// a no-op and CTS, DSR and DCD read as high, as on a three-wire cable whose
// peer is always ready.
//
// Modem-status sources. Because a pseudo-terminal has no modem lines, a test
// or a printer simulator that plays a printer's flow control gives the line
// its modem status instead; GetModemStatus asks a source before the line
// itself, so real lines go on reading their own lines when none is set:
//   1. in the process, per device path: SetModemStatusSource;
//   2. across processes, per port name: the environment variable
//      BRASSEL_MODEM_<NAME> (beside BRASSEL_PORT_<NAME>) names a small state
//      file that the peer rewrites whole (write and rename) when a line
//      changes. It holds "CTS=1" or "CTS=0"; DSR and DCD read high. A file
//      that is missing or holds no such text leaves the answer to the line.
// The variable is read when the line opens; the source and the state file
// are asked at every GetModemStatus, so their changes show at once.

#include <cstdint>
#include <functional>

#include "platform/Text.h"

constexpr uint32_t MAXDWORD = 0xFFFFFFFFu;

// DCB Parity
constexpr uint8_t NOPARITY = 0;
constexpr uint8_t ODDPARITY = 1;
constexpr uint8_t EVENPARITY = 2;
constexpr uint8_t MARKPARITY = 3;
constexpr uint8_t SPACEPARITY = 4;

// DCB StopBits. As on the UARTs, 1.5 stop bits exist only with 5-bit bytes
// and 2 stop bits only with 6 to 8 bits; other pairs are refused (EINVAL).
constexpr uint8_t ONESTOPBIT = 0;
constexpr uint8_t ONE5STOPBITS = 1;
constexpr uint8_t TWOSTOPBITS = 2;

// DCB fDtrControl and fRtsControl. termios has one switch for hardware flow
// control in both directions (CRTSCTS): it is on when fOutxCtsFlow is set or
// fRtsControl is RTS_CONTROL_HANDSHAKE. DTR handshake and RTS toggling have no
// termios form and are refused (EINVAL).
constexpr uint8_t DTR_CONTROL_DISABLE = 0;
constexpr uint8_t DTR_CONTROL_ENABLE = 1;
constexpr uint8_t DTR_CONTROL_HANDSHAKE = 2;
constexpr uint8_t RTS_CONTROL_DISABLE = 0;
constexpr uint8_t RTS_CONTROL_ENABLE = 1;
constexpr uint8_t RTS_CONTROL_HANDSHAKE = 2;
constexpr uint8_t RTS_CONTROL_TOGGLE = 3;

// Purge flags. Every transfer is synchronous, so there is nothing to abort:
// the two abort flags are accepted and do nothing.
constexpr uint32_t PURGE_TXABORT = 0x0001;
constexpr uint32_t PURGE_RXABORT = 0x0002;
constexpr uint32_t PURGE_TXCLEAR = 0x0004;
constexpr uint32_t PURGE_RXCLEAR = 0x0008;

// Modem status bits.
constexpr uint32_t MS_CTS_ON = 0x0010;
constexpr uint32_t MS_DSR_ON = 0x0020;
constexpr uint32_t MS_RING_ON = 0x0040;
constexpr uint32_t MS_RLSD_ON = 0x0080;

// Line error bits of ClearError, counted by the driver since the last call.
constexpr uint32_t CE_RXOVER = 0x0001;
constexpr uint32_t CE_OVERRUN = 0x0002;
constexpr uint32_t CE_RXPARITY = 0x0004;
constexpr uint32_t CE_FRAME = 0x0008;
constexpr uint32_t CE_BREAK = 0x0010;

// The line settings the device can honour. The line always runs raw (binary:
// no echo, no line editing, no character translation).
struct DCB {
    uint32_t BaudRate = 9600;  // any rate; beyond termios's table through the arbitrary-rate interface
    bool fParity = false;      // check the parity of received bytes (a bad byte reads as 0)
    bool fOutxCtsFlow = false;
    bool fOutxDsrFlow = false;  // no termios form: refused (EINVAL) when set
    uint8_t fDtrControl = DTR_CONTROL_ENABLE;
    bool fOutX = false;  // XON/XOFF on output
    bool fInX = false;   // XON/XOFF on input
    uint8_t fRtsControl = RTS_CONTROL_ENABLE;
    uint8_t ByteSize = 8;  // 5 to 8
    uint8_t Parity = NOPARITY;
    uint8_t StopBits = ONESTOPBIT;
    char XonChar = 0x11;
    char XoffChar = 0x13;
};

// Milliseconds. A read of n bytes ends when n bytes came, or when more than
// ReadIntervalTimeout passed between two bytes (0: no interval limit), or when
// the total ReadTotalTimeoutMultiplier * n + ReadTotalTimeoutConstant passed
// (both 0: no total limit). ReadIntervalTimeout MAXDWORD changes the rules:
// with both totals 0 the read returns at once with what has arrived, even
// nothing; with a constant below MAXDWORD it returns at once with what has
// arrived, and when nothing has, it waits for n bytes as the totals say, or,
// when the multiplier is MAXDWORD, for the first byte within the constant
// alone. All 0: a read waits for all n bytes. A write of n bytes ends when
// the bytes have left the line or when WriteTotalTimeoutMultiplier * n +
// WriteTotalTimeoutConstant passed (both 0: no limit); the bytes still unsent
// then are discarded. A time-out is not a
// failure: the call succeeds with the number of bytes that made it.
struct COMMTIMEOUTS {
    uint32_t ReadIntervalTimeout = 0;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 0;
    uint32_t WriteTotalTimeoutConstant = 0;
};

struct COMSTAT {
    uint32_t cbInQue = 0;   // received, not yet read
    uint32_t cbOutQue = 0;  // written, not yet sent
};

// The MS_… bits a source gives for a device.
using TModemStatusSource = std::function<uint32_t()>;

// The name of the environment variable that binds a port name to a modem
// state file: BRASSEL_MODEM_ followed by the name in upper case.
inline constexpr const char* BRASSEL_MODEM_PREFIX = "BRASSEL_MODEM_";

// One open serial device. Not thread-safe: one user at a time.
class TSerialLine {
public:
    TSerialLine() = default;
    TSerialLine(const TSerialLine&) = delete;
    TSerialLine& operator=(const TSerialLine&) = delete;
    ~TSerialLine() { Close(); }

    // Process-wide port-name mapping (see the top of this file); an empty
    // path removes the name's mapping. Thread-safe.
    static void SetPortPath(const AnsiString& portName, const AnsiString& devicePath);
    // The device path that `portName` opens, or the empty text for none.
    static AnsiString DevicePath(const AnsiString& portName);
    // Process-wide source of the modem status of the device at `devicePath`
    // (see the top of this file); an empty source removes it. Thread-safe.
    static void SetModemStatusSource(const AnsiString& devicePath, TModemStatusSource source);

    // Opens the named device for reading and writing, exclusively: busy
    // (EBUSY) when another user holds it, in this process or another. A
    // device that is not a terminal fails with ENOTTY. Fails with EBUSY when
    // this line is open already.
    bool Open(const AnsiString& portName);
    bool IsOpen() const { return FFd >= 0; }
    // Releases the device; pending output that no write waited for is the
    // kernel's to send. Nothing on a closed line.
    void Close();

    // The settings in force.
    bool GetState(DCB& dcb) const;
    // Applies the settings, raw mode and the modem lines. EINVAL for a value
    // the line cannot take, or a rate the device did not accept.
    bool SetState(const DCB& dcb);
    bool GetTimeouts(COMMTIMEOUTS& timeouts) const;
    bool SetTimeouts(const COMMTIMEOUTS& timeouts);
    // The kernel keeps its own queues; the sizes are accepted as a request.
    bool SetupBuffers(int32_t inQueue, int32_t outQueue);

    // Under the time-outs; `done` is set also when the call fails. A hang-up
    // of the device fails with EIO.
    bool Read(void* buffer, uint32_t count, uint32_t& done);
    bool Write(const void* buffer, uint32_t count, uint32_t& done);
    // PURGE_RXCLEAR discards unread input, PURGE_TXCLEAR the output that the
    // device still counts as unsent.
    bool Purge(uint32_t flags);

    bool GetInputCount(uint32_t& count) const;
    bool GetOutputCount(uint32_t& count) const;
    // The line errors since the last call (CE_… bits; 0 where the device
    // counts none) and both queue counts.
    bool ClearError(uint32_t& errors, COMSTAT& stat);
    // MS_… bits: from the device's modem-status source when it has one,
    // else from the line.
    bool GetModemStatus(uint32_t& status) const;

private:
    struct ErrorCounts {
        int Frame = 0;
        int Overrun = 0;
        int Parity = 0;
        int Break = 0;
        int BufferOverrun = 0;
    };

    bool SourcedModemStatus(uint32_t& status) const;

    int FFd = -1;
    AnsiString FDevicePath;
    AnsiString FModemStateFile;
    COMMTIMEOUTS FTimeouts;
    ErrorCounts FErrorCounts;
};
