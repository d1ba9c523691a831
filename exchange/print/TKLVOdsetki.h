#pragma once
// One computed interest entry of an interest note: the interest band's
// record is the entry as the document's additional data holds it.
#include "outside/business/TKLVDodatkoweDaneDok.h"

using TKLVOdsetki = TKLVWyliczoneOdsetki;
