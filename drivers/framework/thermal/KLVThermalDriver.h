#pragma once
// The export layer of the thermal-family drivers, shared: every operation
// export copies the session's host context into the library object and
// calls one virtual operation of the session, so a family whose session
// derives from DF_THERMAL_SES reaches its own replacements through it. Each
// driver's entry defines KLVThermalDriverEntry: its identity tables and how
// its library object and session are made. Which of the exports a driver
// offers is its export list.

#include "drivers/framework/TKLVDriverIdentity.h"

class DF_THERMAL_LIB;
class DF_THERMAL_SES;

struct TKLVThermalDriver {
    TKLVDriverIdentity Identity{};
    DF_THERMAL_LIB* (*NewLibrary)(int hostValue) = nullptr;
    // Constructs the session; opening it is the export layer's.
    DF_THERMAL_SES* (*NewSession)(DF_THERMAL_LIB* lib, int hostContext) = nullptr;
};

extern const TKLVThermalDriver KLVThermalDriverEntry;
