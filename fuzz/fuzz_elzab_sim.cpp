// The Elzab printer simulator's reader: any bytes from the line (library
// call lines and printouts, mixed), after optional control lines. Whatever
// comes, the answers are lines beginning "= " and the single bytes ACK and
// NAK, and every printout that ended is recorded. The controls that send
// noise on purpose (a flood, a garbled answer) are left out.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/elzab-sim/TElzabPrinter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Before the first 0x01 byte: control lines; after it: the line's bytes.
    const std::size_t split = input.find('\x01');
    TElzabPrinter printer;
    std::string_view bytes = input;
    if (split != std::string_view::npos) {
        std::istringstream controls{std::string(input.substr(0, split))};
        for (std::string line; std::getline(controls, line);) {
            // A flood or a garbled answer is noise on purpose: what the
            // property below says of every other answer.
            std::string command;
            std::istringstream(line) >> command;
            if (command == "flood" || command == "garble") continue;
            printer.Control(line);
        }
        bytes = input.substr(split + 1);
    }
    std::string answers;
    for (std::size_t at = 0, step = 0; at < bytes.size(); ++step) {
        const std::size_t n = std::min<std::size_t>(1 + step % 8, bytes.size() - at);
        answers += printer.Receive(std::string(bytes.substr(at, n)));
        at += n;
    }
    for (std::size_t i = 0; i < answers.size();) {
        if (answers[i] == '\x06' || answers[i] == '\x15') {
            ++i;
            continue;
        }
        if (answers.compare(i, 2, "= ") != 0) __builtin_trap();
        const std::size_t end = answers.find('\n', i);
        if (end == std::string::npos) __builtin_trap();
        i = end + 1;
    }
    printer.TakeRecords();
    return 0;
}
