// drvsul: the pseudo-driver for the Novitus One Pro register working on-line through Havlen.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

constexpr TKLVProperty Properties[] = {
    {1, {"Novitus One Pro"}},
    {2, {"DF_ZINPO_ONEPRO"}},
    {3, {"Kasa Novitus One Pro pracująca on-line, na bazie danych Kelvora-a, przez Havlen.exe", "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvsul_DLL_vtpa7", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje kasę Novitus One Pro. W przypadku tego sterownika program "
                       "Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
