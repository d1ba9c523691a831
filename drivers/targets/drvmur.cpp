// drvmur: receipts and cash documents on an ordinary printer, through the
// print engine, behind the shared thermal export layer. What sets it apart
// from the thermal drivers: its own library object (one more callback), a
// session that is ready once constructed, no cancel after a failure (there
// is no device; a receipt whose end failed stays whole for the retry, one
// whose line or storno was refused is broken off by its session until a
// new one begins),
// four text and one numeric transaction parameter, and the printer list and
// its default read from the print server when asked.

#include <string_view>

#include "drivers/devices/DF_SYSTEM_LIB.h"
#include "drivers/devices/DF_SYSTEM_SES.h"
#include "drivers/framework/KLVDriverText.h"
#include "drivers/framework/thermal/KLVThermalDriver.h"
#include "platform/Printer.h"
#include "platform/SysUtils.h"

namespace {

constexpr TKLVProperty Properties[] = {
    {1, {"Drukarka systemowa Windows", "KLVDLLWlresult"}},
    {2, {"DF_SYSTEM"}},
    {3, {""}},
    {501, {"1"}},
    {502, {"1"}},
    {503, {"1"}},
    {504, {"0"}},
    {505, {"240"}},
    {506, {"7"}},
    {507, {"0"}},
    {508, {"1"}},
    {509, {"0"}},
};

constexpr TKLVProperty DeviceProperties[] = {
    {1502, {"2"}},
};

// The default of "Drukarka" is the first print queue, filled in when asked.
constexpr TKLVParameter Parameters[] = {
    {"Drukarka", {"Drukarka", "KLVDLLPastrncpyopis"}, "", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
    {"SzerokoscDruku",
     {"Jaka ma być szerokość druku? [mm]", "KLVDLLPastrcpyopis"},
     "100",
     "40",
     "200",
     KLV_PARAM_NUMBER},
    {"MarginesLewo",
     {"Jaki ma być margines po lewej stronie?", "KLVDLLPastrcpyopis_00001"},
     "0",
     "0",
     "100",
     KLV_PARAM_NUMBER},
    {"MarginesPrawo",
     {"Jaki ma być margines po prawej stronie?", "KLVDLLPastrcpyopis_00002"},
     "0",
     "0",
     "100",
     KLV_PARAM_NUMBER},
    {"MarginesGora",
     {"Jaki ma być margines u góry strony?", "KLVDLLPastrcpyopis_00003"},
     "0",
     "0",
     "100",
     KLV_PARAM_NUMBER},
    {"MarginesDol",
     {"Jaki ma być margines na dole strony?", "KLVDLLPastrcpyopis_00004"},
     "0",
     "0",
     "100",
     KLV_PARAM_NUMBER},
    {"Nagl1",
     {"Treść pierwszej linii nagłówka (Nagl1)", "KLVDLLPastrcpyopis_00005"},
     "",
     nullptr,
     nullptr,
     KLV_PARAM_TEXT},
    {"Nagl2",
     {"Treść drugiej linii nagłówka (Nagl2)", "KLVDLLPastrcpyopis_00006"},
     "",
     nullptr,
     nullptr,
     KLV_PARAM_TEXT},
    {"Nagl3",
     {"Treść trzeciej linii nagłówka (Nagl3)", "KLVDLLPastrcpyopis_00007"},
     "",
     nullptr,
     nullptr,
     KLV_PARAM_TEXT},
    {"Nagl4",
     {"Treść czwartej linii nagłówka (Nagl4)?", "KLVDLLPastrcpyopis_00008"},
     "",
     nullptr,
     nullptr,
     KLV_PARAM_TEXT},
    {"Nagl5",
     {"Treść piątej linii nagłówka (Nagl5)?", "KLVDLLPastrcpyopis_00009"},
     "",
     nullptr,
     nullptr,
     KLV_PARAM_TEXT},
    {"Nagl6",
     {"Treść szóstej linii nagłówka (Nagl6)", "KLVDLLPastrcpyopis_00010"},
     "",
     nullptr,
     nullptr,
     KLV_PARAM_TEXT},
    {"DaneKontrahenta",
     {"Drukować dane kontrahenta?", "KLVDLLPastrcpyAnsiStri"},
     "0",
     nullptr,
     nullptr,
     KLV_PARAM_LIST_INDEX},
};

constexpr TKLVListText ListTexts[] = {
    {"DaneKontrahenta", 0, {"Nie", "KLVDLLTestrcpyAnsiStri"}},
    {"DaneKontrahenta", 1, {"Tak", "KLVDLLTestrcpyAnsiStri_00001"}},
};

// The print queues the printer object knows; the built-in PDF printer is
// not among them, no receipt can go to it.
const std::vector<AnsiString>* PrinterList() {
    TPrinter* printer = Printer();
    return printer ? &printer->Printers() : nullptr;
}

// "Drukarka" lists the queues, trimmed; other settings are the tables'.
int ListText(const char* setting, int index, char* out) {
    if (!setting || std::string_view(setting) != "Drukarka") return -1;
    const auto* printers = PrinterList();
    if (!printers || index < 0 || index >= static_cast<int>(printers->size())) return 0;
    KLVCopyResult(out, Trim((*printers)[static_cast<size_t>(index)]));
    return 1;
}

void ParameterDefault(int index, char* defaultValue) {
    const auto* printers = PrinterList();
    if (index == 0 && printers && !printers->empty()) KLVCopyResult(defaultValue, printers->front());
}

DF_THERMAL_LIB* NewLibrary(int hostValue) { return new DF_SYSTEM_LIB(hostValue); }

// The library made here is always the system printer's.
DF_THERMAL_SES* NewSession(DF_THERMAL_LIB* lib, int hostContext) {
    return new DF_SYSTEM_SES(static_cast<DF_SYSTEM_LIB*>(lib), hostContext);
}

void SetTextParameter(DF_THERMAL_SES& session, const char* name, const char* value) {
    static_cast<DF_SYSTEM_SES&>(session).SetTextParameter(name, value);
}

void SetNumberParameter(DF_THERMAL_SES& session, const char* name, long double, int) {
    static_cast<DF_SYSTEM_SES&>(session).SetNumberParameter(name);
}

}  // namespace

const TKLVThermalDriver KLVThermalDriverEntry{
    .Identity =
        {
            .Section = "drvmur_DLLSys",
            .Properties = Properties,
            .DeviceProperties = DeviceProperties,
            .Parameters = Parameters,
            .ListTexts = ListTexts,
        },
    .NewLibrary = NewLibrary,
    .NewSession = NewSession,
    .OpensPort = false,
    .ReceiptAbort = TKLVAbort::No,
    .SetTextParameter = SetTextParameter,
    .SetNumberParameter = SetNumberParameter,
    .ListText = ListText,
    .ParameterDefault = ParameterDefault,
};
