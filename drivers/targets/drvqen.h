#pragma once
// drvqen's identity, shared by its entry and its export layer.

#include "drivers/framework/TKLVDriverIdentity.h"

extern const TKLVDriverIdentity DrvQenIdentity;
