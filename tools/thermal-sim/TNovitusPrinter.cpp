// The Novitus printer: the thermal printer with its receipt end, numbered
// deposits, buyer frames, letter "Z" and the family's trailing zeros.

#include "tools/thermal-sim/TNovitusPrinter.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "tools/simline/TFixedPoint.h"
#include "tools/thermal-sim/TThermalPrinter_p.h"
#include "tools/thermal-sim/TThermalVariant_p.h"

namespace thermal_sim {
namespace {

bool IsDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool IsFlag(const std::string& text) { return text == "0" || text == "1"; }

bool IsAmount(const std::string& text) {
    long long value = 0;
    return simline::ParseFixed(text, 2, value);
}

// The part after the last CR.
std::string Tail(const std::string& data) {
    const std::size_t last = data.rfind('\r');
    return last == std::string::npos ? data : data.substr(last + 1);
}

class TNovitusPrinter : public TThermalVariant {
public:
    std::string Control(const std::string& line) override {
        std::istringstream input(line);
        std::string command;
        input >> command;
        if (command == "silent-after") {
            int frames = -1;
            if (!(input >> frames) || frames < -1) return "error silent-after needs a number of frames (-1: off)";
            FFramesBeforeSilence = frames;
            return "ok";
        }
        return TThermalVariant::Control(line);
    }

protected:
    void Frame(const std::string& body, std::vector<TAnswer>& answers) override {
        if (FFramesBeforeSilence == 0) FSilent = true;
        if (FFramesBeforeSilence > 0) --FFramesBeforeSilence;
        TThermalVariant::Frame(body, answers);
    }

    bool FamilyCommand(const TCommandParts& p, bool& accepted) override {
        if (p.Command == "$l" && p.Data.find("\rZ/") != std::string::npos) return Done(accepted, ExemptSale(p));
        if (p.Command == "$d" && p.Params != "1") return Done(accepted, DepositLine(p));
        if (p.Command == "$y") return ReceiptEndShape(p) ? false : Done(accepted, BadStructure(p));
        if (p.Command == "$z") return Done(accepted, BuyerFrame(p));
        if (p.Command == "#f") return ShiftReportShape(p) ? false : Done(accepted, BadStructure(p));
        if (p.Command == "#o") return PeriodicShape(p) ? false : Done(accepted, BadStructure(p));
        return false;
    }

    bool TrailingZero(const TCommandParts& p) const override { return p.Command != "$l"; }

private:
    static bool Done(bool& accepted, bool outcome) {
        accepted = outcome;
        return true;
    }

    // "Z" is the exempt rate: booked at the letter that carries 100 %.
    bool ExemptSale(const TCommandParts& p) {
        for (std::size_t i = 0; i < FRates.size(); ++i) {
            if (FRates[i] != Exempt) continue;
            std::string data = p.Data;
            data.replace(data.find("\rZ/"), 3, std::string("\r") + static_cast<char>('A' + i) + "/");
            return TThermalPrinter::Command(p.Params + p.Command + data);
        }
        Refuse(ErrTaxLetter);
        return false;
    }

    // value/number CR quantity CR, with the kind's effect on the receipt.
    bool DepositLine(const TCommandParts& p) {
        if (!FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        const std::vector<std::string> fields = Split(p.Data, '\r');
        const std::size_t slash = p.Data.find('/');
        if (CountOf(p.Data, '\r') != 2 || p.Data.back() != '\r' || fields.size() != 2 || slash == std::string::npos ||
            !IsAmount(p.Data.substr(0, slash)) || !IsDigits(fields[0].substr(slash + 1)) || !IsAmount(fields[1]))
            return BadStructure(p);
        return Deposit(std::atoi(p.Params.c_str()), p.Data);
    }

    // The header's counts decide how many lines and amounts follow: up to
    // three footer lines after the system number, a name line per payment
    // form, the deposits' numbers and quantities. The flags the drivers
    // send as 0 may be either flag; every amount may be written with up to
    // two decimals.
    bool ReceiptEndShape(const TCommandParts& p) const {
        const std::vector<std::string> head = Split(p.Params, ';');
        if (head.size() < 11 || head[0].size() != 1 || head[0][0] < '0' || head[0][0] > '3' ||
            (head[1] != "0" && head[1] != "3") || !IsFlag(head[2]) || !IsFlag(head[3]) || !IsFlag(head[4]) ||
            !IsDigits(head[5]) || !IsDigits(head[6]) || head[7] != "1" || head[8].size() != 1 || !IsDigits(head[8]) ||
            !IsFlag(head[9]) || head[10] != "1")
            return false;
        const std::size_t forms = static_cast<std::size_t>(head[8][0] - '0');
        const std::size_t deposits =
            std::strtoul(head[5].c_str(), nullptr, 10) + std::strtoul(head[6].c_str(), nullptr, 10);
        if (head.size() != 11 + forms) return false;
        for (std::size_t i = 11; i < head.size(); ++i) {
            if (head[i].size() != 1 || head[i][0] < '1' || head[i][0] > '4') return false;
        }
        const std::string tail = Tail(p.Data);
        const std::size_t footers = static_cast<std::size_t>(head[0][0] - '0');
        if (CountOf(p.Data, '\r') != 3 + footers + forms + 2 * deposits || tail.empty() || tail.back() != '/')
            return false;
        const std::vector<std::string> amounts = Split(tail, '/');
        if (amounts.size() != 5 + forms + deposits) return false;
        for (const std::string& amount : amounts) {
            if (!IsAmount(amount)) return false;
        }
        // The zero between the payments and the deposits, in any number
        // form ("0", "0.0", "0.00").
        long long zero = -1;
        return simline::ParseFixed(amounts[4 + forms], 2, zero) && zero == 0;
    }

    bool BuyerFrame(const TCommandParts& p) {
        if (p.Params == "28;0") return p.Data.empty() ? true : BadStructure(p);
        if (p.Params != "100;1" && p.Params != "20;25") return BadStructure(p);
        if (CountOf(p.Data, '\r') != 1 || p.Data.back() != '\r') return BadStructure(p);
        if (p.Params == "100;1" && !FReceiptOpen) {
            Refuse(ErrNoTransaction);
            return false;
        }
        return true;
    }

    // Three flags, the title, the cashier, 18 lines, 23 amounts, three counts.
    static bool ShiftReportShape(const TCommandParts& p) {
        const std::vector<std::string> head = Split(p.Params, ';');
        return head.size() == 3 && IsFlag(head[0]) && IsFlag(head[1]) && IsFlag(head[2]) &&
               CountOf(p.Data, '\r') == 23 && CountOf(p.Data, '/') == 23;
    }

    // Two dates as yy;m;d, then 0 (fiscal) or 1 (summary).
    static bool PeriodicShape(const TCommandParts& p) {
        const std::vector<std::string> head = Split(p.Params, ';');
        if (head.size() != 7 || !IsFlag(head[6]) || !p.Data.empty()) return false;
        for (std::size_t i = 0; i < 6; ++i) {
            if (!IsDigits(head[i]) || (i % 3 != 0 && head[i][0] == '0')) return false;
        }
        return true;
    }

    int FFramesBeforeSilence = -1;
};

}  // namespace
}  // namespace thermal_sim

std::unique_ptr<TThermalPrinter> MakeNovitusPrinter() { return std::make_unique<thermal_sim::TNovitusPrinter>(); }
