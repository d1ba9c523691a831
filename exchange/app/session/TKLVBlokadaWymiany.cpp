#include "exchange/app/session/TKLVBlokadaWymiany.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include "exchange/app/session/NazwaUslugi.h"

TKLVBlokadaWymiany::TKLVBlokadaWymiany(const AnsiString& Folder, const AnsiString& NazwaBazy) {
    AnsiString folder = Folder.empty() ? AnsiString(".") : Folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    FSciezka = folder + "/.feldgate" + SufiksUslugi(NazwaBazy) + ".lock";
}

TKLVBlokadaWymiany::~TKLVBlokadaWymiany() { Odblokuj(); }

bool TKLVBlokadaWymiany::Zablokuj() {
    FBlad.clear();
    if (FPlik >= 0) return true;
    const std::string sciezka = AnsiToUtf8(FSciezka);
    FPlik = open(sciezka.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (FPlik < 0) {
        FBlad = Ansi("Nie można otworzyć pliku blokady ") + FSciezka + ": " + strerror(errno);
        return false;
    }
    if (flock(FPlik, LOCK_EX | LOCK_NB) != 0) {
        FBlad = Ansi("Wymianę danych na tej bazie i w tym katalogu wykonuje inny proces (blokada ") + FSciezka + ")";
        close(FPlik);
        FPlik = -1;
        return false;
    }
    return true;
}

void TKLVBlokadaWymiany::Odblokuj() {
    if (FPlik < 0) return;
    flock(FPlik, LOCK_UN);
    close(FPlik);
    FPlik = -1;
}
