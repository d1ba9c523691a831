// drvfam: the Emar and Torell printers, the Torell session behind the shared
// thermal export layer. The buyer's tax number goes to the session's own
// field, and the drawer and NIP settings are its own.

#include "drivers/devices/Funtorel.h"
#include "drivers/framework/thermal/KLVThermalDriver.h"

namespace {

// The numbers, not the row positions, identify the answers, so a new row needs a number that is
// not yet in the table.
constexpr TKLVProperty Properties[] = {
    {1, {"Emar/Torell DuoPro, Emar Printo 57T, Tempo 3, Line"}},
    {2, {"DF_TORELL"}},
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

// Defaults of the index settings are row numbers in ListTexts. ObslugaSzuflady starts at "1",
// which is "Tak", so drawer handling is on unless changed, whereas JMiaryWNazwie starts at "0",
// "Nie".
constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki", "KLVDLLPastrncpyopis"}, "COM1", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
    {"ObslugaSzuflady",
     {"Obsługa szuflady przez program", "KLVDLLPastrcpyopis"},
     "1",
     nullptr,
     nullptr,
     KLV_PARAM_LIST_INDEX},
    {"JMiaryWNazwie",
     {"Czy umieszczać jednostkę miary na końcu nazwy?", "KLVDLLPastrcpyopis_00001"},
     "0",
     nullptr,
     nullptr,
     KLV_PARAM_LIST_INDEX},
    {"NIPMode",
     {"Sposób drukowania NIP klienta", "KLVDLLPastrcpyAnsiStri"},
     "0",
     nullptr,
     nullptr,
     KLV_PARAM_LIST_INDEX},
};

// One pair of texts serves both the drawer and the unit-of-measure settings, so an edit here
// changes the two lists together.
constexpr TKLVText Nie{"Nie", "KLVDLLTestrcpytekst"};
constexpr TKLVText Tak{"Tak", "KLVDLLTestrcpytekst_00001"};

// NIPMode keeps the meanings of 0 to 2 used in drvdun and adds 3, the separate tax number field. A
// mode dropped from the middle must not cause the later ones to be renumbered.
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
    {"ObslugaSzuflady", 0, Nie},
    {"ObslugaSzuflady", 1, Tak},
    {"JMiaryWNazwie", 0, Nie},
    {"JMiaryWNazwie", 1, Tak},
    {"NIPMode", 0, {"Wyłączone", "KLVDLLTestrcpytekst_00002"}},
    {"NIPMode", 1, {"W polu kasjera", "KLVDLLTestrcpytekst_00003"}},
    {"NIPMode", 2, {"W stopce paragonu", "KLVDLLTestrcpytekst_00004"}},
    {"NIPMode", 3, {"W polu NIP", "KLVDLLTestrcpyAnsiStri"}},
};

DF_THERMAL_LIB* NewLibrary(int hostValue) { return new DF_TORELL_LIB(hostValue); }

// SetNip casts the session back to DF_TORELL_SES without a check, so this factory must go on
// creating that type or one derived from it. Any other type would make the cast undefined
// behaviour.
DF_THERMAL_SES* NewSession(DF_THERMAL_LIB* lib, int hostContext) { return new DF_TORELL_SES(lib, hostContext); }

// The session made here is always a Torell one.
void SetNip(DF_THERMAL_SES& session, const char* text) { static_cast<DF_TORELL_SES&>(session).SetNip(text); }

}  // namespace

// SetNip is the one hook added to the two factories. Designated initializers must follow the order
// in which the struct declares its members, so a new hook can't be placed just anywhere.
const TKLVThermalDriver KLVThermalDriverEntry{
    .Identity =
        {
            .Section = "drvfam_DLLTorel",
            .Properties = Properties,
            .DeviceProperties = DeviceProperties,
            .Parameters = Parameters,
            .ListTexts = ListTexts,
        },
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
    .SetNip = SetNip,
};
