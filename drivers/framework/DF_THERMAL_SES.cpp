// The thermal session's life: construction, opening and closing the port,
// the settings, the cashier and the communication log.

#include "drivers/framework/DF_THERMAL_SES.h"

#include <cstdio>
#include <cstring>

#include "drivers/framework/KLVExportEdge.h"
#include "drivers/framework/KLVLogSwitch.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TMSerialPort.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

namespace {

constexpr const char* LogFileName = "DF.DBG";
constexpr std::size_t MaxNazwaKasjera = 32;
constexpr std::size_t MaxLogBlock = 255;

// "yyyy-mm-dd hh:nn:ss" on the platform clock, independent of the locale's
// separators.
AnsiString LogTime() {
    // One clock reading feeds both date and time, so a stamp cannot straddle midnight.
    const TDateTime now = Now();
    int year, month, day, hour, minute, second, millisecond;
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, millisecond);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return text;
}

// The control bytes of the protocol spelled out; every other byte as it is.
AnsiString LogText(const char* bytes, std::size_t count) {
    AnsiString text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Spelling out CR and LF keeps each log entry on one line; ESC followed by P comes out as
        // "<ESC>P".
        switch (static_cast<unsigned char>(bytes[i])) {
            case 0x1B: text += "<ESC>"; break;
            case 0x10: text += "<DLE>"; break;
            case 0x05: text += "<ENQ>"; break;
            case 0x0D: text += "<CR>"; break;
            case 0x0A: text += "<LF>"; break;
            default: text += bytes[i];
        }
    }
    return text;
}

}  // namespace

AnsiString KLVThermalFieldText(const char* text) {
    AnsiString safe = text ? text : "";
    for (char& c : safe) {
        // The cast matters where char is signed: accented letters from 0x80 up would be negative
        // there and turn into blanks.
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return safe;
}

DF_THERMAL_SES::DF_THERMAL_SES(DF_THERMAL_LIB* lib, int hostContext) : Lib(lib), KontekstHosta(hostContext) {}

DF_THERMAL_SES::~DF_THERMAL_SES() {
    // The derived part is already gone here, so the LinkClose inside also resolves to this class.
    // A family with its own line has to close it in its own destructor.
    KLVQuietly([&] { DF_THERMAL_SES::ZamknijPort(); });
}

void DF_THERMAL_SES::OtworzPort() {
    try {
        Port = std::make_unique<TMSerialPort>(nullptr);
    } catch (const std::bad_alloc&) {
        ThrowSesError(sesBrakPamieci);
    }
    // The settings must be read before the port opens, since they supply its name. Any Exception
    // in this block, even from the log or the cashier, reaches the host as session error 2.
    try {
        Log = KLVOpenLogWhenPresent(LogFileName);
        LogWlaczony = Log != nullptr;
        ReadConfig();
        LoadCashier();
        OpenSerialPort();
    } catch (const Exception&) {
        // A session whose port never opened would only fail later, at the
        // first receipt; the host learns it now and gets no session.
        KLVQuietly([&] { ZamknijPort(); });
        ThrowSesError(sesInicjacjaPortu);
    }
    try {
        // PodajStawki needs both arrays, but only the rates are kept. Failures from here on close
        // the port and keep their own error text.
        int states[KLV_RATE_COUNT] = {};
        PodajStawki(states, Stawki.data());
        SetErrorMode();
    } catch (const Exception&) {
        KLVQuietly([&] { ZamknijPort(); });
        throw;
    }
}

void DF_THERMAL_SES::OpenSerialPort() {
    Port->SetPortName(Konfig.PortDF);
    Port->SetBaudRate(br__9600);
    Port->SetParity(parNone);
    Port->SetByteSize(bs8);
    Port->SetStopBits(sb1_0);
    Port->SetInBufSize(2048);
    Port->SetOutBufSize(2048);
    Port->SetRxIntervalTimeout(5000);
    Port->SetRxMultiplierTimeout(200);
    Port->SetRxConstantTimeout(50);
    Port->SetTxMultiplierTimeout(200);
    Port->SetTxConstantTimeout(50);
    Port->SetActive(true);
    Port->SetRTS(true);
    Port->SetDTR(true);
}

void DF_THERMAL_SES::ZamknijPort() {
    // A byte held from the old connection must not answer the first read of a new one. The log
    // goes after the line, so closing the line can still be logged.
    Odebrany.reset();
    LinkClose();
    Log.reset();
    LogWlaczony = false;
}

void DF_THERMAL_SES::LinkClose() {
    // Makes a second close harmless.
    if (!Port) return;
    KLVQuietly([&] { Port->SetActive(false); });
    Port.reset();
}

bool DF_THERMAL_SES::ReadConfig() {
    Konfig.PortDF = Lib->GetParam("PortDF");
    // A longer currency name is cut, "EURO" to "EUR"; a shorter one stays as it is. Settings that
    // are not numbers take the default given in their call.
    Konfig.NazwaWaluty = Lib->GetParam("NazwaWaluty").substr(0, 3);
    Konfig.DlugaNazwaTow = StrToIntDef(Lib->GetParam("DlugaNazwaTow"), 0) != 0;
    Konfig.JMiaryWNazwie = StrToIntDef(Lib->GetParam("JMiaryWNazwie"), 0) != 0;
    Konfig.TimeoutRFsek = StrToIntDef(Lib->GetParam("TimeoutRFsek"), 2);
    Konfig.NIPMode = StrToIntDef(Lib->GetParam("NIPMode"), 0);
    return true;
}

bool DF_THERMAL_SES::LoadCashier() {
    char name[KLV_CASHIER_BUFFER] = {};
    Lib->GetCashier(&NrKasjera, name, &KasjerParam);
    // A host that fills the whole buffer leaves no terminator, so the last byte is forced to zero.
    name[KLV_CASHIER_BUFFER - 1] = '\0';
    // Control bytes are blanked before the cut; 32 characters and the zero take 33 of the field's
    // 36 bytes.
    const AnsiString safe = KLVThermalFieldText(name).substr(0, MaxNazwaKasjera);
    std::memcpy(NazwaKasjera, safe.c_str(), safe.size() + 1);
    ToMazovia(NazwaKasjera);
    return true;
}

void DF_THERMAL_SES::LogData(const char* prefix, const char* bytes, int count) {
    if (!LogWlaczony || !bytes || count <= 0) return;
    // The limit counts raw bytes, before control bytes are spelled out: of a 300-byte block the
    // first 255 are logged, and the line may be longer than that.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), MaxLogBlock);
    LogLine(prefix, AnsiString(bytes, n));
}

void DF_THERMAL_SES::LogLine(const char* prefix, const AnsiString& text) {
    if (!LogWlaczony || !Log) return;
    Log->WriteLine(LogTime() + " " + prefix + " " + LogText(text.data(), text.size()), "\r\n");
}
