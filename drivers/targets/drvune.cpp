// drvune: the pseudo-driver for the point-of-sale program Tillro working on-line.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

// Describes the driver through a constant property table and one entry object, and contains no
// functions.
constexpr TKLVProperty Properties[] = {
    {1, {"Tillro 7 Online"}},
    {2, {"DF_TILLRO_7"}},
    {3, {"Zewnętrzny program kasowy Tillro pracujący on-line, na bazie danych Kelvora-a", "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

// The message names the driver as 'Tillro 7 online', so a change to the name in property 1 should
// be repeated here.
const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvune_DLL_Tillro7", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy. W przypadku sterownika 'Tillro 7 "
                       "online' program Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
