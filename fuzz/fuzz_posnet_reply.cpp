// The Posnet reply parser reads whatever arrives from the printer's line:
// any bytes must end as a parsed reply or one of the driver's exceptions,
// and every reader of a parsed reply must hold as well.

#include <cstddef>
#include <cstdint>

#include "drivers/posnet/TPacketIn.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const AnsiString reply(reinterpret_cast<const char*>(data), size);
    try {
        const TPacketIn packet(reply, nullptr);
        for (const char* name : {"to", "ds", "qe", "va", "vg", "pa", "bt", "bn", "rd", "pr", ""}) {
            try {
                packet.getString(name);
                packet.getBool(name);
                packet.getInt(name);
            } catch (const Exception&) {
            }
        }
    } catch (const Exception&) {
    }
    return 0;
}
