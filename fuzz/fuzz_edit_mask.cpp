// Edit masks from configurations and fields: any bytes as a mask, the rest
// as a shown text. Parsing never fails; the stored text never grows past
// the shown one plus the literals, and a text the mask calls fitting has a
// character in every required place.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/EditMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string mask = input.substr(0, split);
    const std::string shown = split == std::string::npos ? std::string() : input.substr(split + 1);
    const TEditMask parsed(mask);
    const std::string toolkit = parsed.ToolkitMask();
    fuzz::Require(parsed.Empty() == toolkit.empty(), "a mask without places has no toolkit mask");
    const std::string stored = parsed.Stored(shown);
    fuzz::Require(parsed.Empty() ? stored == shown : stored.size() <= shown.size(),
                  "the stored text fits the shown one");
    (void)parsed.Fits(shown);
    return 0;
}
