// The Novitus printer simulator's frame reader and its checks of the
// family's frames: any bytes from the line, then any control lines.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tools/thermal-sim/TNovitusPrinter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Before the first 0x01 byte: control lines; after it: the line's bytes.
    const std::size_t split = input.find('\x01');
    const std::unique_ptr<TThermalPrinter> printer = MakeNovitusPrinter();
    if (split != std::string_view::npos) {
        std::string_view controls = input.substr(0, split);
        while (!controls.empty()) {
            const std::size_t end = controls.find('\n');
            printer->Control(std::string(controls.substr(0, end)));
            if (end == std::string_view::npos) break;
            controls.remove_prefix(end + 1);
        }
    }
    printer->Receive(split == std::string_view::npos ? input : input.substr(split + 1));
    printer->Control("flags");
    printer->TakeRecords();
    return 0;
}
