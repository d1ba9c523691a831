// drvtam: the pseudo-driver for the network edition of Gorvane working on-line.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

// Supplies constants only, a property table and an entry object, with no functions of its own.
constexpr TKLVProperty Properties[] = {
    {1, {"Gorvane NET Online"}},
    {2, {"DF_VTPN"}},
    {3, {"Zewnętrzny program kasowy Gorvane NET pracujący on-line, na bazie danych Kelvora-a", "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

// The entry refers to the static table above. Its Section is specific to this driver, while the
// message key is shared with the other pseudo-drivers.
const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvtam_DLL_vtpn", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Gorvane NET. W przypadku tego "
                       "sterownika program Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
