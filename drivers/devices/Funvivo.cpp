// The Novitus session's life and line: settings, opening the serial line or
// the TCP connection, the byte transport under the thermal waits, the status
// exchange and the communication log.

#include "drivers/devices/Funvivo.h"

#include <cstdio>

#include "drivers/framework/KLVExportEdge.h"
#include "drivers/framework/KLVLogSwitch.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TMSerialPort.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/TcpClient.h"

namespace {

// Opening reads the settings and cashier, opens the log, then makes one of two links, and closes
// everything again if a later step of the opening throws. From then on a non-null Tcp is the
// single switch: each Link function uses the socket when it is set and the thermal session's
// serial code when it is not. Frames pass through SendFrame and answer bytes through ReadByte, and
// both feed the log when it is open. Closing releases the link through the thermal session first
// and the log last.
constexpr const char* LogFileName = "DF.DBG";
constexpr char ENQ = 0x05;
constexpr unsigned char ReceiptOpen = 0x02;
constexpr int DefaultTcpPort = 5001;
// As long as the network printers of the Posnet driver get: a printer that
// is off must not hold the host.
constexpr int ConnectTimeoutMs = 5000;

// "yyyy-mm-dd hh:nn:ss.zzz" on the platform clock.
AnsiString LogTime() {
    // One Now() value feeds both decodes, so date and time can't fall on two sides of midnight.
    // The result has a fixed width of 23 characters, such as "2024-03-05 07:08:09.045", well
    // inside the buffer.
    const TDateTime now = Now();
    int year, month, day, hour, minute, second, millisecond;
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, millisecond);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03u", year, month, day, hour, minute, second,
                  static_cast<unsigned>(millisecond));
    return text;
}

// Bytes without a name here are copied unchanged, including a frame's closing zero byte; 1B 50
// becomes "[ESC]P".
AnsiString NamedControls(const char* bytes, int count) {
    AnsiString text;
    for (int i = 0; i < count; ++i) {
        switch (static_cast<unsigned char>(bytes[i])) {
            case 0x02: text += "[STX]"; break;
            case 0x03: text += "[ETX]"; break;
            case 0x05: text += "[ENQ]"; break;
            case 0x09: text += "[TAB]"; break;
            case 0x0D: text += "[CR]"; break;
            case 0x1B: text += "[ESC]"; break;
            case 0x0A: text += "[LF]"; break;
            default: text += bytes[i];
        }
    }
    return text;
}

}  // namespace

DF_VIVO_SES::DF_VIVO_SES(DF_THERMAL_LIB* lib, int hostContext) : DF_THERMAL_SES(lib, hostContext) {}

DF_VIVO_SES::~DF_VIVO_SES() {
    // This has to run here: once this destructor ends, Tcp and VivoLog are destroyed and a virtual
    // call from the base reaches only the thermal versions of the Link functions.
    KLVQuietly([&] { DF_VIVO_SES::ZamknijPort(); });
}

bool DF_VIVO_SES::ReadConfig() {
    const AnsiString medium = Lib->GetParam("MediumDF");
    // The comparison is exact, so "rs232" in small letters selects TCP.
    KonfigVivo.Tcp = !(medium.empty() || medium == "RS232");
    Konfig.PortDF = Lib->GetParam("PortDF");
    KonfigVivo.EthernetIP = Lib->GetParam("EthernetIP");
    KonfigVivo.EthernetPort = StrToIntDef(Lib->GetParam("EthernetPort"), DefaultTcpPort);
    Konfig.NazwaWaluty = Lib->GetParam("NazwaWaluty").substr(0, 3);
    Konfig.DlugaNazwaTow = StrToIntDef(Lib->GetParam("DlugaNazwaTow"), 0) != 0;
    Konfig.JMiaryWNazwie = StrToIntDef(Lib->GetParam("JMiaryWNazwie"), 0) != 0;
    Konfig.NIPMode = StrToIntDef(Lib->GetParam("NIPMode"), 0);
    return true;
}

void DF_VIVO_SES::OtworzPort() {
    ReadConfig();
    LoadCashier();
    // Opened before the link, so the first exchange with the printer is already logged.
    VivoLog = KLVOpenLogWhenPresent(LogFileName);
    if (KonfigVivo.Tcp) OpenTcp();
    else OpenSerial();
    try {
        // Stawki is the table GetVatLetter searches, so it must be filled before the first sale
        // line; the states are not kept.
        int states[KLV_RATE_COUNT] = {};
        PodajStawki(states, Stawki.data());
        SetErrorMode();
    } catch (const Exception&) {
        // A link that opened but failed in the first steps is closed before the same exception
        // goes on to the host.
        KLVQuietly([&] { ZamknijPort(); });
        throw;
    }
}

void DF_VIVO_SES::OpenSerial() {
    try {
        Port = std::make_unique<TMSerialPort>(nullptr);
    } catch (const std::bad_alloc&) {
        ThrowSesError(sesBrakPamieci);
    }
    AnsiString reason;
    try {
        OpenSerialPort();
        return;
    } catch (const Exception& e) {
        // The text is copied out because the port is closed after the handler ends and only then
        // is the session error raised with this reason.
        reason = e.GetAnsiMessage();
    }
    KLVQuietly([&] { ZamknijPort(); });
    ThrowError(GetErrMsgSes(sesInicjacjaPortu) + ": " + reason);
}

void DF_VIVO_SES::OpenTcp() {
    AnsiString reason;
    try {
        Tcp = std::make_unique<TTcpClient>();
        Tcp->Connect(KonfigVivo.EthernetIP, KonfigVivo.EthernetPort, ConnectTimeoutMs);
        return;
    } catch (const Exception& e) {
        reason = e.GetAnsiMessage();
    }
    // Dropped before ZamknijPort, so that closing no longer takes the TCP branch for a connection
    // that was never made.
    Tcp.reset();
    KLVQuietly([&] { ZamknijPort(); });
    ThrowError(GetErrMsgSes(sesInicjacjaPortu) + ": " + reason);
}

void DF_VIVO_SES::ZamknijPort() {
    DF_THERMAL_SES::ZamknijPort();
    VivoLog.reset();
}

bool DF_VIVO_SES::LinkOpen() const { return Tcp ? Tcp->Connected() : DF_THERMAL_SES::LinkOpen(); }

bool DF_VIVO_SES::LinkWrite(const char* bytes, int count) {
    if (!Tcp) return DF_THERMAL_SES::LinkWrite(bytes, count);
    // The input must be emptied before the write; done after it, this could throw away the answer
    // to this very frame.
    Tcp->DiscardInput();
    Tcp->Write(bytes, static_cast<std::size_t>(count));
    return true;
}

std::optional<unsigned char> DF_VIVO_SES::LinkRead(int milliseconds) {
    if (!Tcp) return DF_THERMAL_SES::LinkRead(milliseconds);
    return Tcp->ReadByte(milliseconds);
}

bool DF_VIVO_SES::LinkHasInput() { return Tcp ? Tcp->HasInput() : DF_THERMAL_SES::LinkHasInput(); }

void DF_VIVO_SES::LinkDiscardInput() {
    if (!Tcp) return DF_THERMAL_SES::LinkDiscardInput();
    KLVQuietly([&] { Tcp->DiscardInput(); });
}

void DF_VIVO_SES::LinkClose() {
    if (!Tcp) return DF_THERMAL_SES::LinkClose();
    // Resetting Tcp also turns the Link functions back to the serial branch.
    Tcp->Close();
    Tcp.reset();
}

void DF_VIVO_SES::WriteLog(const char* prefix, const char* bytes, int count) {
    if (!VivoLog) return;
    // ReadByte logs answers without a line end, so this line end closes the previous answer; with
    // no answer before it, it leaves an empty line.
    VivoLog->WriteLine("", "\r\n");
    VivoLog->WriteLine(LogTime() + " " + prefix + " " + NamedControls(bytes, count), "\r\n");
}

bool DF_VIVO_SES::SendFrame(const char* bytes, int count) {
    // An empty frame is not logged but still goes to PutFrame.
    if (bytes && count > 0) WriteLog("  ->", bytes, count);
    PutFrame(bytes, count);
    return true;
}

unsigned char DF_VIVO_SES::ReadByte() {
    const unsigned char byte = DF_THERMAL_SES::ReadByte();
    if (VivoLog) VivoLog->Write(&byte, 1);
    return byte;
}

bool DF_VIVO_SES::CzyTransakcjaOtwarta() {
    const char enq = ENQ;
    // Sent through SendFrame, so the request shows in the log as "[ENQ]".
    SendFrame(&enq, 1);
    return (ReadStatus(false) & ReceiptOpen) != 0;
}

void DF_VIVO_SES::AwaitConfirmed() {
    // The wait is 200 centiseconds, two seconds; a missing status becomes an exception, so code
    // after this call runs only when the printer answered.
    if (!WaitStatus(200)) ThrowSesError(sesBrakOdpowiedzi);
}
