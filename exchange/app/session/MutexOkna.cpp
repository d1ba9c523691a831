/*
 * Opens the marker file and holds a shared lock on it through one descriptor, which the destructor
 * closes.
 */
#include "exchange/app/session/MutexOkna.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "exchange/app/FolderDanych.h"

TMutexOkna::~TMutexOkna() {
    if (FPlik >= 0) close(FPlik);
}

AnsiString TMutexOkna::Sciezka() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const AnsiString folder = runtime && *runtime == '/' ? Utf8ToAnsi(runtime) : FolderStanu();
    return folder + "/Feldgate.lock";
}

bool TMutexOkna::Utworz() {
    // A repeated call keeps the descriptor it has; opening again would lose track of the first one
    // without closing it.
    if (FPlik >= 0) return true;
    FPlik = open(AnsiToUtf8(Sciezka()).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (FPlik < 0) return false;
    // Shared: every instance holds it, none refuses another.
    (void)flock(FPlik, LOCK_SH | LOCK_NB);
    return true;
}
