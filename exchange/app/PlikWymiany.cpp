#include "exchange/app/PlikWymiany.h"

#include <errno.h>
#include <string.h>

AnsiString PowodNiezapisania(const AnsiString& Sciezka) {
    // Read first: looking for a link sets errno when nothing is there.
    const int blad = errno;
    if (blad == ELOOP || IsSymbolicLink(Sciezka))
        return Ansi("pod tą nazwą jest dowiązanie symboliczne, pozostawione bez zmian");
    if (blad == ENOSPC || blad == EDQUOT) return Ansi("brak miejsca na dysku");
    return strerror(blad);
}
