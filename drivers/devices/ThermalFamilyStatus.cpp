/*
 * Sends the one-byte ENQ, tests the accepted bit of the status and, on a refusal, raises the
 * caller's text for the printer's non-zero error number.
 */
#include "drivers/devices/ThermalFamilyStatus.h"

#include "drivers/framework/DF_THERMAL_SES.h"

namespace {

constexpr char Enq = 0x05;
constexpr unsigned char Accepted = 0x04;

}  // namespace

bool KLVCheckStatusWithTexts(DF_THERMAL_SES& s, const std::function<AnsiString(int)>& errorText) {
    s.SendFrame(&Enq, 1);
    if (s.ReadStatus(false) & Accepted) return true;
    s.ReadInfoParsed();
    if (s.NrBleduDrukarki != 0) s.ThrowError(errorText(s.NrBleduDrukarki));
    return true;
}
