// drvyar: the pseudo-driver for the Elzab point-of-sale station working on-line through Havlen.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

// Contains the properties and session message of one driver as constants, tied together by the
// entry object.
constexpr TKLVProperty Properties[] = {
    {1, {"Elzab elzAPP POS"}},
    {2, {"DF_ZINPO_ELZAPPOS"}},
    {3,
     {"Stanowisko Elzab elzAPP POS pracująca on-line, na bazie danych Kelvora-a, przez Havlen.exe", "KLVDLLWlresult"}},
    {510, {"1"}},
};

}  // namespace

// The station's name is written separately in the properties and in this message, so a rename has
// to touch both.
const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = "drvyar_DLL_vtpa3", .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje Stanowisko Elzab ElzAPPos. W przypadku tego sterownika "
                       "program Kelvora nie komunikuje się z drukarką fiskalną.",
                       "FCBRejesarg2"},
};
