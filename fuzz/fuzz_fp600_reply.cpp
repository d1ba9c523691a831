// The FP600 session reading whatever a printer (or a line full of noise)
// sends back: the acknowledgement, the status bytes and their report, the
// model, the counters and the VAT rates. The bytes come through a derived
// session's ReadByte, as on the line; the clock is the target's own, so
// the session's pauses pass at once.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "drivers/devices/Funfp600.h"
#include "interfaces/KLVDriverApi.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

namespace {

uint32_t Tick = 0;
uint32_t FuzzTick() { return Tick; }
void FuzzSleep(uint32_t milliseconds) { Tick += milliseconds; }

class TFuzzSession : public DF_FP600_SES {
public:
    using DF_FP600_SES::DF_FP600_SES;
    void SendFrame(const char*, int) override {}
    unsigned char ReadByte() override {
        if (Input.empty()) ThrowSesError(fpOdczytZnaku);
        const unsigned char byte = Input.front();
        Input.pop_front();
        return byte;
    }
    std::deque<unsigned char> Input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TClockSource clock = SetClockSource({FuzzTick, FuzzSleep, nullptr});
    (void)clock;
    DF_FP600_LIB lib(1);
    TFuzzSession session(&lib, 1);
    session.Input.assign(data, data + size);
    int states[KLV_RATE_COUNT], numbers[2], groups = 0;
    short rates[KLV_RATE_COUNT];
    for (int round = 0; round < 12 && !session.Input.empty(); ++round) {
        try {
            switch (round % 6) {
                case 0: session.CheckStatus(); break;
                case 1: session.ReadModel(groups); break;
                case 2: session.PodajNrBiezParagonuIRaportuDobowego(&numbers[0], &numbers[1]); break;
                case 3: session.SciagnijStawki(states, rates); break;
                case 4: session.CzyTransakcjaOtwarta(); break;
                default: session.WaitAck(); break;
            }
        } catch (const Exception&) {
        }
    }
    return 0;
}
