// drvaxo: the driver for Posnet printers on the framed POSNET protocol, over
// a serial line or TCP. Its texts are translated in the section
// "drvaxo_DLLPosnet".

#include "drivers/targets/drvaxo.h"

#include <strings.h>

#include <cstring>

namespace {

// Answers the host's questions about drvaxo's identity and settings out of constant tables,
// translating each text during the call with the translator the export layer passes in. One
// function describes a setting by its index, the other gives the choices of a list setting by name
// and index. No state is kept between calls and no printer is touched, so the order of calls does
// not matter.
constexpr const char* Section = "drvaxo_DLLPosnet";

// The default offered for EthernetIP, an address of a small shop network;
// the host's setting always replaces it.
constexpr const char* DefaultAddress = "192.168.0.100";

constexpr TKLVProperty Properties[] = {
    {1, {"Posnet Thermal HS/HD (proto. POSNET)"}},
    {2, {"DF_POSNET"}},
    {3, {"Sterownik drukarek Posnet (HS/HD i nowszych), pracujących na protokole \"POSNET\".", "KLVDLLWlresult"}},
    {501, {"1"}},
    {502, {"1"}},
    {503, {"1"}},
    {504, {"0"}},
    {505, {"250"}},
    {506, {"7"}},
    {507, {"0"}},
    {508, {"1"}},
    {509, {"1"}},
};

// The export layer answers these with no section and no translator, so a text here reaches the
// host as it stands.
constexpr TKLVProperty DeviceProperties[] = {
    {1502, {"2"}},
};

// Kind doubles as the result of DrvAxoParametr, where 0 already means no such setting, so no row
// may have a kind of 0.
struct TAxoParameter {
    TKLVText Name;
    TKLVText Description;
    TKLVText Default;
    int Kind;
};

// A row's position is the index the host asks by, 0 for MediumDF up to 5 for RabateMode, so a row
// put in the middle renumbers those after it.
constexpr TAxoParameter Parameters[] = {
    {{"MediumDF", "KLVDLLPastrncpynazwa"},
     {"Złącze", "KLVDLLPastrncpyopis"},
     {"RS232", "KLVDLLPastrncpywart_dom"},
     KLV_PARAM_LIST_TEXT},
    {{"PortDF"}, {"RS232 - port drukarki", "KLVDLLPastrcpyAnsiStri_00001"}, {"COM1"}, KLV_PARAM_LIST_TEXT},
    {{"EthernetIP", "KLVDLLPastrncpynazwa_00001"},
     {"TCP/IP - adres IP drukarki", "KLVDLLPastrncpyopis_00001"},
     {DefaultAddress},
     KLV_PARAM_TEXT},
    {{"EthernetPort", "KLVDLLPastrncpynazwa_00002"},
     {"TCP/IP - port IP drukarki", "KLVDLLPastrncpyopis_00002"},
     {"5001"},
     KLV_PARAM_NUMBER},
    {{"NIPMode"}, {"Sposób drukowania NIP klienta", "KLVDLLPastrcpyAnsiStri"}, {"0"}, KLV_PARAM_LIST_INDEX},
    {{"RabateMode"},
     {"Całkowita kwota rabatu w stopce paragonu", "KLVDLLPastrcpyAnsiStri_00002"},
     {"1"},
     KLV_PARAM_LIST_INDEX},
};

constexpr TKLVListText MediumItems[] = {
    {"MediumDF", 0, {"RS232", "KLVDLLTestrncpytekst"}},
    {"MediumDF", 1, {"TCP/IP", "KLVDLLTestrncpytekst_00001"}},
};

// These settings are matched by their exact, untranslated name. A row's number is explicit: PortDF
// 8 is COM9, and PortDF 9 has no row.
constexpr TKLVListText OtherItems[] = {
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
    {"NIPMode", 2, {"W stopce paragonu", "KLVDLLTestrcpytekst_00002"}},
    {"NIPMode", 3, {"W polu NIP", "KLVDLLTestrcpytekst_00003"}},
    {"RabateMode", 0, {"Nie", "KLVDLLTestrcpytekst_00004"}},
    {"RabateMode", 1, {"Tak", "KLVDLLTestrcpytekst_00005"}},
};

// The host's name is MediumDF when it begins, in any letter case, with the
// (translated) name, as far as the (translated) length text is long.
bool IsMedium(TMLgExtTools* lgTools, const char* setting) {
    const AnsiString name = KLVTranslate({"MediumDF", "KLVDLLTeifstrncmpinazwa"}, Section, lgTools);
    // Only the size of this text is used. With the default texts it is 8, so "mediumdf2" matches
    // and "Medium" does not.
    const AnsiString length = KLVTranslate({"MediumDF", "KLVDLLTeifstrncmpistrlen"}, Section, lgTools);
    return ::strncasecmp(setting, name.c_str(), length.size()) == 0;
}

}  // namespace

const TKLVDriverIdentity DrvAxoIdentity{
    .Section = Section,
    .Properties = Properties,
    .DeviceProperties = DeviceProperties,
};

int DrvAxoParametr(TMLgExtTools* lgTools, int group, int index, char* name, char* description, char* defaultValue,
                   int* flag) {
    // The check comes before the first write, so a refused call leaves the host's buffers as they
    // were.
    if (group != KLV_PARAM_GROUP || index < 0 || index >= static_cast<int>(std::size(Parameters))) return 0;
    const TAxoParameter& parameter = Parameters[index];
    KLVCopyResult(name, KLVTranslate(parameter.Name, Section, lgTools));
    KLVCopyResult(description, KLVTranslate(parameter.Description, Section, lgTools));
    KLVCopyResult(defaultValue, KLVTranslate(parameter.Default, Section, lgTools));
    if (flag) *flag = 0;
    return parameter.Kind;
}

int DrvAxoTekstListyParametru(TMLgExtTools* lgTools, const char* setting, int index, char* out) {
    if (!setting) return 0;
    const bool medium = IsMedium(lgTools, setting);
    // Both tables are turned into spans because arrays of 2 and 15 rows would otherwise decay to
    // pointers and lose their lengths.
    for (const TKLVListText& item :
         medium ? std::span<const TKLVListText>(MediumItems) : std::span<const TKLVListText>(OtherItems)) {
        // For the medium the index alone decides, since IsMedium may have accepted a spelling that
        // strcmp would refuse: "mediumdf" with index 1 gives TCP/IP.
        if (item.Index != index || (!medium && std::strcmp(setting, item.Setting) != 0)) continue;
        KLVCopyResult(out, KLVTranslate(item.Text, Section, lgTools));
        return 1;
    }
    return 0;
}
