// The component stream of a band as outside input: any bytes are read into
// a band or refused with the platform's exception, never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "library/print/TMPrintBand.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMPrintBand band(nullptr);
    try {
        band.ReadFromStream(std::string_view(reinterpret_cast<const char*>(data), size));
        // A band that was read writes itself again.
        band.WriteToStream();
    } catch (const Exception&) {
    }
    return 0;
}
