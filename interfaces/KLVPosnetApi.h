#pragma once
// The one export of the Posnet driver beyond the common driver interface
// (interfaces/KLVDriverApi.h, whose rules hold here too).

#include "interfaces/KLVDriverApi.h"

#ifdef __cplusplus
extern "C" {
#endif

// Begins a packaging-return transaction: a receipt of deposit lines only.
// Result: 1; 0 after the message went to callback 7.
KLV_EXPORT int KLV_STDCALL KLVDLLDFRozpoczecieTransakcjiOpak(void* session);

#ifdef __cplusplus
}  // extern "C"
#endif
