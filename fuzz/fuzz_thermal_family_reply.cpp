// The thermal families' sessions reading whatever a printer (or a line full
// of noise) sends back: the Thermal 39 information reply with its variable
// number of rates, and the Torell and Innova status checks with their own
// error texts.
// The bytes come through ReadByte, as on the line.

#include <cstddef>
#include <cstdint>
#include <deque>

#include "drivers/devices/Funinnom.h"
#include "drivers/devices/Funtorel.h"
#include "drivers/devices/Funtrm39.h"
#include "platform/Exception.h"

namespace {

template <class Session>
class TFuzzSession : public Session {
public:
    using Session::Session;
    bool SendFrame(const char*, int) override { return true; }
    unsigned char ReadByte() override {
        if (Input.empty()) this->ThrowSesError(sesBrakOdpowiedzi);
        const unsigned char byte = Input.front();
        Input.pop_front();
        return byte;
    }
    std::deque<unsigned char> Input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DF_THERMAL39_LIB lib39(1);
    TFuzzSession<DF_THERMAL39_SES> thermal39(&lib39, 1);
    thermal39.Input.assign(data, data + size);
    DF_TORELL_LIB libTorell(1);
    TFuzzSession<DF_TORELL_SES> torell(&libTorell, 1);
    torell.Input.assign(data, data + size);
    DF_INNOVA_M_LIB libInnova(1);
    TFuzzSession<DF_INNOVA_M_SES> innova(&libInnova, 1);
    innova.Input.assign(data, data + size);
    for (int round = 0; round < 4; ++round) {
        try {
            if (round % 2 == 0) thermal39.OdczytajInfoDrukarki();
            else thermal39.CheckStatus();
        } catch (const Exception&) {
        }
        try {
            torell.CheckStatus();
        } catch (const Exception&) {
        }
        try {
            innova.CheckStatus();
        } catch (const Exception&) {
        }
    }
    return 0;
}
