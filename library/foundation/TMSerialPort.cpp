/*
 * Drives a serial port through an FLine object, using the Win32 names for settings and calls while
 * taking failure causes from errno. Settings are kept in fields and can change only while the port
 * is closed; Open carries them to the line, and transfers and modem-line calls then act on it
 * directly. Most failures become an EMPortError with a number, the port name and the name of the
 * failed function. The tables at the top link enumeration values to rates, line constants and
 * display texts.
 */
#include "library/foundation/TMSerialPort.h"

#include <cerrno>
#include <iterator>

#include "library/foundation/EMPortError.h"
#include "platform/SysUtils.h"
#include "platform/TStrings.h"

namespace {

struct BaudRateEntry {
    const char* Text;
    uint32_t Rate;
};

// The row number is the TMBaudRate value: Open and the text conversions cast between the two, so
// rows must keep the order of the enumeration.
constexpr BaudRateEntry BaudRates[] = {
    {"110", 110},     {"300", 300},     {"600", 600},       {"1200", 1200},     {"2400", 2400},
    {"4800", 4800},   {"9600", 9600},   {"14400", 14400},   {"19200", 19200},   {"38400", 38400},
    {"56000", 56000}, {"57600", 57600}, {"115200", 115200}, {"128000", 128000}, {"256000", 256000},
};

constexpr const char* ParityTexts[] = {"None", "Odd", "Even", "Mark", "Space"};
// Runs parallel to ParityTexts: one index selects both the text and the line constant, so an entry
// added to one table needs its partner in the other.
constexpr uint8_t ParityValues[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};

constexpr const char* StopBitTexts[] = {"1.0", "1.5", "2.0"};
constexpr uint8_t StopBitValues[] = {ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS};

constexpr const char* ByteSizeTexts[] = {"5", "6", "7", "8"};

// An enumeration value as a table index; a value outside the enumeration
// falls back to the given index.
template <class Enum, size_t N, class T>
size_t IndexOf(Enum value, const T (&)[N], size_t fallback) {
    // Widened to a signed type so that a negative value is seen as such instead of wrapping to a
    // large index. With 15 rates, 14 is the last index accepted and 15 takes the fallback.
    const auto index = static_cast<long long>(value);
    return index >= 0 && index < static_cast<long long>(N) ? static_cast<size_t>(index) : fallback;
}

// The fallbacks are enumerators used as table indexes, so they too depend on the table order.
constexpr size_t BaudFallback = br__1200;
constexpr size_t ParityFallback = parNone;
constexpr size_t StopBitFallback = sb1_0;
constexpr size_t ByteSizeFallback = bs8;

// The system call just failed: errno is its cause. Building the texts must
// not disturb it before the error picks it up.
[[noreturn]] void RaiseFailed(int number, const AnsiString& portName, const char* function) {
    // Building an AnsiString may allocate and change errno, so the value is kept aside and put
    // back just before the error is generated.
    const int error = errno;
    const AnsiString functionName = function;
    errno = error;
    EMPortError::Generate(number, portName, functionName);
}

template <size_t N>
void FillList(TStrings* list, const char* const (&texts)[N]) {
    if (!list) return;
    list->Clear();
    for (const char* text : texts) list->Add(text);
}

}  // namespace

TMSerialPort::TMSerialPort(TComponent* AOwner) : TComponent(AOwner) {}

// Closes the port if it is still open, dropping bytes not yet sent.
TMSerialPort::~TMSerialPort() { SetActive(false); }

void TMSerialPort::SetPortPath(const AnsiString& portName, const AnsiString& devicePath) {
    TSerialLine::SetPortPath(portName, devicePath);
}

AnsiString TMSerialPort::DevicePath(const AnsiString& portName) { return TSerialLine::DevicePath(portName); }

// --- Life cycle ------------------------------------------------------------------

void TMSerialPort::SetActive(bool AActive) {
    // Asking for the state the port already has does nothing, so an open port is not set up a
    // second time.
    if (AActive == GetActive()) return;
    if (AActive) {
        Open();
        return;
    }
    // Discards pending bytes in both directions. The result is not checked, so closing goes ahead
    // even if the purge fails.
    FLine.Purge(PURGE_RXCLEAR | PURGE_TXCLEAR);
    FLine.Close();
}

void TMSerialPort::Open() {
    if (!FLine.Open(FPortName)) RaiseFailed(403, FPortName, "CreateFile");
    // A half-set-up port is of no use to anyone and would hold the device.
    try {
        ApplyLineSettings();
        if (!FLine.SetTimeouts(FTimeouts)) RaiseFailed(406, FPortName, "SetCommTimeouts");
        if (!FLine.SetupBuffers(FInBufSize, FOutBufSize)) RaiseFailed(407, FPortName, "SetupComm");
    } catch (...) {
        // Also covers an exception from the OnCOMPortDCBChange handler; the caller gets the
        // original exception and a closed port.
        FLine.Close();
        throw;
    }
}

// Starts from the line's current state, so DCB fields not set here keep what the device reports.
void TMSerialPort::ApplyLineSettings() {
    DCB dcb;
    if (!FLine.GetState(dcb)) RaiseFailed(405, FPortName, "GetCommState");
    dcb.BaudRate = BaudRates[IndexOf(FBaudRate, BaudRates, BaudFallback)].Rate;
    dcb.Parity = ParityValues[IndexOf(FParity, ParityValues, ParityFallback)];
    dcb.StopBits = StopBitValues[IndexOf(FStopBits, StopBitValues, StopBitFallback)];
    // The index counts up from 5 data bits: index 3 gives 8.
    dcb.ByteSize = static_cast<uint8_t>(5 + IndexOf(FByteSize, ByteSizeTexts, ByteSizeFallback));
    dcb.fOutxCtsFlow = false;
    dcb.fOutxDsrFlow = false;
    // Called after the port's own values are filled in and before they are applied, so the handler
    // has the last word on every field.
    if (OnCOMPortDCBChange) OnCOMPortDCBChange(this, dcb);
    if (!FLine.SetState(dcb)) RaiseFailed(405, FPortName, "SetCommState");
}

// --- Settings --------------------------------------------------------------------

void TMSerialPort::CheckClosed(const AnsiString& APortName) const {
    if (GetActive()) EMPortError::Generate(401, APortName, AnsiString());
}

void TMSerialPort::SetPortName(const AnsiString& APortName) {
    // The error names the port asked for, not the one that is open.
    CheckClosed(APortName);
    FPortName = APortName;
}

void TMSerialPort::SetBaudRate(TMBaudRate ABaudRate) {
    CheckClosed(FPortName);
    FBaudRate = ABaudRate;
}

void TMSerialPort::SetParity(TMParity AParity) {
    CheckClosed(FPortName);
    FParity = AParity;
}

void TMSerialPort::SetStopBits(TMStopBits AStopBits) {
    CheckClosed(FPortName);
    FStopBits = AStopBits;
}

void TMSerialPort::SetByteSize(TMByteSize AByteSize) {
    CheckClosed(FPortName);
    FByteSize = AByteSize;
}

// Index 0 is the input buffer, any other index the output buffer.
void TMSerialPort::SetBufSize(int AIndex, int32_t AValue) {
    CheckClosed(FPortName);
    (AIndex == 0 ? FInBufSize : FOutBufSize) = AValue;
}

// The numbering must match SetTo; any index outside 0 to 3 means the constant write timeout.
uint32_t TMSerialPort::GetTo(int AIndex) const {
    switch (AIndex) {
        case 0: return FTimeouts.ReadIntervalTimeout;
        case 1: return FTimeouts.ReadTotalTimeoutMultiplier;
        case 2: return FTimeouts.ReadTotalTimeoutConstant;
        case 3: return FTimeouts.WriteTotalTimeoutMultiplier;
        default: return FTimeouts.WriteTotalTimeoutConstant;
    }
}

void TMSerialPort::SetTo(int AIndex, uint32_t AValue) {
    CheckClosed(FPortName);
    switch (AIndex) {
        case 0: FTimeouts.ReadIntervalTimeout = AValue; break;
        case 1: FTimeouts.ReadTotalTimeoutMultiplier = AValue; break;
        case 2: FTimeouts.ReadTotalTimeoutConstant = AValue; break;
        case 3: FTimeouts.WriteTotalTimeoutMultiplier = AValue; break;
        default: FTimeouts.WriteTotalTimeoutConstant = AValue; break;
    }
}

// --- Transfer --------------------------------------------------------------------

void TMSerialPort::Receive(void* ABuffer, uint32_t ACount) {
    // Only a failed call raises. How many bytes arrived is left in BytesRead, which the caller
    // must compare with ACount.
    if (!FLine.Read(ABuffer, ACount, BytesRead)) RaiseFailed(408, FPortName, "ReadFile");
}

void TMSerialPort::Transmit(const void* ABuffer, uint32_t ACount, bool APurge) {
    // Purging first drops input that arrived earlier, so what is read afterwards is not mixed with
    // it. A failed purge raises before anything is written, under the same number 409 as a failed
    // write.
    if (APurge && !FLine.Purge(PURGE_RXCLEAR)) RaiseFailed(409, FPortName, "PurgeComm");
    if (!FLine.Write(ABuffer, ACount, BytesWritten)) RaiseFailed(409, FPortName, "WriteFile");
}

void TMSerialPort::Put(uint8_t AByte, bool APurge) { Transmit(&AByte, 1, APurge); }

uint8_t TMSerialPort::Get() {
    // Stays 0 if the read succeeds without delivering a byte; BytesRead tells that apart from a
    // received zero.
    uint8_t byte = 0;
    Receive(&byte, 1);
    return byte;
}

void TMSerialPort::PurgeInputBuffer() {
    if (!FLine.Purge(PURGE_RXCLEAR)) RaiseFailed(410, FPortName, "PurgeComm");
}

uint32_t TMSerialPort::GetBytesInInBuf() {
    uint32_t count = 0;
    if (!FLine.GetInputCount(count)) RaiseFailed(404, FPortName, "ClearCommError");
    return count;
}

uint32_t TMSerialPort::GetBytesInOutBuf() {
    uint32_t count = 0;
    if (!FLine.GetOutputCount(count)) RaiseFailed(412, FPortName, "ClearCommError");
    return count;
}

// Hands the outcome back as a bool instead of raising, unlike the other line calls.
bool TMSerialPort::ClearError(uint32_t& AErrors, COMSTAT& AStat) { return FLine.ClearError(AErrors, AStat); }

// --- Modem lines -------------------------------------------------------------------

void TMSerialPort::SetRTS(bool AHigh) {
    DCB dcb;
    if (!FLine.GetState(dcb)) RaiseFailed(405, FPortName, "GetCommState");
    dcb.fRtsControl = AHigh ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    if (!FLine.SetState(dcb)) RaiseFailed(405, FPortName, "SetCommState");
}

void TMSerialPort::SetDTR(bool AHigh) {
    DCB dcb;
    if (!FLine.GetState(dcb)) RaiseFailed(405, FPortName, "GetCommState");
    dcb.fDtrControl = AHigh ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    if (!FLine.SetState(dcb)) RaiseFailed(405, FPortName, "SetCommState");
}

// Asks the line anew on each call, so two checks in a row may see different moments.
uint32_t TMSerialPort::ModemStatus() {
    uint32_t status = 0;
    if (!FLine.GetModemStatus(status)) RaiseFailed(411, FPortName, "GetCommModemStatus");
    return status;
}

bool TMSerialPort::IsCTSHigh() { return (ModemStatus() & MS_CTS_ON) != 0; }
bool TMSerialPort::IsDSRHigh() { return (ModemStatus() & MS_DSR_ON) != 0; }
// RLSD is the Win32 name for the carrier detect signal.
bool TMSerialPort::IsDCDHigh() { return (ModemStatus() & MS_RLSD_ON) != 0; }

// --- Texts of the settings -----------------------------------------------------------

AnsiString TMSerialPort::BaudRate2String(TMBaudRate AValue) {
    return BaudRates[IndexOf(AValue, BaudRates, BaudFallback)].Text;
}

AnsiString TMSerialPort::Parity2String(TMParity AValue) {
    return ParityTexts[IndexOf(AValue, ParityTexts, ParityFallback)];
}

AnsiString TMSerialPort::StopBits2String(TMStopBits AValue) {
    return StopBitTexts[IndexOf(AValue, StopBitTexts, StopBitFallback)];
}

AnsiString TMSerialPort::ByteSize2String(TMByteSize AValue) {
    return ByteSizeTexts[IndexOf(AValue, ByteSizeTexts, ByteSizeFallback)];
}

// Needs the exact text apart from outer blanks: " 9600 " matches, "09600" gives the default. The
// row found is cast straight to the enumeration.
TMBaudRate TMSerialPort::String2BaudRate(const AnsiString& AText, TMBaudRate ADefault) {
    const AnsiString text = AnsiUpperCase(Trim(AText));
    for (size_t i = 0; i < std::size(BaudRates); ++i) {
        if (text == BaudRates[i].Text) return static_cast<TMBaudRate>(i);
    }
    return ADefault;
}

// Only the first letter counts, in either case: "odd" and "O" both give parOdd.
TMParity TMSerialPort::String2Parity(const AnsiString& AText, TMParity ADefault) {
    const AnsiString text = AnsiUpperCase(Trim(AText));
    if (text.empty()) return ADefault;
    switch (text[0]) {
        case 'N': return parNone;
        case 'O': return parOdd;
        case 'E': return parEven;
        case 'M': return parMark;
        case 'S': return parSpace;
        default: return ADefault;
    }
}

TMStopBits TMSerialPort::String2StopBits(const AnsiString& AText, TMStopBits ADefault) {
    const AnsiString text = AnsiUpperCase(Trim(AText));
    // Must precede the test for a leading '1', which would take "1.5" as one stop bit. The second
    // character is not examined, so "1,5" works as well.
    if (text.size() >= 3 && text[0] == '1' && text[2] == '5') return sb1_5;
    if (text.empty()) return ADefault;
    if (text[0] == '1') return sb1_0;
    if (text[0] == '2') return sb2_0;
    return ADefault;
}

TMByteSize TMSerialPort::String2ByteSize(const AnsiString& AText, TMByteSize ADefault) {
    const AnsiString text = Trim(AText);
    // Judges by the first character alone; '7' - '5' = 2 is the index of "7" in ByteSizeTexts.
    if (text.empty() || text[0] < '5' || text[0] > '8') return ADefault;
    return static_cast<TMByteSize>(text[0] - '5');
}

// Lists the rates in table order, so an item's index in the list is its TMBaudRate value. FillList
// takes plain text tables only, hence the separate loop.
void TMSerialPort::BaudRateStrings(TStrings* AList) {
    if (!AList) return;
    AList->Clear();
    for (const BaudRateEntry& entry : BaudRates) AList->Add(entry.Text);
}

void TMSerialPort::ParityStrings(TStrings* AList) { FillList(AList, ParityTexts); }
void TMSerialPort::StopBitStrings(TStrings* AList) { FillList(AList, StopBitTexts); }
void TMSerialPort::ByteSizeStrings(TStrings* AList) { FillList(AList, ByteSizeTexts); }
