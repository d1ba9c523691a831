// The thermal session reading whatever a printer (or a line full of noise)
// sends back: status bytes, the printer-information reply, the clock reply.
// The bytes come through a derived session's ReadByte, as on the line.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"
#include "platform/Exception.h"

namespace {

class TFuzzSession : public DF_THERMAL_SES {
public:
    using DF_THERMAL_SES::DF_THERMAL_SES;
    bool SendFrame(const char*, int) override { return true; }
    unsigned char ReadByte() override {
        if (Input.empty()) ThrowSesError(sesBrakOdpowiedzi);
        const unsigned char byte = Input.front();
        Input.pop_front();
        return byte;
    }
    bool WaitStatus(int) override { return CheckStatus(); }
    std::deque<unsigned char> Input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DF_THERMAL_LIB lib(1);
    TFuzzSession session(&lib, 1);
    session.Input.assign(data, data + size);
    int a, b, c, d, e;
    for (int round = 0; round < 4 && !session.Input.empty(); ++round) {
        try {
            switch (round % 3) {
                case 0: session.OdczytajInfoDrukarki(); break;
                case 1: session.ReadClock(&a, &b, &c, &d, &e); break;
                default: session.CheckStatus(); break;
            }
        } catch (const Exception&) {
        }
    }
    return 0;
}
