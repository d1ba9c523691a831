/*
 * Returns the version text the build defines; compiling without it fails.
 */
#include "library/foundation/TMExeVersion.h"

#ifndef KLV_WERSJA_BUDOWY
#error "the build passes its version as KLV_WERSJA_BUDOWY"
#endif

AnsiString TMExeVersion::GetFileVersion() const { return KLV_WERSJA_BUDOWY; }
