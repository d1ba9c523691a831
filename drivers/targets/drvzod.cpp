// drvzod: the pseudo-driver for the fuel-station point-of-sale program Dornel working on-line.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

// Pure data: a constant property table, and an entry object that pairs it with a section and a
// message.
constexpr TKLVProperty Properties[] = {
    {1, {"Dornel Online"}},
    {2, {"DF_VTPP"}},
    {3, {"Zewnętrzny program kasowy Dornel pracujący on-line, na bazie danych Kelvora-a", "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

// The property table has static storage, so the identity can go on referring to it for as long as
// the module is loaded.
const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvzod_DLL_vtpp", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Dornel. W przypadku tego "
                       "sterownika program Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
