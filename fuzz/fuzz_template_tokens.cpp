// The system-printer session expanding the tokens of a template's field
// text, which comes from a band project file anyone may edit: the first byte
// picks the document kind and the band, the rest is the text. A text with no
// token in it comes back as it was; nothing the text holds may crash the
// scan or read past it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "drivers/devices/DF_SYSTEM_LIB.h"
#include "drivers/devices/FunSys.h"
#include "fuzz/FuzzSupport.h"

namespace {

int KLV_STDCALL Setting(int, int, const char* name, char* answer) {
    const bool text = std::strncmp(name, "Nagl", 4) == 0 || std::strcmp(name, "Drukarka") == 0;
    std::strcpy(answer, text ? "x" : "1");
    return 1;
}

TDF_SYSTEM_SES& Session() {
    static DF_SYSTEM_LIB lib(1);
    static TDF_SYSTEM_SES* session = [] {
        lib.CbParametr = &Setting;
        auto* s = new TDF_SYSTEM_SES(&lib, 1);
        s->SprzedazTowaru("Chleb", "szt", 2300, 2, 1.5L, 0.5L, 0);
        s->SprzedazOpakowania("Butelka", true, 1, 0.5L);
        s->ComputeBreakdown();
        return s;
    }();
    return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TDF_SYSTEM_SES& session = Session();
    session.RodzajDokumentu = data[0] % 5;
    const bool line = data[0] & 0x10, rate = data[0] & 0x20;
    const int index = (data[0] >> 6) & 3;
    const AnsiString input(reinterpret_cast<const char*>(data) + 1, size - 1);
    AnsiString text = input;
    const bool expanded = session.ExpandFieldText(text, index, line, rate);
    fuzz::Require(expanded || text.empty(), "a refused expansion leaves an empty text");
    if (expanded && input.find('%') == AnsiString::npos)
        fuzz::Require(text == input, "a text without a token comes back as it was");
    return 0;
}
