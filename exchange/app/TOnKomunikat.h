#pragma once
// The one log callback every part of the exchange program writes through:
// the text, its level (0 SEVERE, 1 WARNING, 2 INFO, 3 FINE, 4 FINEST) and
// whether the window should show it.
#include <functional>

#include "platform/Text.h"

using TOnKomunikat = std::function<void(const AnsiString& Tekst, int Poziom, bool Pokaz)>;

// The log levels by name.
enum TPoziomLogu { plSevere = 0, plWarning = 1, plInfo = 2, plFine = 3, plFinest = 4 };
