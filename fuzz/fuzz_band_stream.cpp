// The component stream of a band as outside input: any bytes are read into
// a band or refused with the platform's exception, never a crash; a band
// that was read writes itself again, and what a band writes reads back
// into a band that writes the same.
//
// The first writing may differ from the next: a property stored with its
// default value (an empty item name) is not written, and the item reads
// back with the name its collection gives it, as the platform's component
// streams do. From the second writing on, the stream must not change.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "library/print/TMPrintBand.h"
#include "platform/Exception.h"

namespace {

// The stream of a band read from `stream`, which the band wrote itself.
std::string WrittenBack(const std::string& stream) {
    TMPrintBand band(nullptr);
    try {
        band.ReadFromStream(stream);
    } catch (const Exception&) {
        fuzz::Require(false, "a band's own stream reads back");
    }
    return band.WriteToStream();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string written;
    try {
        TMPrintBand band(nullptr);
        band.ReadFromStream(std::string_view(reinterpret_cast<const char*>(data), size));
        written = band.WriteToStream();
    } catch (const Exception&) {
        return 0;
    }
    const std::string again = WrittenBack(written);
    fuzz::Require(WrittenBack(again) == again, "a band written back reads back equal");
    return 0;
}
