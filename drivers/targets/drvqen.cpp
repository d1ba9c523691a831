// drvqen: the test driver, a simulated printer that writes every call into a
// text file. Fixed texts only: it has no language object.

#include "drivers/targets/drvqen.h"

#include <strings.h>

#include <cstring>

namespace {

constexpr TKLVProperty Properties[] = {
    {1, {"TEST"}}, {2, {"DF_TEST"}}, {501, {"1"}}, {502, {"1"}}, {503, {"1"}}, {504, {"0"}},
    {505, {"80"}}, {506, {"7"}},     {507, {"0"}}, {508, {"1"}}, {509, {"0"}},
};

constexpr TKLVParameter Parameters[] = {
    {"PortDF", {"Port drukarki"}, "COM1", nullptr, nullptr, KLV_PARAM_LIST_TEXT},
};

constexpr TKLVListText ListTexts[] = {
    {"PortDF", 0, {"COM1"}},
    {"PortDF", 1, {"COM2"}},
    {"PortDF", 2, {"COM3"}},
    {"PortDF", 3, {"COM4"}},
};

// Any name that begins with the listed one, in any letter case.
bool BeginsWithSetting(const char* asked, const char* listed) {
    const std::size_t length = std::strlen(listed);
    return ::strncasecmp(asked, listed, length) == 0;
}

}  // namespace

const TKLVDriverIdentity DrvQenIdentity{
    .Properties = Properties,
    .Parameters = Parameters,
    .ListTexts = ListTexts,
    .SameSetting = BeginsWithSetting,
};
