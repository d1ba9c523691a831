// drvxil: the pseudo-driver for the Novitus Next register working on-line through Havlen.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

// Gives the driver's properties and session message as constants, joined in a single entry object.
constexpr TKLVProperty Properties[] = {
    {1, {"Novitus Next"}},
    {2, {"DF_ZINPO_K17"}},
    {3, {"Kasa Novitus Next pracująca on-line, na bazie danych Kelvora-a, przez Havlen.exe", "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

// Only the register's name sets this message apart from the similar ones; the statement that no
// fiscal printer is contacted stays the same.
const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvxil_DLL_vtpa2", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje kasę Novitus Next. W przypadku tego sterownika program "
                       "Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
