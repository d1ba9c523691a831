// The Elzab printouts that the library has no call for (cash-in and
// cash-out receipts, the shift report): the library lets go of the port,
// the session writes the printout in the printer's non-fiscal format on the
// same port, closes it and opens the library's communication again.

#include <cstring>

#include "drivers/devices/Funomega.h"
#include "drivers/framework/Funpomoc.h"
#include "drivers/framework/KLVExportEdge.h"
#include "platform/Exception.h"

namespace {

// PrintNonFiscal sends the body only after this byte has answered the header.
constexpr unsigned char ACK = 0x06;
constexpr char LF = 0x0A;
constexpr std::size_t TextLimit = 20;
constexpr const char* Header = "\x1Bs";
constexpr const char* End = "\x1BQ";
constexpr const char* Currency = " \x7A\x88";
constexpr int BufferSize = 2048;
// OpenDirectPort hands these to SetTo by position with a fixed count of five, so the array and
// that loop must change together.
constexpr uint32_t Timeouts[] = {50, 50, 100, 50, 100};

}  // namespace

// The currency is appended as raw bytes after formatting, so it does not pass through ToCP852 and
// does not take room in the 15-byte buffer.
std::string DF_OMEGA_SES::AmountField(long double amount) const {
    char text[15];
    FormatujKwote14(amount, text, -2);
    return std::string(text) + Currency;
}

// Sets up the port object completely before the library is asked to let go. A failure up to then
// leaves portOpen untouched, and DirectPrintout uses that flag to decide whether the library's
// port has to be opened again. Any Exception on the way drops the object and ends as
// otInicjacjaPortu.
void DF_OMEGA_SES::OpenDirectPort() {
    try {
        directPort = std::make_unique<TMSerialPort>(nullptr);
        // The port name and speed below come from Konfig, so it is read first.
        ReadConfig();
        directPort->SetPortName(Konfig.PortDF);
        directPort->SetBaudRate(Konfig.SpeedDF);
        directPort->SetParity(parEven);
        directPort->SetStopBits(sb1_0);
        directPort->SetByteSize(bs8);
        directPort->SetInBufSize(BufferSize);
        directPort->SetOutBufSize(BufferSize);
        for (int i = 0; i < 5; ++i) directPort->SetTo(i, Timeouts[i]);
        // The library must give up the port before SetActive takes the same one. Clearing portOpen
        // between the two records that it has to be taken back even if SetActive fails.
        Entry.CommunicationEnd();
        portOpen = false;
        directPort->SetActive(true);
    } catch (const Exception&) {
        directPort.reset();
        Raise(otInicjacjaPortu);
    }
}

// Sends byte by byte, checks each write and waits for no answer. The caller puts the header in
// front of the data itself, unlike with PrintNonFiscal.
void DF_OMEGA_SES::SendRaw(const std::string& bytes) {
    try {
        for (char c : bytes) {
            directPort->Put(static_cast<uint8_t>(c), false);
            if (directPort->BytesWritten != 1) Raise(otWyslanieDanych);
        }
    } catch (const Exception&) {
        Raise(otWyslanieDanych);
    }
}

// Sends the header, waits for the ACK and only then sends the body. No answer is read after the
// body, so a normal return means that its bytes were written, not that the paper came out.
void DF_OMEGA_SES::PrintNonFiscal(const std::string& header, const std::string& body) {
    // Reads and drops a leftover byte, which could otherwise be taken for the answer to the
    // header.
    KLVQuietly([&] { directPort->Get(); });
    uint8_t answer = 0;
    try {
        directPort->Transmit(header.data(), static_cast<uint32_t>(header.size()), true);
        if (directPort->BytesWritten != header.size()) Raise(otWyslanieDanych);
        answer = directPort->Get();
    } catch (const Exception&) {
        Raise(otWyslanieDanych);
    }
    // Both tests are needed, as the value of answer means something only if a byte was read. The
    // check stands outside the try blocks so that its error is not turned into otWyslanieDanych.
    if (directPort->BytesRead != 1 || answer != ACK) Raise(otBrakPotwierdzenia);
    try {
        directPort->Transmit(body.data(), static_cast<uint32_t>(body.size()), true);
        if (directPort->BytesWritten != body.size()) Raise(otWyslanieDanych);
    } catch (const Exception&) {
        Raise(otWyslanieDanych);
    }
}

// Runs print with the port in the session's hands and gives the port back to the library on both
// paths. A failure inside is reported through Lib and returned as false, while one from
// RequireOpen goes straight to the caller, since nothing has been taken over yet.
bool DF_OMEGA_SES::DirectPrintout(const std::function<void()>& print) {
    RequireOpen();
    try {
        OpenDirectPort();
        print();
    } catch (...) {
        // The message is taken before the cleanup, whose calls can raise errors of their own.
        const AnsiString message = KLVCaughtMessage();
        // directPort is null here when OpenDirectPort failed, as that resets it.
        if (directPort) KLVQuietly([&] { directPort->SetActive(false); });
        directPort.reset();
        // The library let go of the port before it failed: take it back.
        if (!portOpen) OtworzPort();
        Lib->ReportError(message);
        return false;
    }
    // The order matters: the session's port is closed and destroyed before the library opens the
    // same one.
    KLVQuietly([&] { directPort->SetActive(false); });
    directPort.reset();
    OtworzPort();
    return true;
}

namespace {

// A host text for a printout line: no control bytes, at most 20 bytes, in
// code page 852.
std::string PrintoutText(const char* text) {
    std::string out;
    for (const char* p = text ? text : ""; *p && out.size() < TextLimit; ++p)
        if (static_cast<unsigned char>(*p) >= 0x20) out += *p;
    // Converts in place, so the length and the limit applied above still hold.
    DF_OMEGA_SES::ToCP852(out.data());
    return out;
}

}  // namespace

// The second text is printed above the amount and the first below it; the payout receipt has them
// the other way round. The third text is not used.
bool DF_OMEGA_SES::PokwitowanieWplaty(long double amount, const char* first, const char* second, const char*) {
    return DirectPrintout([&] {
        const std::string body = std::string("20") + "20" + PrintoutText(second) + LF + "40" + AmountField(amount) +
                                 LF + "50" + "60" + PrintoutText(first) + LF + "70" + End;
        PrintNonFiscal(Header, body);
    });
}

bool DF_OMEGA_SES::PokwitowanieWyplaty(long double amount, const char* first, const char* second, const char*) {
    return DirectPrintout([&] {
        const std::string body = std::string("30") + "20" + PrintoutText(first) + LF + "40" + AmountField(amount) + LF +
                                 "50" + "60" + PrintoutText(second) + LF + "70" + End;
        PrintNonFiscal(Header, body);
    });
}

// The balance is a3 + a7 - a9 - a10. With 500, 100, 50 and 20 the report shows 500, 100, their sum
// 600, the outgoings 70, the balance 530 twice and a fixed 0. The header is part of the bytes, as
// SendRaw adds none.
bool DF_OMEGA_SES::ShiftReport(long double a3, long double a7, long double a9, long double a10) {
    return DirectPrintout([&] {
        LoadCashier();
        const long double balance = a3 + a7 - a9 - a10;
        const std::string bytes = std::string(Header) + "50" + "10" + "30" + AmountField(a3) + LF + "40" +
                                  AmountField(a7) + LF + "50" + "60" + AmountField(a3 + a7) + LF + "70" + "90" +
                                  AmountField(a9 + a10) + LF + "21" + "31" + AmountField(balance) + LF + "41" +
                                  AmountField(balance) + LF + "51" + "61" + AmountField(0) + LF + "71" + LF + "81" +
                                  cashierName + LF + "02" + End;
        SendRaw(bytes);
    });
}

bool DF_OMEGA_SES::ZamkniecieZmianyKasjera(long double, long double, long double a3, long double, long double,
                                           long double, long double a7, long double, long double a9, long double a10,
                                           long double, int, int, int, long double) {
    return ShiftReport(a3, a7, a9, a10);
}

// The euro form adds e2 to a3 before the sums are made, so it shows in the first amount, the
// subtotal and the balance.
bool DF_OMEGA_SES::ZamkniecieZmianyKasjeraEuro(long double, long double, long double a3, long double, long double,
                                               long double, long double a7, long double, long double a9,
                                               long double a10, long double, int, int, int, long double, long double,
                                               long double e2, long double) {
    return ShiftReport(a3 + e2, a7, a9, a10);
}

// Adds e4 on top of e2: a3 500, e2 40 and e4 10 are reported as 550. The text that the Mera report
// prints beside e4 is not used here.
bool DF_OMEGA_SES::ZamkniecieZmianyKasjeraFullWypas(long double, long double, long double a3, long double, long double,
                                                    long double, long double a7, long double, long double a9,
                                                    long double a10, long double, int, int, int, long double,
                                                    long double, long double e2, long double, long double e4,
                                                    const char*) {
    return ShiftReport(a3 + e2 + e4, a7, a9, a10);
}
