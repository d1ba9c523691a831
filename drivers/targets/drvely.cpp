// drvely: the Posnet DF-301 printers, the DF-301 session behind the shared
// thermal export layer, with the port (COM1 to COM4) as its one setting.

#include "drivers/devices/Fun301.h"
#include "drivers/framework/thermal/KLVThermalDriver.h"

namespace {

constexpr TKLVProperty Properties[] = {
    {1, {"Posnet DF-301"}}, {2, {"DF_301"}}, {3, {""}},    {501, {"0"}}, {502, {"0"}}, {503, {"0"}},
    {504, {"1"}},           {505, {"80"}},   {506, {"7"}}, {507, {"0"}}, {508, {"1"}}, {509, {"1"}},
};

constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki", "KLVDLLPastrncpyopis"}, "COM1", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
};

constexpr TKLVListText ListTexts[] = {
    {"PortDF", 0, {"COM1"}},
    {"PortDF", 1, {"COM2"}},
    {"PortDF", 2, {"COM3"}},
    {"PortDF", 3, {"COM4"}},
};

DF_THERMAL_LIB* NewLibrary(int hostValue) { return new DF_301_LIB(hostValue); }

DF_THERMAL_SES* NewSession(DF_THERMAL_LIB* lib, int hostContext) { return new DF_301_SES(lib, hostContext); }

}  // namespace

const TKLVThermalDriver KLVThermalDriverEntry{
    .Identity =
        {
            .Section = "drvely_DLL301",
            .Properties = Properties,
            .Parameters = Parameters,
            .ListTexts = ListTexts,
        },
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
};
