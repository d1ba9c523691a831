#include "exchange/app/PlikWymiany.h"

#include <errno.h>
#include <string.h>

AnsiString PowodNiezapisania(const AnsiString& Sciezka) {
    if (errno == ELOOP || IsSymbolicLink(Sciezka))
        return Ansi("pod tą nazwą jest dowiązanie symboliczne, pozostawione bez zmian");
    if (errno == ENOSPC || errno == EDQUOT) return Ansi("brak miejsca na dysku");
    return strerror(errno);
}
