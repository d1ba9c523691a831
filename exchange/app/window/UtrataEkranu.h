#pragma once
// A display that dies under the window program: the toolkit says so on
// stderr and ends the process at once. While an object of this class
// lives, that message also goes to the program's log as one SEVERE line,
// so that the log tells why the program ended.

#include <functional>

#include "platform/Text.h"

class TUtrataEkranu {
public:
    // Zapisz writes one line at the level given (0: SEVERE).
    using TZapis = std::function<void(const AnsiString& Tekst, int Poziom)>;
    explicit TUtrataEkranu(TZapis Zapisz);
    ~TUtrataEkranu();
    TUtrataEkranu(const TUtrataEkranu&) = delete;
    TUtrataEkranu& operator=(const TUtrataEkranu&) = delete;

    // Whether a message of the toolkit tells of the display's connection
    // lost.
    static bool OznaczaUtrate(const char* Komunikat);
    // The log line for the display named (DISPLAY or WAYLAND_DISPLAY).
    static AnsiString Tekst(const char* Ekran);
};
