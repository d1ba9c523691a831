// The FP600 printer simulator's command reader and decoder: any bytes from
// the line, after optional control lines. Every byte ends up in a record
// (a command, a stray byte or the one still incomplete), and the answers are
// only ACK, NAK, noise and the replies of the queries.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/fp600-sim/TFp600Printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Before the first 0x01 byte: control lines; after it: the line's bytes.
    const std::size_t split = input.find('\x01');
    TFp600Printer printer;
    std::string_view bytes = input;
    if (split != std::string_view::npos) {
        std::istringstream controls{std::string(input.substr(0, split))};
        for (std::string line; std::getline(controls, line);) printer.Control(line);
        bytes = input.substr(split + 1);
    }
    const auto start = TFp600Printer::Clock::now();
    std::size_t at = 0;
    int step = 0;
    while (at < bytes.size()) {
        // Chunks of 1 to 8 bytes, a millisecond apart, so CTS moves too.
        const std::size_t n = std::min<std::size_t>(1 + step % 8, bytes.size() - at);
        printer.Receive(bytes.substr(at, n), start + std::chrono::milliseconds(step));
        at += n;
        ++step;
    }
    std::size_t recorded = 0;
    for (const TFp600Printer::TRecord& r : printer.TakeRecords()) recorded += r.Bytes.size();
    if (recorded != bytes.size()) __builtin_trap();
    return 0;
}
