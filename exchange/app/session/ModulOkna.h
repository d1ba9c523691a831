#pragma once
// The program's window mode: whether the window side can start here, and
// loading and running the window module (exchange/app/window/WejscieOkna.h).

#include "exchange/app/window/WejscieOkna.h"
#include "platform/Text.h"

// Why no window can be opened in this environment: no display, or the
// display named does not take connections (unless QT_QPA_PLATFORM chose a
// toolkit platform without one); empty when one can.
AnsiString PowodBrakuEkranu();

// Loads the module from the folder (absolute), runs its entry, which fills
// Koniec, and returns empty; when the module cannot be loaded or has no
// entry, returns why, without running anything.
AnsiString UruchomModulOkna(const AnsiString& Folder, const TStartOkna& Start, TKoniecOkna& Koniec);
