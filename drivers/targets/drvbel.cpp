// drvbel: the Innova Market printers, the Innova Market session behind the
// shared thermal export layer, with the port and the buyer's tax number
// mode as its settings.

#include "drivers/devices/Funinnom.h"
#include "drivers/framework/thermal/KLVThermalDriver.h"

namespace {

// Each row pairs a property number with its answer as text, so even 505 holds the string "80".
// Other drivers answer the same numbers differently, so a row can't be copied across unchecked.
constexpr TKLVProperty Properties[] = {
    {1, {"Innova Market"}},
    {2, {"DF_INNOVA_MARKET"}},
    {3, {""}},
    {501, {"1"}},
    {502, {"0"}},
    {503, {"0"}},
    {504, {"1"}},
    {505, {"80"}},
    {506, {"7"}},
    {507, {"0"}},
    {508, {"1"}},
    {509, {"1"}},
};

constexpr TKLVProperty DeviceProperties[] = {
    {1502, {"2"}},
};

// The last field decides how the default is read. PortDF is a text list, so its default is the
// entry "COM1" itself; NIPMode is an index list, so "0" is a row number in ListTexts and selects
// "Wyłączone".
constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki", "KLVDLLPastrncpyopis"}, "COM1", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
    {"NIPMode",
     {"Sposób drukowania NIP klienta", "KLVDLLPastrcpyAnsiStri"},
     "0",
     nullptr,
     nullptr,
     KLV_PARAM_LIST_INDEX},
};

// Rows join their setting by name, so the spelling must match Parameters. This NIPMode list stops
// at 1, with no footer choice.
constexpr TKLVListText ListTexts[] = {
    {"PortDF", 0, {"COM1"}},
    {"PortDF", 1, {"COM2"}},
    {"PortDF", 2, {"COM3"}},
    {"PortDF", 3, {"COM4"}},
    {"PortDF", 4, {"COM5"}},
    {"PortDF", 5, {"COM6"}},
    {"PortDF", 6, {"COM7"}},
    {"PortDF", 7, {"COM8"}},
    {"PortDF", 8, {"COM9"}},
    {"NIPMode", 0, {"Wyłączone", "KLVDLLTestrcpytekst"}},
    {"NIPMode", 1, {"W polu kasjera", "KLVDLLTestrcpytekst_00001"}},
};

DF_THERMAL_LIB* NewLibrary(int hostValue) { return new DF_INNOVA_M_LIB(hostValue); }

DF_THERMAL_SES* NewSession(DF_THERMAL_LIB* lib, int hostContext) { return new DF_INNOVA_M_SES(lib, hostContext); }

}  // namespace

const TKLVThermalDriver KLVThermalDriverEntry{
    .Identity =
        {
            .Section = "drvbel_DLLInnoM",
            .Properties = Properties,
            .DeviceProperties = DeviceProperties,
            .Parameters = Parameters,
            .ListTexts = ListTexts,
        },
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
};
