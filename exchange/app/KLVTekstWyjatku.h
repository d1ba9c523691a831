#pragma once
// The text of a caught exception as the exchange's messages and logs carry
// it: for the library's exception family one block per link of the cause
// chain ("[code] title", CR LF, description, CR LF), for any other exception
// its message, and "Nieznany wyjątek" when there is no exception object.
#include "platform/Exception.h"
#include "platform/Text.h"

AnsiString KLVTekstWyjatku(const Exception* Wyjatek);
// The same with a context in front ("context: text") when it is not empty.
AnsiString KLVTekstWyjatku(const Exception* Wyjatek, const AnsiString& Kontekst);
