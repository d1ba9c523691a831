// drvabu: the pseudo-driver for the Novitus Next Pro register working on-line through Havlen.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

constexpr TKLVProperty Properties[] = {
    {1, {"Novitus Next Pro"}},
    {2, {"DF_ZINPO_NEXTPRO"}},
    {3, {"Kasa Novitus Next Pro pracująca on-line, na bazie danych Kelvora-a, przez Havlen.exe", "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvabu_DLL_vtpa4", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje kasę Novitus Next Pro. W przypadku tego sterownika program "
                       "Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
