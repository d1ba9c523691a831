// drvlot: the Novitus HD E, HD, Deon and Bono Online printers on a serial
// line or on the network, the Novitus session behind the shared thermal
// export layer. Its texts are fixed; the medium and port settings are found
// by the beginning of their names, in any case.

#include <strings.h>

#include <cstring>

#include "drivers/devices/Funvivo.h"
#include "drivers/framework/thermal/KLVThermalDriver.h"

namespace {

// Where a printer on the network is looked for until the operator says
// otherwise: an address of a private network, as shops' networks use.
constexpr const char* DefaultPrinterAddress = "192.168.1.100";

constexpr TKLVProperty Properties[] = {
    {1, {"Novitus HD E, HD, Deon, Bono Online (protokół NOVITUS)"}},
    {2, {"DF_VIVO2"}},
    {3, {"Novitus HD E 1.05, OES 1.06\nNovitus HD Online\nNovitus Deon Online\nNovitus Bono Online 1.10"}},
    {501, {"1"}},
    {502, {"1"}},
    {503, {"1"}},
    {504, {"1"}},
    {505, {"255"}},
    {506, {"7"}},
    {507, {"0"}},
    {508, {"1"}},
    {509, {"1"}},
};

constexpr TKLVProperty DeviceProperties[] = {
    {1502, {"2"}},
};

constexpr TKLVParameter Parameters[] = {
    {"MediumDF", {"Złącze"}, "RS232", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
    {"PortDF", {"RS232 - port drukarki"}, "COM1", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
    {"EthernetIP", {"TCP/IP - adres IP drukarki"}, DefaultPrinterAddress, nullptr, nullptr, KLV_PARAM_TEXT},
    {"EthernetPort", {"TCP/IP - port IP drukarki"}, "5001", nullptr, nullptr, KLV_PARAM_NUMBER},
    {"NazwaWaluty", {"Nazwa waluty"}, "EUR", nullptr, nullptr, KLV_PARAM_TEXT},
    {"DlugaNazwaTow", {"Czy drukować nazwę w osobnej linii?"}, "0", nullptr, nullptr, KLV_PARAM_LIST_INDEX},
    {"JMiaryWNazwie", {"Czy umieszczać jednostkę miary na końcu nazwy?"}, "0", nullptr, nullptr, KLV_PARAM_LIST_INDEX},
    {"NIPMode", {"Sposób drukowania NIP klienta"}, "3", nullptr, nullptr, KLV_PARAM_LIST_INDEX},
};

constexpr TKLVListText ListTexts[] = {
    {"MediumDF", 0, {"RS232"}},
    {"MediumDF", 1, {"TCP/IP"}},
    {"PortDF", 0, {"COM1"}},
    {"PortDF", 1, {"COM2"}},
    {"PortDF", 2, {"COM3"}},
    {"PortDF", 3, {"COM4"}},
    {"PortDF", 4, {"COM5"}},
    {"PortDF", 5, {"COM6"}},
    {"PortDF", 6, {"COM7"}},
    {"PortDF", 7, {"COM8"}},
    {"PortDF", 8, {"COM9"}},
    {"DlugaNazwaTow", 0, {"Nie"}},
    {"DlugaNazwaTow", 1, {"Tak"}},
    {"JMiaryWNazwie", 0, {"Nie"}},
    {"JMiaryWNazwie", 1, {"Tak"}},
    {"NIPMode", 0, {"Wyłączone"}},
    {"NIPMode", 1, {"W polu kasjera"}},
    {"NIPMode", 2, {"W stopce paragonu"}},
    {"NIPMode", 3, {"W polu NIP"}},
};

// "MediumDF" and "PortDF" by the beginning of the name, in any case; the
// others exactly.
bool SameSetting(const char* asked, const char* listed) {
    for (const char* prefix : {"MediumDF", "PortDF"}) {
        if (std::strcmp(listed, prefix) == 0) return ::strncasecmp(asked, prefix, std::strlen(prefix)) == 0;
    }
    return std::strcmp(asked, listed) == 0;
}

DF_THERMAL_LIB* NewLibrary(int hostValue) { return new DF_VIVO_LIB(hostValue); }

DF_THERMAL_SES* NewSession(DF_THERMAL_LIB* lib, int hostContext) { return new DF_VIVO_SES(lib, hostContext); }

}  // namespace

const TKLVThermalDriver KLVThermalDriverEntry{
    .Identity =
        {
            .Properties = Properties,
            .DeviceProperties = DeviceProperties,
            .Parameters = Parameters,
            .ListTexts = ListTexts,
            .SameSetting = SameSetting,
        },
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
    .DeviceContextHook = true,
};
