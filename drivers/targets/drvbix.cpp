// drvbix: the pseudo-driver for the Novitus printers at car washes, driven by the car-wash service Lavintor.

// Unlike the other pseudo-drivers its texts are never translated and it
// answers nothing for property 510.

#include "drivers/framework/pseudo/KLVPseudoDriver.h"

namespace {

constexpr TKLVProperty Properties[] = {
    {1, {"Drukarki na myjniach"}},
    {2, {"DF_MYJNIE"}},
    {3, {"Sterownik współpracujący z usługą Lavintor dla drukarek Novitus instalowanych na myjniach"}},
};

}  // namespace

const TKLVPseudoDriver KLVPseudoDriverEntry{
    .Identity = {.Section = nullptr, .Properties = Properties},
    .SessionMessage = {"Wybrana \"drukarka\" reprezentuje drukarkę na myjniach. W przypadku tego sterownika program "
                       "Kelvora nie komunikuje się z drukarką fiskalną."},
};
