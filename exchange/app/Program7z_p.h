#pragma once
// Private to the packer: finding the 7-Zip program and running it to its
// end or its time-out.

#include <string>
#include <vector>

#include "platform/Text.h"

// How long the packer is waited for: a first short pause, then a number of
// checks at a fixed step (about 150 seconds in all). Tests shorten it. Where
// the system tells the moment the packer ends, the wait ends with it and the
// steps only give its length; elsewhere the packer is looked at each step.
struct TOczekiwanie7z {
    int PierwszaPrzerwaMs = 10;
    int OdstepMs = 100;
    int LiczbaSprawdzen = 1500;
};
TOczekiwanie7z& Oczekiwanie7z();

// The program's path as the operating system takes it: "7zz" or "7z" in
// the folder (given the system's way, maybe with a trailing separator),
// then the same names on the PATH; empty when none is an executable file.
std::string ZnajdzProgram7z(const AnsiString& Folder);

enum class TStan7z { Zakonczony, NieUruchomiony, CzasMinal };

struct TWynik7z {
    TStan7z Stan = TStan7z::NieUruchomiony;
    int KodWyjscia = -1;  // when ended: its exit code; 128 + n after signal n
};

// Runs the program with the arguments (the program's path is the first
// word), its input on /dev/null, its output into `Wyjscie` when that is a
// descriptor (else /dev/null), in a process group of its own so that a
// time-out ends whatever it started, with the folder of this program as its
// working folder.
TWynik7z Uruchom7z(const std::string& Program, const std::vector<std::string>& Argumenty, int Wyjscie = -1);
