// The stand-in of the maker's printer library: each call becomes one line
// to the printer at the far end of the serial port, and that line's answer
// is the call's result (elzabdr.h tells the contract).
//
// The wire, one line each way, 8-bit, ended by LF:
//   request  NAME FIELD...        answer  = CODE FIELD...
// A field is a decimal integer or a text written "'" followed by its bytes,
// where a byte at or below the blank, at or above 0x7F, and "\" itself are
// written \xHH, so a field never holds a blank or a line end. A refusal
// carries the error's text as its one field; the stand-in keeps it for
// pErrMessage. A line that is not of this form is noise: the stand-in
// drains the line until it is quiet and the call fails.
//
// One port at a time, as the maker's library holds one printer: the state
// is this module's own.

#include "outside/elzab/elzabdr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/foundation/TMSerialPort.h"
#include "outside/elzab/ElzabAnswer.h"

namespace {

constexpr std::size_t ErrorTextLimit = 300;
// Long enough for a printer that prints a report before it answers.
constexpr uint32_t AnswerWaitMs = 5000;
// After a broken answer the line has to stay quiet this long before the
// next call goes out, and the whole drain is bounded so that a printer that
// never stops talking cannot hold the caller for ever.
constexpr auto QuietSpan = std::chrono::milliseconds(200);
constexpr auto DrainLimit = std::chrono::seconds(30);
constexpr auto DrainPoll = std::chrono::milliseconds(5);

using TAnswer = TElzabAnswer;

class TPrinterLink {
public:
    int Open(int port, int speed, int mode) {
        Close();
        try {
            auto line = std::make_unique<TMSerialPort>(nullptr);
            line->SetPortName("COM" + std::to_string(port));
            line->SetBaudRate(TMSerialPort::String2BaudRate(std::to_string(speed), br__9600));
            line->SetParity(parEven);
            line->SetByteSize(bs8);
            line->SetStopBits(sb1_0);
            line->SetRxIntervalTimeout(0);
            line->SetRxMultiplierTimeout(0);
            line->SetRxConstantTimeout(AnswerWaitMs);
            line->SetActive(true);
            FLine = std::move(line);
        } catch (...) {
            return ELZAB_ERR_PORT;
        }
        const TAnswer answer = Call("CommunicationInit " + std::to_string(port) + " " + std::to_string(speed) + " " +
                                    std::to_string(mode));
        if (answer.Code != 0) Close();
        return answer.Code;
    }

    void Close() {
        if (!FLine) return;
        try {
            FLine->SetActive(false);
        } catch (...) {
        }
        FLine.reset();
    }

    bool IsOpen() const { return FLine != nullptr; }

    // The request's answer; a refusal's text is kept for pErrMessage. No
    // answer at all is ELZAB_ERR_LINK; bytes that are no answer line are
    // drained from the line and give ELZAB_ERR_REPLY, so that neither they
    // nor the answer behind them is taken for the answer of a later call.
    TAnswer Call(const std::string& request) {
        TAnswer answer{ELZAB_ERR_LINK, {}};
        if (!FLine) {
            answer.Code = ELZAB_ERR_NOT_OPEN;
            return answer;
        }
        try {
            const std::string line = request + "\n";
            FLine->Transmit(line.data(), static_cast<uint32_t>(line.size()), true);
            if (FLine->BytesWritten != line.size()) return answer;
            answer = ReadElzabAnswer([&](uint8_t& byte) {
                byte = FLine->Get();
                return FLine->BytesRead == 1;
            });
            if (answer.Code == ELZAB_ERR_REPLY) Drain();
        } catch (...) {
            answer.Code = ELZAB_ERR_LINK;
            return answer;
        }
        if (answer.Code != 0 && !answer.Fields.empty()) FErrorTexts[answer.Code] = answer.Text(0);
        return answer;
    }

    // Drops what arrives until the line has been quiet for QuietSpan.
    void Drain() {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::time_point quietSince = start;
        while (Clock::now() - start < DrainLimit) {
            if (FLine->GetBytesInInBuf() > 0) {
                FLine->PurgeInputBuffer();
                quietSince = Clock::now();
            } else if (Clock::now() - quietSince >= QuietSpan) {
                return;
            }
            std::this_thread::sleep_for(DrainPoll);
        }
    }

    std::string ErrorText(int code) const {
        const auto known = FErrorTexts.find(code);
        if (known != FErrorTexts.end()) return known->second;
        switch (code) {
            case ELZAB_ERR_NOT_OPEN: return "Brak komunikacji z drukarka";
            case ELZAB_ERR_PORT: return "Nie mozna otworzyc portu drukarki";
            case ELZAB_ERR_LINK: return "Drukarka nie odpowiada";
            case ELZAB_ERR_REPLY: return "Bledna odpowiedz drukarki";
            case ELZAB_ERR_NOT_CALLED: return "Funkcja niedostepna";
            case ELZAB_ERR_ARGUMENT: return "Bledny argument";
            default: return "Blad drukarki nr " + std::to_string(code);
        }
    }

private:
    std::unique_ptr<TMSerialPort> FLine;
    std::map<int, std::string> FErrorTexts;
};

TPrinterLink& Link() {
    static TPrinterLink link;
    return link;
}

std::string Ints(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += " " + std::to_string(v);
    return out;
}

int Simple(const std::string& request) { return Link().Call(request).Code; }

// A function no driver should call: the printer records it when it can.
int NotCalled(const char* name) {
    if (Link().IsOpen()) Link().Call(std::string("NotCalled ") + name);
    return ELZAB_ERR_NOT_CALLED;
}

void CopyOut(char* buffer, const std::string& text) {
    const std::size_t n = std::min(text.size(), ErrorTextLimit);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

extern "C" {

int ELZAB_CALL CommunicationInit(int port, int speed, int mode) { return Link().Open(port, speed, mode); }

int ELZAB_CALL CommunicationEnd(void) {
    if (Link().IsOpen()) Link().Call("CommunicationEnd");
    Link().Close();
    return 0;
}

int ELZAB_CALL pErrMessage(int code, char* buffer) {
    if (!buffer) return ELZAB_ERR_ARGUMENT;
    CopyOut(buffer, Link().ErrorText(code));
    return 0;
}

int ELZAB_CALL DailyReport(int mode) { return Simple("DailyReport" + Ints({mode})); }

int ELZAB_CALL DailyReportNumber(int* number) {
    if (!number) return ELZAB_ERR_ARGUMENT;
    const TAnswer answer = Link().Call("DailyReportNumber");
    if (answer.Code == 0) *number = answer.Integer(0);
    return answer.Code;
}

int ELZAB_CALL PeriodReport(int kind, int fromYear, int fromMonth, int fromDay, int toYear, int toMonth, int toDay) {
    return Simple("PeriodReport" + Ints({kind, fromYear, fromMonth, fromDay, toYear, toMonth, toDay}));
}

int ELZAB_CALL OpenDrawer(int drawer) { return Simple("OpenDrawer" + Ints({drawer})); }

#ifndef ELZAB_WITHOUT_PRINT_RESUME
int ELZAB_CALL PrintResume(void) { return Simple("PrintResume"); }
#endif

int ELZAB_CALL ReceiptBegin(void) { return Simple("ReceiptBegin"); }
int ELZAB_CALL ReceiptEnd(int mode) { return Simple("ReceiptEnd" + Ints({mode})); }
int ELZAB_CALL ReceiptCancel(void) { return Simple("ReceiptCancel"); }

int ELZAB_CALL ReceiptConditions(void) {
    const TAnswer answer = Link().Call("ReceiptConditions");
    return answer.Code == 0 ? answer.Integer(0) : answer.Code;
}

int ELZAB_CALL ReceiptNumber(int* number) {
    if (!number) return ELZAB_ERR_ARGUMENT;
    const TAnswer answer = Link().Call("ReceiptNumber");
    if (answer.Code == 0) *number = answer.Integer(0);
    return answer.Code;
}

int ELZAB_CALL pReceiptItem(int sale, const char* name, int vatIndex, int discountFlag, int quantity, int decimals,
                            const char* unit, int price, int*) {
    if (!name || !unit) return ELZAB_ERR_ARGUMENT;
    return Simple("pReceiptItem" + Ints({sale}) + " " + ElzabEscape(name) +
                  Ints({vatIndex, discountFlag, quantity, decimals}) + " " + ElzabEscape(unit) + Ints({price}));
}

int ELZAB_CALL PackageItem(int kind, int number, int quantity, int price) {
    return Simple("PackageItem" + Ints({kind, number, quantity, price}));
}

int ELZAB_CALL pFillPayment(int index, const char* name, int amount, int reserved) {
    if (!name) return ELZAB_ERR_ARGUMENT;
    return Simple("pFillPayment" + Ints({index}) + " " + ElzabEscape(name) + Ints({amount, reserved}));
}

int ELZAB_CALL pFillLines(int kind, const char* text, int*) {
    if (!text) return ELZAB_ERR_ARGUMENT;
    return Simple("pFillLines" + Ints({kind}) + " " + ElzabEscape(text));
}

int ELZAB_CALL pReceiptPurchaserNIP(const char* nip) {
    if (!nip) return ELZAB_ERR_ARGUMENT;
    return Simple("pReceiptPurchaserNIP " + ElzabEscape(nip));
}

#ifndef ELZAB_WITHOUT_DISCOUNT
int ELZAB_CALL DiscountOrSurcharge(int kind, int amount) {
    return Simple("DiscountOrSurcharge" + Ints({kind, amount}));
}
#endif

int ELZAB_CALL ReadVAT(int* count, int* rate1, int* rate2, int* rate3, int* rate4, int* rate5, int* rate6, int* rate7) {
    int* outputs[] = {count, rate1, rate2, rate3, rate4, rate5, rate6, rate7};
    for (int* out : outputs)
        if (!out) return ELZAB_ERR_ARGUMENT;
    const TAnswer answer = Link().Call("ReadVAT");
    if (answer.Code != 0) return answer.Code;
    for (std::size_t i = 0; i < 8; ++i)
        if (i < answer.Fields.size()) *outputs[i] = answer.Integer(i);
    return 0;
}

int ELZAB_CALL pReadSelTotal(const char* letter, char* buffer) {
    if (!letter || !buffer) return ELZAB_ERR_ARGUMENT;
    const TAnswer answer = Link().Call("pReadSelTotal " + ElzabEscape(letter));
    if (answer.Code == 0) CopyOut(buffer, answer.Text(0));
    return answer.Code;
}

int ELZAB_CALL pCharsInArticleName(void) { return NotCalled("pCharsInArticleName"); }
int ELZAB_CALL pDeviceName(void) { return NotCalled("pDeviceName"); }
int ELZAB_CALL pDllVersion(void) { return NotCalled("pDllVersion"); }
int ELZAB_CALL ErasePayments(void) { return NotCalled("ErasePayments"); }
int ELZAB_CALL EraseLines(void) { return NotCalled("EraseLines"); }
int ELZAB_CALL LockedArticlesReport(void) { return NotCalled("LockedArticlesReport"); }
int ELZAB_CALL MonthlyReport(void) { return NotCalled("MonthlyReport"); }
int ELZAB_CALL NumberReport(void) { return NotCalled("NumberReport"); }
int ELZAB_CALL PrintControl(void) { return NotCalled("PrintControl"); }
int ELZAB_CALL PrinterStatusReport(void) { return NotCalled("PrinterStatusReport"); }
int ELZAB_CALL PrintSubtotal(void) { return NotCalled("PrintSubtotal"); }
int ELZAB_CALL pReadClock(void) { return NotCalled("pReadClock"); }
#ifdef ELZAB_UNIQUE_NUMBER_WITH_P
int ELZAB_CALL pReadUniqueNumber(void) { return NotCalled("pReadUniqueNumber"); }
#else
int ELZAB_CALL ReadUniqueNumber(void) { return NotCalled("ReadUniqueNumber"); }
#endif
int ELZAB_CALL SetVAT(void) { return NotCalled("SetVAT"); }
int ELZAB_CALL WriteLineFeed(void) { return NotCalled("WriteLineFeed"); }
int ELZAB_CALL pReadTotal(void) { return NotCalled("pReadTotal"); }
int ELZAB_CALL OpenPort(void) { return NotCalled("OpenPort"); }
int ELZAB_CALL ClosePort(void) { return NotCalled("ClosePort"); }

}  // extern "C"
