// drvgix: the Posnet Thermal 39.1 printers, the Thermal 39 session behind the
// shared thermal export layer, with the port as its one setting.

#include "drivers/devices/Funtrm39.h"
#include "drivers/framework/thermal/KLVThermalDriver.h"

namespace {

// These answers are fixed at compile time. Property 501 is "0" here, as in drvely, while the other
// thermal drivers give "1".
constexpr TKLVProperty Properties[] = {
    {1, {"Posnet Thermal 39.1"}},
    {2, {"DF_THERMAL_39"}},
    {3, {""}},
    {501, {"0"}},
    {502, {"0"}},
    {503, {"0"}},
    {504, {"1"}},
    {505, {"80"}},
    {506, {"7"}},
    {507, {"0"}},
    {508, {"1"}},
    {509, {"1"}},
};

// The default has to be one of the PortDF texts in ListTexts, because a text list stores the entry
// and not its index.
constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki", "KLVDLLPastrncpyopis"}, "COM1", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
};

// Indexes run from 0 while port names start at 1, so index 8 is COM9.
constexpr TKLVListText ListTexts[] = {
    {"PortDF", 0, {"COM1"}}, {"PortDF", 1, {"COM2"}}, {"PortDF", 2, {"COM3"}},
    {"PortDF", 3, {"COM4"}}, {"PortDF", 4, {"COM5"}}, {"PortDF", 5, {"COM6"}},
    {"PortDF", 6, {"COM7"}}, {"PortDF", 7, {"COM8"}}, {"PortDF", 8, {"COM9"}},
};

DF_THERMAL_LIB* NewLibrary(int hostValue) { return new DF_THERMAL39_LIB(hostValue); }

DF_THERMAL_SES* NewSession(DF_THERMAL_LIB* lib, int hostContext) { return new DF_THERMAL39_SES(lib, hostContext); }

}  // namespace

// DeviceProperties is left out, so that member keeps its default and this driver supplies no entry
// for 1502.
const TKLVThermalDriver KLVThermalDriverEntry{
    .Identity =
        {
            .Section = "drvgix_DLLTrm39",
            .Properties = Properties,
            .Parameters = Parameters,
            .ListTexts = ListTexts,
        },
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
};
