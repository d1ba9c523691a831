#pragma once
// Private to the order import: how an order file of the shop is taken from
// the import folder. The shop's uploader may still be writing a file when a
// run lists it, and the folder is one that others write, so a file is read
// only when it is a regular file under its own name (never through a link),
// has not changed for the settle time, and did not change while it was read.
#include <string>

#include "platform/Text.h"

namespace klv_import {

enum class TStanPlikuZamowien {
    Gotowy,       // read whole, settled and unchanged while it was read
    Zapisywany,   // changed within the settle time or while it was read
    Dowiazanie,   // a symbolic link stands under the name: never read
    ZaDuzy,       // above the size limit: not read
    Zniknal,      // no longer there
    Niedostepny,  // cannot be opened or read, or is no regular file (Blad)
};

struct TPlikZamowien {
    std::string Bajty;
    // SHA-256 in hex of the file's folder (links resolved), its name and its
    // bytes: the same file read again gives the same digest, a copy in
    // another service's folder or another file of the same name does not.
    AnsiString Skrot;
    long long Rozmiar = 0;
    // Seconds since the file last changed, by the platform clock.
    double Wiek = 0;
    int Blad = 0;  // errno of Niedostepny
};

TStanPlikuZamowien CzytajPlikZamowien(const AnsiString& Sciezka, double CzasUstalenia, long long MaksRozmiar,
                                      TPlikZamowien& Plik);

// SHA-256 of the bytes in lower-case hex.
AnsiString SkrotSha256(std::string_view Bajty);

}  // namespace klv_import
