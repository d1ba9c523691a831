#pragma once
// The seam between the program and its window module. The program itself
// links no window library, so the service never maps one; started as the
// window program it loads "feldgate-window.so" from its own folder, by
// absolute path, and calls the module's one entry. The module reaches the
// exchange code inside the program (the program exports its symbols), so
// nothing of the exchange is linked twice. This header holds only plain
// data: the program includes it without any window header.

#include <vector>

#include "platform/Text.h"

// The module's file, beside the program.
inline constexpr const char* NazwaModuluOkna = "feldgate-window.so";
// The entry's name in the module.
inline constexpr const char* NazwaWejsciaOkna = "FeldgateUruchomOkno";

struct TStartOkna {
    // The program's parameters, without its name, as system text.
    std::vector<AnsiString> Parametry;
    // Whether the instance marker "Feldgate" could be made; when not, the
    // module says so in a box and returns.
    bool MutexUtworzony = false;
};

// What the window program's run leaves for the program.
struct TKoniecOkna {
    // Why the window could not start (its start-up connection failed), as
    // system text; empty when it ran. The program then says why on the
    // terminal and ends with a failure.
    AnsiString PowodNiepowodzenia;
};

// Runs the window program to its end.
using TWejscieOkna = void (*)(const TStartOkna* Start, TKoniecOkna* Koniec);
