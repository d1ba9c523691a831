// drvcor: the Innova Profit and DF-1 printers, the Innova Profit session
// behind the shared thermal export layer, with the port as its one setting.

#include "drivers/devices/Funinnop.h"
#include "drivers/framework/thermal/KLVThermalDriver.h"

namespace {

// The kind this driver reports for its port setting, which the host reads
// as the Innova Market driver's 2 is not: the host decides what it means.
constexpr int PortKind = 3;

constexpr TKLVProperty Properties[] = {
    {1, {"Innova Profit, DF-1 IBM"}},
    {2, {"DF_INNOVA_PROFIT"}},
    {3, {"Profit 1.11, DF-1 01.1, DF-1FV 02.1"}},
    {501, {"1"}},
    {502, {"0"}},
    {503, {"0"}},
    {504, {"1"}},
    {505, {"250"}},
    {506, {"7"}},
    {507, {"0"}},
    {508, {"1"}},
    {509, {"1"}},
};

constexpr TKLVProperty DeviceProperties[] = {
    {1502, {"2"}},
};

constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki", "KLVDLLPastrncpyopis"}, "COM1", nullptr, nullptr, PortKind},
};

constexpr TKLVListText ListTexts[] = {
    {"PortDF", 0, {"COM1"}}, {"PortDF", 1, {"COM2"}}, {"PortDF", 2, {"COM3"}},
    {"PortDF", 3, {"COM4"}}, {"PortDF", 4, {"COM5"}}, {"PortDF", 5, {"COM6"}},
    {"PortDF", 6, {"COM7"}}, {"PortDF", 7, {"COM8"}}, {"PortDF", 8, {"COM9"}},
};

DF_THERMAL_LIB* NewLibrary(int hostValue) { return new DF_INNOVA_P_LIB(hostValue); }

DF_THERMAL_SES* NewSession(DF_THERMAL_LIB* lib, int hostContext) { return new DF_INNOVA_P_SES(lib, hostContext); }

}  // namespace

const TKLVThermalDriver KLVThermalDriverEntry{
    .Identity =
        {
            .Section = "drvcor_DLLInnoP",
            .Properties = Properties,
            .DeviceProperties = DeviceProperties,
            .Parameters = Parameters,
            .ListTexts = ListTexts,
        },
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
};
