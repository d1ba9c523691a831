#include "exchange/app/PlikWymiany.h"

#include <errno.h>
#include <string.h>

AnsiString PowodNiezapisania(const AnsiString& Sciezka) {
    if (errno == ELOOP || IsSymbolicLink(Sciezka))
        return Ansi("pod tą nazwą jest dowiązanie symboliczne, pozostawione bez zmian");
    return strerror(errno);
}
