#pragma once
// The batch of the print line being placed: on a batch sub-line of a
// position the lines-band handler points the printout at it. Batches belong
// to the document's batches object, which defines them.
#include "outside/business/TDmKLVPartieDokumentu.h"
