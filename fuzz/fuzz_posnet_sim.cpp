// The Posnet printer simulator's frame reader and amounts: any bytes from
// the line, after an optional script. Without a script every answer must be
// whole frames whose check codes are right.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "tools/posnet-sim/TSimPrinter.h"

namespace {

// True when `bytes` is nothing but STX ... '#' HHHH ETX frames with right codes.
bool WholeFrames(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes[at] != '\x02') return false;
        const std::size_t end = bytes.find('\x03', at);
        if (end == std::string::npos || end - at < 7 || bytes[end - 5] != '#') return false;
        const std::string body = bytes.substr(at + 1, end - at - 6);
        const unsigned sent = static_cast<unsigned>(std::strtoul(bytes.substr(end - 4, 4).c_str(), nullptr, 16));
        if (sent != TSimPrinter::Crc(body)) return false;
        at = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Before the first 0x01 byte: script lines; after it: the line's bytes.
    const std::size_t split = input.find('\x01');
    TSimPrinter printer;
    std::string error;
    const bool scripted = split != std::string_view::npos;
    if (scripted) printer.LoadScriptText(std::string(input.substr(0, split)), error);
    const std::string_view line = scripted ? input.substr(split + 1) : input;
    const TSimPrinter::TOutput output = printer.Feed(line.data(), line.size());
    if (!scripted)
        fuzz::Require(WholeFrames(output.Bytes), "an unscripted answer is whole frames with right check codes");
    return 0;
}
