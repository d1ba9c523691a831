// The FP600 session's life and link layer: opening and closing, the log,
// sending under CTS, reading bytes, the acknowledgement, the status bytes
// and the model query.

#include "drivers/devices/Funfp600.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/KLVExportEdge.h"
#include "drivers/framework/KLVLogSwitch.h"
#include "library/foundation/TMFile.h"
#include "library/foundation/TMLgExtTools.h"
#include "library/foundation/TMSerialPort.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/SyncObjs.h"

namespace {

constexpr char ESC = 0x1B;
constexpr unsigned char ACK = 0x06;
constexpr unsigned char NAK = 0x15;

constexpr int ByteWait = 500;         // centiseconds, for CTS and for a byte
constexpr unsigned AckPause = 200;    // milliseconds before the answer is read
constexpr unsigned RetryPause = 100;  // milliseconds after an unexpected byte
constexpr unsigned BusyPause = 500;   // milliseconds while the printer is busy
constexpr int UnexpectedLimit = 10;
constexpr int StatusAttempts = 100;
constexpr int DrainQuiet = 5;  // centiseconds without a byte
constexpr int BusyWaits = 10;
constexpr std::size_t ReportLimit = 300;
// Between two looks at CTS or the input queue: short against the byte time
// of the line, long enough that a wait costs next to no processor time.
constexpr unsigned PollPause = 1;

constexpr unsigned char ModelFiveGroups = 0x02;
constexpr unsigned char ModelSevenGroups = 0x11;

// The folder of the running program with its trailing "/"; empty when the
// system does not tell it.
AnsiString ProgramFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return AnsiString();
    const AnsiString full(path, static_cast<std::size_t>(n));
    const std::size_t slash = full.rfind('/');
    return slash == AnsiString::npos ? AnsiString() : full.substr(0, slash + 1);
}

// Waits until `ready()` holds (true) or `centiseconds` pass (false), on a
// deadline of this wait's own on the platform clock, asleep between looks.
template <class Ready>
bool WaitUntil(int centiseconds, Ready&& ready) {
    const uint32_t start = ClockTick();
    const uint32_t limit = 10u * static_cast<uint32_t>(std::max(centiseconds, 0));
    for (;;) {
        if (ready()) return true;
        if (ClockTick() - start > limit) return false;
        CzekajMs(PollPause);
    }
}

}  // namespace

// --- Library object ------------------------------------------------------------

DF_FP600_LIB::DF_FP600_LIB(int hostValue) : TKLVHostLink(hostValue) {}

DF_FP600_LIB::~DF_FP600_LIB() = default;

void DF_FP600_LIB::RegisterCallback(KLVCallback callback, int type) {
    if (StoreCallback(callback, type)) return;
    if (type != KLV_CB_LANGUAGE) return;
    LgTools.reset();
    LgTools = KLVMakeLgTools(callback);
}

void ToLatin2(char* text) { KLVToLatin2(text); }

// --- Session life ----------------------------------------------------------------

DF_FP600_SES::DF_FP600_SES(DF_FP600_LIB* lib, int hostContext) : Lib(lib), KontekstHosta(hostContext) {
    Stawki.fill(NoRate);
}

DF_FP600_SES::~DF_FP600_SES() {
    KLVQuietly([&] { ZamknijPort(); });
}

TMLgExtTools* DF_FP600_SES::GetLgTools() const { return Lib ? Lib->GetLgTools() : nullptr; }

bool DF_FP600_SES::ReadConfig() {
    Konfig.PortDF = Lib->GetParam("PortDF");
    return true;
}

void DF_FP600_SES::OtworzPort() {
    try {
        Port = std::make_unique<TMSerialPort>(nullptr);
    } catch (const std::bad_alloc&) {
        ThrowSesError(fpBrakPamieci);
    }
    try {
        ReadConfig();
        Log = KLVOpenLogWhenPresent((ProgramFolder() + LogFileName).c_str());
        LogWlaczony = Log != nullptr;
        Port->SetPortName(Konfig.PortDF);
        Port->SetBaudRate(br__9600);
        Port->SetByteSize(bs8);
        Port->SetParity(parEven);
        Port->SetStopBits(sb1_0);
        Port->SetInBufSize(2048);
        Port->SetOutBufSize(2048);
        Port->SetRxIntervalTimeout(5000);
        Port->SetRxMultiplierTimeout(200);
        Port->SetRxConstantTimeout(50);
        Port->SetTxMultiplierTimeout(200);
        Port->SetTxConstantTimeout(50);
        Port->SetActive(true);
        int states[KLV_RATE_COUNT] = {};
        Lib->GetRates(states, Stawki.data());
        ReadModel(LiczbaGrup);
    } catch (const Exception&) {
        KLVQuietly([&] { ZamknijPort(); });
        ThrowSesError(fpInicjacjaPortu);
    }
}

void DF_FP600_SES::ZamknijPort() {
    if (!Port) return;
    KLVQuietly([&] { Port->SetActive(false); });
    Port.reset();
    Log.reset();
    LogWlaczony = false;
}

// --- Link layer ----------------------------------------------------------------------

void DF_FP600_SES::LogBytes(const char* bytes, int count) {
    if (LogWlaczony && Log) Log->Write(bytes, count);
}

void DF_FP600_SES::SendFrame(const char* bytes, int count) {
    // The printer speaks only when spoken to: bytes waiting before a
    // command answer none of ours. They are drained, and the operation
    // fails rather than take a later byte of them for an answer.
    bool waiting = false;
    KLVQuietly([&] { waiting = Port && Port->GetActive() && Port->GetBytesInInBuf() > 0; });
    if (waiting) {
        Drain();
        ThrowSesError(fpOdpowiedz);
    }
    try {
        if (LogWlaczony) {
            static constexpr char Head[] = "\r\nPC: \r\n";
            static constexpr char Tail[] = "\r\nDF: \r\n";
            LogBytes(Head, sizeof Head - 1);
            LogBytes(bytes, count);
            LogBytes(Tail, sizeof Tail - 1);
        }
        if (!Port || !Port->GetActive()) ThrowSesError(fpWyslanie);
        for (int i = 0; i < count; ++i) {
            if (!WaitForCTS(ByteWait)) ThrowSesError(fpWyslanie);
            Port->Put(static_cast<uint8_t>(bytes[i]), i == 0);
            if (Port->BytesWritten != 1) ThrowSesError(fpWyslanie);
        }
    } catch (const Exception&) {
        ThrowSesError(fpWyslanie);
    }
}

unsigned char DF_FP600_SES::ReadByte() {
    unsigned char byte = 0;
    try {
        if (!Port || !WaitForInput(ByteWait)) ThrowSesError(fpOdczytZnaku);
        byte = Port->Get();
        if (Port->BytesRead != 1) ThrowSesError(fpOdczytZnaku);
    } catch (const Exception&) {
        ThrowSesError(fpOdczytZnaku);
    }
    // A log that fails while reading loses the byte's trace, not the byte.
    KLVQuietly([&] { LogBytes(reinterpret_cast<const char*>(&byte), 1); });
    return byte;
}

bool DF_FP600_SES::WaitForCTS(int centiseconds) {
    return WaitUntil(centiseconds, [&] { return Port->IsCTSHigh(); });
}

bool DF_FP600_SES::WaitForInput(int centiseconds) {
    return WaitUntil(centiseconds, [&] { return Port->GetBytesInInBuf() > 0; });
}

void DF_FP600_SES::Czekaj(int centiseconds) { CzekajMs(10u * static_cast<unsigned>(std::max(centiseconds, 0))); }

bool DF_FP600_SES::WaitAck() {
    CzekajMs(AckPause);
    for (int unexpected = 0;;) {
        const unsigned char byte = ReadByte();
        if (byte == ACK) return true;
        if (byte == NAK) {
            CheckStatus();
            ThrowSesError(fpNieMozeWykonac);
        }
        if (++unexpected >= UnexpectedLimit) ThrowSesError(fpOdpowiedz);
        CzekajMs(RetryPause);
    }
}

unsigned char DF_FP600_SES::Drain() {
    unsigned char last = 0;
    KLVQuietly([&] {
        // In blocks: a megabyte of noise read byte by byte would take longer
        // than any host waits.
        unsigned char block[4096];
        while (Port && WaitForInput(DrainQuiet)) {
            Port->Receive(block, std::min<uint32_t>(Port->GetBytesInInBuf(), sizeof block));
            if (Port->BytesRead == 0) return;
            last = block[Port->BytesRead - 1];
        }
    });
    return last;
}

void DF_FP600_SES::WaitEndAck() {
    try {
        WaitAck();
    } catch (const Exception&) {
        if (Drain() != ACK) throw;
    }
}

bool DF_FP600_SES::ReadStatusBytes(unsigned char& first, unsigned char& second) {
    const auto readOne = [&](char command) {
        const char frame[] = {ESC, command};
        for (int attempt = 0; attempt < StatusAttempts; ++attempt) {
            SendFrame(frame, 2);
            if (ReadByte() == ACK) return ReadByte();
            CzekajMs(RetryPause);
        }
        ThrowSesError(fpOdpowiedz);
    };
    first = readOne('T');
    second = readOne('U');
    return true;
}

bool DF_FP600_SES::CheckStatus() {
    // One budget of ten pauses for both busy bits.
    int waits = 0;
    for (;;) {
        unsigned char first = 0, second = 0;
        ReadStatusBytes(first, second);
        if ((first & 0x02) && waits < BusyWaits) {
            CzekajMs(BusyPause);
            ++waits;
            continue;
        }
        AnsiString report;
        const auto add = [&](int code) {
            if (!report.empty()) report += "\r\n";
            report += GetErrMsgDev(code);
        };
        if (first & 0x01) add(0);
        for (int bit = 2; bit <= 7; ++bit) {
            if (first & (1 << bit)) add(bit);
        }
        if (second & 0x01) {
            if (waits < BusyWaits) {
                CzekajMs(BusyPause);
                ++waits;
                continue;
            }
            add(8);
        }
        if (second & 0x02) add(9);
        if (second & 0x04) add(10);
        // Bit 3 (a low battery) is left for the printer's own display.
        if ((second & 0x10) && ParagonOtwarty) add(12);
        if (second & 0x20) add(13);
        if (second & 0x40) add(14);
        if (second & 0x80) add(15);
        if (report.empty()) return true;
        throw Exception(report.substr(0, ReportLimit));
    }
}

bool DF_FP600_SES::ReadModel(int& groups) {
    const char frame[] = {ESC, static_cast<char>(0xFF)};
    SendFrame(frame, 2);
    unsigned char byte = ReadByte();
    if (byte == ACK) byte = ReadByte();
    if (byte == ModelFiveGroups) {
        groups = 5;
        return true;
    }
    if (byte == ModelSevenGroups) {
        groups = 7;
        return true;
    }
    ThrowSesError(fpOdpowiedz);
}
