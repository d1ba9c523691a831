/*
 * Hands each outgoing frame to the shared sender that logs it raw.
 */
#include "drivers/devices/Funandro.h"

#include "drivers/devices/ThermalRawFrameLog.h"

bool DF_ANDROS_P_SES::SendFrame(const char* bytes, int count) { return KLVSendFrameRawLogged(*this, bytes, count); }
