#pragma once
// The Torell Andros printers: the thermal command set unchanged, only the
// communication log shows every frame raw (ThermalRawFrameLog.h).

#include "drivers/framework/DF_THERMAL_LIB.h"
#include "drivers/framework/DF_THERMAL_SES.h"

class DF_ANDROS_P_LIB : public DF_THERMAL_LIB {
    BRL_CLASS(DF_ANDROS_P_LIB, DF_THERMAL_LIB)
    using DF_THERMAL_LIB::DF_THERMAL_LIB;
};

class DF_ANDROS_P_SES : public DF_THERMAL_SES {
    BRL_CLASS(DF_ANDROS_P_SES, DF_THERMAL_SES)
    using DF_THERMAL_SES::DF_THERMAL_SES;

    /* 4 */ bool SendFrame(const char* bytes, int count) override;
};
