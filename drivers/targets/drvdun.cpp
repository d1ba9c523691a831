// drvdun: the Epson TM-T801FV printers, the Epson session behind the shared
// thermal export layer, with the thermal printer's six settings.

#include "drivers/devices/Funepson.h"
#include "drivers/framework/thermal/KLVThermalDriver.h"

namespace {

// Values are text throughout, numeric ones included. Property 3 spans two lines, split by a
// carriage return and line feed inside the string.
constexpr TKLVProperty Properties[] = {
    {1, {"EPSON TM-T801FV"}},
    {2, {"DF_EPSON801"}},
    {3, {"Tested on:\r\nEPSON TM-801FV ver. 01.00.PL"}},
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

// The two fields after the default are the lower and upper bounds, given as text. Only
// TimeoutRFsek, a number, sets them: it starts at "20" and ranges from "0" to "600000". The list
// settings pass nullptr there, since their choices come from ListTexts.
constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki", "KLVDLLPastrncpyopis"}, "COM1", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
    {"NazwaWaluty", {"Nazwa waluty", "KLVDLLPastrncpyopis_00001"}, "EUR", nullptr, nullptr, KLV_PARAM_TEXT},
    {"DlugaNazwaTow",
     {"Czy drukować nazwę w osobnej linii?", "KLVDLLPastrcpyopis"},
     "0",
     nullptr,
     nullptr,
     KLV_PARAM_LIST_INDEX},
    {"JMiaryWNazwie",
     {"Czy umieszczać jednostkę miary na końcu nazwy?", "KLVDLLPastrcpyopis_00001"},
     "0",
     nullptr,
     nullptr,
     KLV_PARAM_LIST_INDEX},
    {"TimeoutRFsek",
     {"Czas oczekiwania na wykonanie Raportu Dobowego (sek)", "KLVDLLPastrcpyopis_00002"},
     "20",
     "0",
     "600000",
     KLV_PARAM_NUMBER},
    {"NIPMode",
     {"Sposób drukowania NIP klienta", "KLVDLLPastrcpyAnsiStri"},
     "0",
     nullptr,
     nullptr,
     KLV_PARAM_LIST_INDEX},
};

// Shared by both yes/no settings below, so their wording and translation key stay the same. The
// keys belong to this driver: the key used here for "Nie" stands for "Wyłączone" in drvbel, so
// text and key must be moved together.
constexpr TKLVText Nie{"Nie", "KLVDLLTestrcpytekst"};
constexpr TKLVText Tak{"Tak", "KLVDLLTestrcpytekst_00001"};

// For index settings the number in the row is the value itself: JMiaryWNazwie at "1" means "Tak".
// Reordering the numbers would therefore change what an existing value selects, while new choices
// can go at the end, as NIPMode 2 does after the two that drvbel also has.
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
    {"DlugaNazwaTow", 0, Nie},
    {"DlugaNazwaTow", 1, Tak},
    {"JMiaryWNazwie", 0, Nie},
    {"JMiaryWNazwie", 1, Tak},
    {"NIPMode", 0, {"Wyłączone", "KLVDLLTestrcpytekst_00002"}},
    {"NIPMode", 1, {"W polu kasjera", "KLVDLLTestrcpytekst_00003"}},
    {"NIPMode", 2, {"W stopce paragonu", "KLVDLLTestrcpytekst_00004"}},
};

DF_THERMAL_LIB* NewLibrary(int hostValue) { return new DF_EPSON801_LIB(hostValue); }

DF_THERMAL_SES* NewSession(DF_THERMAL_LIB* lib, int hostContext) { return new DF_EPSON801_SES(lib, hostContext); }

}  // namespace

// The tables are constants with static lifetime, so the entry can refer to them for as long as the
// program runs.
const TKLVThermalDriver KLVThermalDriverEntry{
    .Identity =
        {
            .Section = "drvdun_DLLEpson",
            .Properties = Properties,
            .DeviceProperties = DeviceProperties,
            .Parameters = Parameters,
            .ListTexts = ListTexts,
        },
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
};
