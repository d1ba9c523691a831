#pragma once
// What the thermal printer's source files share and nothing else needs.

#include <sstream>
#include <string>
#include <vector>

namespace thermal_sim {

constexpr char ESC = 0x1B;
constexpr unsigned char ENQ = 0x05;
constexpr unsigned char DLE = 0x10;
constexpr std::size_t MaxBody = 4096;
constexpr long long Unused = 10100;  // the rate 101 % marks a letter not in use
constexpr long long Exempt = 10000;  // the rate 100 %: exempt from VAT

// Printer error numbers the model refuses with.
constexpr int ErrCheck = 2;
constexpr int ErrParameterCount = 3;
constexpr int ErrParameter = 4;
constexpr int ErrTaxLetter = 18;
constexpr int ErrNoTransaction = 21;
constexpr int ErrStorno = 22;
constexpr int ErrTotal = 27;
constexpr int ErrCashInOut = 30;
constexpr int ErrNegative = 32;
constexpr int ErrTransactionOpen = 95;

// The payment forms of a receipt end by their code "1" to "4", as the books
// keep them; cash has no code.
constexpr std::size_t PaymentForms = 4;
inline int PaymentFormOf(const std::string& code) {
    return code.size() == 1 && code[0] >= '1' && code[0] <= '4' ? code[0] - '1' : -1;
}

inline std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// "12.50" from 1250 hundredths.
inline std::string Amount(long long hundredths) {
    const long long magnitude = hundredths < 0 ? -hundredths : hundredths;
    return (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + (magnitude % 100 < 10 ? "0" : "") +
           std::to_string(magnitude % 100);
}

}  // namespace thermal_sim
