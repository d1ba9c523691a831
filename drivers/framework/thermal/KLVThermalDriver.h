#pragma once
// The export layer of the thermal-family drivers, shared: every operation
// export copies the session's host context into the library object and
// calls one virtual operation of the session, so a family whose session
// derives from DF_THERMAL_SES reaches its own replacements through it. Each
// driver's entry defines KLVThermalDriverEntry: its identity tables and how
// its library object and session are made. Which of the exports a driver
// offers is its export list.

#include "drivers/framework/KLVExportEdge.h"
#include "drivers/framework/TKLVDriverIdentity.h"

class DF_THERMAL_LIB;
class DF_THERMAL_SES;

// The buyer's tax number into the thermal session's own field.
void KLVThermalSetNip(DF_THERMAL_SES& session, const char* text);

struct TKLVThermalDriver {
    TKLVDriverIdentity Identity{};
    DF_THERMAL_LIB* (*NewLibrary)(int hostValue) = nullptr;
    // Constructs the session; opening it is the export layer's.
    DF_THERMAL_SES* (*NewSession)(DF_THERMAL_LIB* lib, int hostContext) = nullptr;
    // Where "NIP" of KLVDLLDFUstawTxtParamTransakcji goes: a family that
    // keeps the buyer's number in a field of its own replaces this.
    void (*SetNip)(DF_THERMAL_SES& session, const char* text) = KLVThermalSetNip;
    // Whether KLVDLLWlasciwosciUrzadzenia stores the host context it is
    // given in the library object its first argument names. It does so only
    // for a library object this plug-in made and still holds (the argument
    // is 32 bits wide: one whose address ends in them); any other value is
    // answered without storing anything.
    bool DeviceContextHook = false;

    // What a family whose session is no printer on a line does otherwise.
    // Whether KLVDLLDFOtworzSesje opens the session's port after making it
    // (false: the session is ready once constructed).
    bool OpensPort = true;
    // Whether a failing receipt export cancels the open receipt first.
    TKLVAbort ReceiptAbort = TKLVAbort::Yes;
    // The transaction parameters by name, in place of "NIP" (SetNip) and
    // "SumaRabatow"; null keeps those.
    void (*SetTextParameter)(DF_THERMAL_SES& session, const char* name, const char* value) = nullptr;
    void (*SetNumberParameter)(DF_THERMAL_SES& session, const char* name, long double value, int flag) = nullptr;
    // Answers that change at run time, asked before the tables: a list text
    // (-1 leaves the setting to the tables) and the default of a setting
    // the tables have answered (written over their default).
    int (*ListText)(const char* setting, int index, char* out) = nullptr;
    void (*ParameterDefault)(int index, char* defaultValue) = nullptr;
};

extern const TKLVThermalDriver KLVThermalDriverEntry;
