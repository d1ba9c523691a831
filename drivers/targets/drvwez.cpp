// drvwez: the pseudo-driver for the point-of-sale program Ambrel working on-line.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

// Provides a constant property table and the entry object that refers to it, with no code to run.
constexpr TKLVProperty Properties[] = {
    {1, {"Ambrel Online"}},
    {2, {"DF_VTPM"}},
    {3, {"Zewnętrzny program kasowy Ambrel pracujący on-line, na bazie danych Kelvora-a", "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

// Initialisers must follow the order in which the members are declared, so Identity has to stay
// before SessionMessage.
const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvwez_DLL_vtpm", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje zewnętrzny program kasowy Ambrel. W przypadku tego "
                       "sterownika program Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
