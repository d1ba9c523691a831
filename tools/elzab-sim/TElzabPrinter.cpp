/*
 * Plays the printer's end of a receipt printer line and notes what the host does wrong. Receive
 * sorts the bytes into call lines, which Call and Answer reply to, and printouts, which
 * CheckPrintout examines once they are complete. Calls move a small state, the communication and
 * the open receipt, and a receipt's sums reach the day's books only when it ends. Breaches of the
 * protocol are collected as violations and the traffic as records. Control sets up faults in
 * advance, such as refusals or dropped and garbled answers, which a later matching call uses up.
 */
#include "tools/elzab-sim/TElzabPrinter.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "tools/simline/TFixedPoint.h"
#include "tools/simline/TSimNoise.h"

namespace {

constexpr char ESC = 0x1B;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
// LineLimit and BodyLimit bound what Receive gathers when the end of a call line or of a printout
// does not come.
constexpr std::size_t LineLimit = 4096;
constexpr std::size_t BodyLimit = 65536;
// The longest values CheckPrintout accepts, in bytes; NameLimit holds after certain codes only.
// AmountWidth is an exact width that includes the leading blanks.
constexpr std::size_t TextLimit = 20;
constexpr std::size_t NameLimit = 32;
constexpr std::size_t AmountWidth = 14;
constexpr const char* Currency = " \x7A\x88";

constexpr int NoReceipt = 50;
constexpr int ReceiptAlreadyOpen = 51;
constexpr int NoCommunication = 52;
constexpr int NotAvailable = 53;

// The calls that need an open receipt.
bool NeedsReceipt(const std::string& name) {
    // ReceiptBegin and ReceiptCancel are missing here because Answer deals with them before it
    // asks this list.
    static const char* const names[] = {"pReceiptItem", "PackageItem", "DiscountOrSurcharge", "pFillPayment",
                                        "pFillLines",   "ReceiptEnd",  "pReceiptPurchaserNIP"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// A text field of an answer: a blank would split it.
std::string WireText(const std::string& text) {
    // The leading apostrophe is also found on the text fields that come in, where the readers cut
    // it off. Escape leaves blanks as they are, so they are replaced here: Brak komunikacji goes
    // out as 'Brak\x20komunikacji.
    std::string out = "'";
    for (char c : TElzabPrinter::Escape(text)) out += c == ' ' ? std::string("\\x20") : std::string(1, c);
    return out;
}

// Runs of blanks count as one separator, so no field is ever empty and a blank line gives no
// fields.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; in >> field;) fields.push_back(field);
    return fields;
}

bool IsAmountText(const std::string& text) {
    // The amount stands at the right of its field: 12.50 needs nine blanks before it. Blanks after
    // the number, a second point or a field without a digit fail.
    if (text.size() != AmountWidth) return false;
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    if (text[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

}  // namespace

std::string TElzabPrinter::Escape(const std::string& bytes) {
    std::string out;
    // Taken as unsigned, since a negative char would be widened to more than two hex digits. The
    // backslash is escaped as well, so that Unescape can restore the text.
    for (unsigned char c : bytes) {
        if (c < 0x20 || c >= 0x7F || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string TElzabPrinter::Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must be there; a sequence cut off at the end of the text is copied as it
        // stands. With the loop's own step, i moves past all four characters.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

void TElzabPrinter::Record(const std::string& text) { FRecords.push_back(text); }

// Records stay in FRecords; FTaken marks how many have been handed out, so each call gives those
// added since the last one.
std::vector<std::string> TElzabPrinter::TakeRecords() {
    std::vector<std::string> taken(FRecords.begin() + static_cast<long>(FTaken), FRecords.end());
    FTaken = FRecords.size();
    return taken;
}

// FPending, FBody and FInPrintout outlast the call, so a line or a printout may arrive in pieces
// of any size.
std::string TElzabPrinter::Receive(const std::string& bytes) {
    std::string answer;
    for (char c : bytes) {
        if (FInPrintout) {
            FBody += c;
            const bool ended = FBody.size() >= 2 && FBody[FBody.size() - 2] == ESC && FBody.back() == 'Q';
            // Newlines separate segments inside a printout, so only ESC Q ends it. A body that
            // outgrows the limit is checked as well, and CheckPrintout then reports the missing
            // end.
            if (ended || FBody.size() > BodyLimit) {
                CheckPrintout(FBody);
                FInPrintout = false;
                FBody.clear();
            }
            continue;
        }
        FPending += c;
        // The header counts only as the first two bytes of a line; further on, ESC s is part of a
        // call's text.
        if (FPending.size() == 2 && FPending[0] == ESC && FPending[1] == 's') {
            FPending.clear();
            // After a NAK or a silence no printout begins, so the bytes that follow are read as
            // call lines again.
            if (FHeaderAnswer == THeaderAnswer::Nak) {
                Record("printout-nak");
                answer += NAK;
                continue;
            }
            if (FHeaderAnswer == THeaderAnswer::Silent) {
                Record("printout-silent");
                continue;
            }
            // Noted, but the printout is still accepted, so its content gets checked too.
            if (FCommunication) FViolations.push_back("printout while the library holds the line");
            answer += ACK;
            FInPrintout = true;
            continue;
        }
        if (c == '\n') {
            std::string line = FPending.substr(0, FPending.size() - 1);
            FPending.clear();
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) answer += Call(line);
            continue;
        }
        if (FPending.size() > LineLimit) {
            FViolations.push_back("line too long");
            FPending.clear();
        }
    }
    return answer;
}

std::string TElzabPrinter::Call(const std::string& line) {
    const std::vector<std::string> fields = Split(line);
    if (fields.empty()) return {};
    const std::string& name = fields[0];
    // A dropped call does not reach Answer: it changes no state and leaves no record. The order is
    // used up at once, so the same call sent again is answered.
    if (!FDropCall.empty() && name == FDropCall) {
        FDropCall.clear();
        return {};
    }
    std::string answer = Answer(name, std::vector<std::string>(fields.begin() + 1, fields.end()));
    // The search starts behind "= ", so only the code is kept: "= 50 'Brak..." is recorded as "=
    // 50", and a plain "= 0" whole. This comes before garbling, so the record shows the true
    // result.
    Record(line + " " + answer.substr(0, answer.find(' ', 2)));
    const auto garbled = FGarbled.find(name);
    // Only the reply is replaced; what the call did to the receipt and the books stays done.
    if (garbled != FGarbled.end()) {
        answer = garbled->second;
        FGarbled.erase(garbled);
    }
    std::string noise;
    // An empty FFloodCall matches whichever call comes next. With a name set, other calls pass and
    // the noise waits for its own.
    if (FFlood > 0 && (FFloodCall.empty() || FFloodCall == name)) {
        noise = simline::NoiseBytes(FFlood, FFloodSeed);
        FFlood = 0;
        FFloodCall.clear();
    }
    return noise + answer + "\n";
}

std::string TElzabPrinter::Answer(const std::string& name, const std::vector<std::string>& fields) {
    auto refused = [](int code, const std::string& text) { return "= " + std::to_string(code) + " " + WireText(text); };
    const auto scripted = FRefusals.find(name);
    if (scripted != FRefusals.end()) {
        // Copied, because erasing the entry would end the life of what scripted points to. A
        // scripted refusal comes before all else, so the refused call changes nothing.
        const TRefusal refusal = scripted->second;
        FRefusals.erase(scripted);
        return refused(refusal.Code, refusal.Text);
    }
    if (name == "NotCalled") {
        FViolations.push_back("called " + (fields.empty() ? std::string("?") : fields[0]));
        return refused(NotAvailable, "Funkcja niedostepna");
    }
    if (name == "CommunicationInit") {
        FCommunication = true;
        return "= 0";
    }
    // Every call handled below needs CommunicationInit first.
    if (!FCommunication) return refused(NoCommunication, "Brak komunikacji");
    if (name == "CommunicationEnd") {
        FCommunication = false;
        return "= 0";
    }
    if (name == "ReceiptCancel") {
        FReceiptOpen = false;
        // The sums are thrown away before they could reach the day's books, and the receipt number
        // stays.
        FReceiptSales = {};
        FReceiptPayments.clear();
        return "= 0";
    }
    if (name == "ReceiptConditions") return FReceiptOpen ? "= 0 200" : "= 0 0";
    if (name == "ReceiptBegin") {
        if (FReceiptOpen) return refused(ReceiptAlreadyOpen, "Paragon jest otwarty");
        FReceiptOpen = true;
        FReceiptSales = {};
        FReceiptPayments.clear();
        return "= 0";
    }
    if (NeedsReceipt(name) && !FReceiptOpen) return refused(NoReceipt, "Brak otwartego paragonu");
    if (name == "ReceiptEnd") {
        FReceiptOpen = false;
        ++FReceiptNumber;
        // The receipt's sums are not cleared here. The check for an open receipt keeps a second
        // ReceiptEnd from adding them again, and ReceiptBegin clears them.
        for (std::size_t i = 0; i < FDaySales.size(); ++i)
            simline::AddWithin(FDaySales[i], FReceiptSales[i], simline::MaxUnits, FDaySales[i]);
        for (const auto& [form, amount] : FReceiptPayments)
            simline::AddWithin(FDayPayments[form], amount, simline::MaxUnits, FDayPayments[form]);
        return "= 0";
    }
    // The three booking calls go on to the final "= 0". Fields that cannot be read are not
    // refused, the amount is just not booked. A name that matches nothing here is answered in the
    // same way.
    if (name == "pReceiptItem") BookItem(fields);
    if (name == "DiscountOrSurcharge") BookDiscount(fields);
    if (name == "pFillPayment") BookPayment(fields);
    if (name == "ReceiptNumber") return "= 0 " + std::to_string(FReceiptNumber);
    if (name == "DailyReportNumber") return "= 0 " + std::to_string(FDailyNumber);
    if (name == "DailyReport") {
        ++FDailyNumber;
        return "= 0";
    }
    if (name == "ReadVAT") {
        std::string out = "= 0";
        for (int v : FVat) out += " " + std::to_string(v);
        return out;
    }
    if (name == "pReadSelTotal") {
        // The first character, the apostrophe, is cut off; Split gives no empty field, so there is
        // one to cut. A letter without a set total reads as "0".
        const std::string letter = fields.empty() ? std::string() : Unescape(fields[0].substr(1));
        const auto total = FSelTotals.find(letter);
        return "= 0 " + WireText(total == FSelTotals.end() ? std::string("0") : total->second);
    }
    return "= 0";
}

namespace {

std::string Hundredths(long long value) {
    char text[32];
    // The sign is written apart, because -5 / 100 is 0 and would lose it: -5 gives -0.05 and 1250
    // gives 12.50.
    std::snprintf(text, sizeof text, "%s%lld.%02lld", value < 0 ? "-" : "", (value < 0 ? -value : value) / 100,
                  (value < 0 ? -value : value) % 100);
    return text;
}

}  // namespace

// Sale (1) or storno (0), the name, the VAT index, the discount flag, the
// quantity and its decimals, the unit, the price in hundredths.
void TElzabPrinter::BookItem(const std::vector<std::string>& fields) {
    long long sale = 0, index = 0, quantity = 0, decimals = 0, price = 0, value = 0;
    // The quantity is a whole number with its decimals given apart: 1500 with 3 decimals at a
    // price of 250 is 1.5 times 2.50, booked as 375. An index outside 1 to 7 books nothing.
    if (fields.size() < 8 || !simline::ParseFixed(fields[0], 0, sale) || !simline::ParseFixed(fields[2], 0, index) ||
        !simline::ParseFixed(fields[4], 0, quantity) || !simline::ParseFixed(fields[5], 0, decimals) ||
        !simline::ParseFixed(fields[7], 0, price) || index < 1 || index > 7 || decimals > 6 ||
        !simline::MultiplyWithin(quantity, static_cast<int>(decimals), price, 2, 2, simline::MaxUnits, value))
        return;
    // Kept for BookDiscount, whose call names no VAT index. Items start at 1, so 0 means that
    // there has been no item yet.
    FLastIndex = static_cast<std::size_t>(index);
    long long& sales = FReceiptSales[FLastIndex];
    simline::AddWithin(sales, sale == 0 ? -value : value, simline::MaxUnits, sales);
}

// 1 a discount, 0 a surcharge, on the line before; the amount in hundredths.
void TElzabPrinter::BookDiscount(const std::vector<std::string>& fields) {
    long long kind = 0, amount = 0;
    if (fields.size() < 2 || FLastIndex == 0 || !simline::ParseFixed(fields[0], 0, kind) ||
        !simline::ParseFixed(fields[1], 0, amount))
        return;
    long long& sales = FReceiptSales[FLastIndex];
    // Changes the sum of the last item's VAT index, since single items are not kept.
    simline::AddWithin(sales, kind == 1 ? -amount : amount, simline::MaxUnits, sales);
}

// The position, the name, the amount in hundredths.
void TElzabPrinter::BookPayment(const std::vector<std::string>& fields) {
    long long amount = 0;
    if (fields.size() < 3 || !simline::ParseFixed(fields[2], 0, amount)) return;
    // Payments of the same name add up in one entry, which starts at 0 when the name is new.
    long long& paid = FReceiptPayments[Unescape(fields[1].substr(fields[1].empty() ? 0 : 1))];
    simline::AddWithin(paid, amount, simline::MaxUnits, paid);
}

std::string TElzabPrinter::Books() const {
    std::string text = "ok";
    // Starts at 1, the lowest index BookItem accepts. An open receipt is not in these sums.
    for (std::size_t i = 1; i < FDaySales.size(); ++i) text += " " + std::to_string(i) + "=" + Hundredths(FDaySales[i]);
    for (const auto& [form, amount] : FDayPayments) text += " " + Escape(form) + "=" + Hundredths(amount);
    return text;
}

void TElzabPrinter::CheckPrintout(const std::string& body) {
    Record("printout " + Escape(body));
    // Only notes the violation. Where the rest could not be read, the caller returns with it;
    // elsewhere checking goes on, so one printout can give several.
    auto bad = [&](const std::string& what) { FViolations.push_back("printout: " + what); };
    // Four bytes are the least: the two digits of the printout number and ESC Q.
    if (body.size() < 4 || body[body.size() - 2] != ESC || body.back() != 'Q') return bad("no ESC Q at the end");
    const std::string content = body.substr(0, body.size() - 2);
    if (content.size() < 2 || !std::isdigit(static_cast<unsigned char>(content[0])) ||
        !std::isdigit(static_cast<unsigned char>(content[1])))
        return bad("no printout number");
    std::size_t start = 2;
    // Declared outside the loop, so a segment without a code of its own is measured by the last
    // code before it.
    std::string lastCode;
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string segment = content.substr(start, end - start);
        // Codes are read greedily: a value that is a count reads as codes
        // too, and digits pass every check a value gets.
        std::size_t digits = 0;
        // Digits are taken in pairs: "81Cash" gives code 81 and the value "Cash", which may then
        // be up to NameLimit long.
        while (digits + 2 <= segment.size() && std::isdigit(static_cast<unsigned char>(segment[digits])) &&
               std::isdigit(static_cast<unsigned char>(segment[digits + 1]))) {
            lastCode = segment.substr(digits, 2);
            digits += 2;
        }
        const std::string value = segment.substr(digits);
        // What follows the last newline may hold codes only, since a value needs a newline to end
        // it.
        if (end == content.size()) {
            if (!value.empty()) bad("a value after the last code: " + Escape(value));
            break;
        }
        const std::size_t suffix = std::strlen(Currency);
        // A value that ends in the currency text must be an amount of the exact width; other
        // values are checked as text.
        if (value.size() >= suffix && value.compare(value.size() - suffix, suffix, Currency) == 0) {
            if (!IsAmountText(value.substr(0, value.size() - suffix))) bad("amount field " + Escape(value));
        } else {
            const std::size_t limit = (lastCode == "81" || lastCode == "45") ? NameLimit : TextLimit;
            if (value.size() > limit) bad("text longer than " + std::to_string(limit) + ": " + Escape(value));
            // Unsigned, so that letters above 0x7F are not taken for negative values and reported.
            // One report a value is enough.
            for (unsigned char c : value)
                if (c < 0x20) {
                    bad("control byte in " + Escape(value));
                    break;
                }
        }
        start = end + 1;
    }
}

std::string TElzabPrinter::Control(const std::string& line) {
    const std::vector<std::string> fields = Split(line);
    if (fields.empty()) return "error empty";
    const std::string& command = fields[0];
    if (command == "refuse" && fields.size() >= 3) {
        // Finds the third blank. The text is cut from the line and not from the fields, so it
        // keeps its blanks: "refuse ReceiptEnd 53 No paper" gives "No paper". Without a third
        // blank it is empty.
        const std::size_t text = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
        FRefusals[fields[1]] = {std::atoi(fields[2].c_str()),
                                text == std::string::npos ? std::string() : Unescape(line.substr(text + 1))};
        return "ok";
    }
    if (command == "drop" && fields.size() == 2) {
        FDropCall = fields[1];
        return "ok";
    }
    if (command == "flood" && fields.size() >= 2 && fields.size() <= 4) {
        long long count = 0;
        // A count of 0 is allowed and calls off a flood that is still waiting.
        if (!simline::ParseFixed(fields[1], 0, count) || count < 0 || count > static_cast<long long>(simline::MaxFlood))
            return "error flood N (at most " + std::to_string(simline::MaxFlood) + ") [SEED [NAME]]";
        FFlood = static_cast<std::size_t>(count);
        FFloodSeed = fields.size() >= 3 ? std::strtoull(fields[2].c_str(), nullptr, 10) : 1;
        FFloodCall = fields.size() == 4 ? fields[3] : std::string();
        return "ok";
    }
    if (command == "garble" && fields.size() == 3) {
        // Stands for the whole answer, "= 0" included; Call still adds the newline.
        FGarbled[fields[1]] = Unescape(fields[2]);
        return "ok";
    }
    if (command == "header" && fields.size() == 2) {
        // Unlike the faults above, this setting is not used up and holds until the next header
        // command.
        if (fields[1] == "ack") FHeaderAnswer = THeaderAnswer::Ack;
        else if (fields[1] == "nak") FHeaderAnswer = THeaderAnswer::Nak;
        else if (fields[1] == "silent") FHeaderAnswer = THeaderAnswer::Silent;
        else return "error header ack|nak|silent";
        return "ok";
    }
    if (command == "vat" && fields.size() == 9) {
        for (std::size_t i = 0; i < 8; ++i) FVat[i] = std::atoi(fields[i + 1].c_str());
        return "ok";
    }
    if (command == "seltotal" && fields.size() == 3) {
        // The letter is given plain here, as pReadSelTotal cuts off the apostrophe and unescapes
        // before it looks it up.
        FSelTotals[fields[1]] = Unescape(fields[2]);
        return "ok";
    }
    if (command == "receipt-number" && fields.size() == 2) {
        // ReceiptEnd counts on from here: after 41 the next receipt closed is 42.
        FReceiptNumber = std::atoi(fields[1].c_str());
        return "ok";
    }
    if (command == "daily-number" && fields.size() == 2) {
        FDailyNumber = std::atoi(fields[1].c_str());
        return "ok";
    }
    if (command == "books") return Books();
    if (command == "state") {
        return std::string("ok communication=") + (FCommunication ? "1" : "0") +
               " receipt=" + (FReceiptOpen ? "1" : "0");
    }
    return "error unknown command " + command;
}
