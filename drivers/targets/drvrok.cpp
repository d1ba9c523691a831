// drvrok: the pseudo-driver for the restaurant point-of-sale program Gorvane working on-line.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

// Holds data only: a property table and the entry object that joins it to a section name and a
// session message.
constexpr TKLVProperty Properties[] = {
    {1, {"Gorvane Online"}},
    {2, {"DF_VTPG"}},
    {3, {"Zewnętrzny program kasowy Gorvane pracujący on-line, na bazie danych Kelvora-a", "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

// The message tells the user in Polish that Kelvora does not communicate with a fiscal printer
// under this driver.
const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvrok_DLL_vtpg", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Gorvane. W przypadku tego "
                       "sterownika program Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
