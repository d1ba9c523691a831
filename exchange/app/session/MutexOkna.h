#pragma once
// The window program's instance marker "Feldgate": a file that each running
// window instance holds open with a shared lock, made when missing. It is
// created, not owned: a second instance opens the same file and runs beside
// the first; whoever needs to know whether a window instance runs asks for
// the lock exclusively. The system drops the lock when the process ends,
// however it ends.
//
// The file lies in the user's runtime folder ($XDG_RUNTIME_DIR, private to
// the user), else in the data folder for state (FolderDanych.h); it is never
// opened through a link.

#include "platform/Text.h"

class TMutexOkna {
public:
    TMutexOkna() = default;
    ~TMutexOkna();
    TMutexOkna(const TMutexOkna&) = delete;
    TMutexOkna& operator=(const TMutexOkna&) = delete;

    // False when the file cannot be made or opened.
    bool Utworz();
    bool Utworzony() const { return FPlik >= 0; }

    // The marker's path.
    static AnsiString Sciezka();

private:
    int FPlik = -1;
};
