#pragma once
// The lock that keeps two processes on the same retail database and the
// same exchange folder from running exports and imports at once: a file in
// the exchange folder, named from the database, held with an exclusive
// advisory lock for the length of a run. The system drops the lock when the
// holding process ends, however it ends, so a killed run never leaves the
// folder locked.

#include "platform/Text.h"

class TKLVBlokadaWymiany {
public:
    // The lock file of the database in the folder (not yet taken).
    TKLVBlokadaWymiany(const AnsiString& Folder, const AnsiString& NazwaBazy);
    ~TKLVBlokadaWymiany();
    TKLVBlokadaWymiany(const TKLVBlokadaWymiany&) = delete;
    TKLVBlokadaWymiany& operator=(const TKLVBlokadaWymiany&) = delete;

    // Takes the lock without waiting; false when another holder has it or
    // the file cannot be opened (Blad() tells which).
    bool Zablokuj();
    void Odblokuj();
    const AnsiString& Sciezka() const { return FSciezka; }
    const AnsiString& Blad() const { return FBlad; }

private:
    AnsiString FSciezka;
    AnsiString FBlad;
    int FPlik = -1;
};
