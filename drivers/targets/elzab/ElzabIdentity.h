#pragma once
// What drvopi and drvnes share of their identity: the capability values,
// the device property, the three settings and their lists. Only the names,
// the description and the language section differ.

#include <span>

#include "drivers/framework/TKLVDriverIdentity.h"
#include "interfaces/KLVDriverApi.h"

// The capability properties 501 to 509, the same for both drivers.
#define ELZAB_CAPABILITIES                                                                                             \
    {501, {"1"}}, {502, {"1"}}, {503, {"1"}}, {504, {"0"}}, {505, {"90"}}, {506, {"7"}}, {507, {"0"}}, {508, {"1"}}, { \
        509, { "1" }                                                                                                   \
    }

namespace elzab_identity {

// PortDF and SpeedDF are chosen from lists whose texts are stored.
constexpr int ListTextKind = 3;

constexpr TKLVProperty DeviceProperties[] = {
    {1502, {"2"}},
};

constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki", "KLVDLLPastrncpyopis"}, "COM1", nullptr, nullptr, ListTextKind},
    {"SpeedDF", {"Prędkość transmisji", "KLVDLLPastrcpyopis"}, "9600", nullptr, nullptr, ListTextKind},
    {"NIPMode",
     {"Sposób drukowania NIP klienta", "KLVDLLPastrcpyAnsiStri"},
     "0",
     nullptr,
     nullptr,
     KLV_PARAM_LIST_INDEX},
};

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
    {"SpeedDF", 0, {"9600"}},
    {"SpeedDF", 1, {"19200"}},
    {"SpeedDF", 2, {"38400"}},
    {"SpeedDF", 3, {"57600"}},
    {"NIPMode", 0, {"Wyłączone", "KLVDLLTestrcpytekst"}},
    {"NIPMode", 1, {"W stopce paragonu", "KLVDLLTestrcpytekst_00001"}},
    {"NIPMode", 2, {"W polu NIP", "KLVDLLTestrcpytekst_00002"}},
};

}  // namespace elzab_identity

constexpr TKLVDriverIdentity ElzabIdentity(const char* section, std::span<const TKLVProperty> properties) {
    return TKLVDriverIdentity{
        .Section = section,
        .Properties = properties,
        .DeviceProperties = elzab_identity::DeviceProperties,
        .Parameters = elzab_identity::Parameters,
        .ListTexts = elzab_identity::ListTexts,
    };
}
