#pragma once
// drvaxo's identity and settings, shared by its entry and its export layer.
// The setting names and defaults that the host may translate are answered
// here, since the common identity tables hold them as fixed texts.

#include "drivers/framework/TKLVDriverIdentity.h"

class TMLgExtTools;

extern const TKLVDriverIdentity DrvAxoIdentity;

// The KLVDLLParametr answer of drvaxo; 0 and nothing written for an unknown
// group or index. Minimum and maximum are never written.
int DrvAxoParametr(TMLgExtTools* lgTools, int group, int index, char* name, char* description, char* defaultValue,
                   int* flag);
// The KLVDLLTekstListyParametru answer; 0 and nothing written for an
// unknown setting or item.
int DrvAxoTekstListyParametru(TMLgExtTools* lgTools, const char* setting, int index, char* out);
