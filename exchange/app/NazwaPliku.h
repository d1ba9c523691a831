#pragma once
// The file name of a path, written with "\" or "/" separators alike: the one
// helper the exchange uses wherever it names a file by its path.
#include "library/foundation/TxTools.h"
#include "platform/Text.h"

inline AnsiString NazwaPliku(const AnsiString& Sciezka) {
    const TxTools czesci(Sciezka);
    return czesci.FileName() + czesci.FileExtension();
}
