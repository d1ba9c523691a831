// drvvor: the pseudo-driver for the point-of-sale program Zinpo working on-line through Havlen.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

// Consists of constant data: the properties and the entry object that carries them together with
// the session message.
constexpr TKLVProperty Properties[] = {
    {1, {"Zinpo"}},
    {2, {"DF_ZINPO"}},
    {3,
     {"Zewnętrzny program kasowy Zinpo pracujący on-line, na bazie danych Kelvora-a, przez Havlen.exe",
      "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

// Section differs for each pseudo-driver, but the message key is the same, so the two strings
// together identify this text.
const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvvor_DLL_vtpa1", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Zinpo. W przypadku tego sterownika "
                       "program Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
