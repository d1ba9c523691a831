#pragma once
// E-mail signatures (table PodpisEmail): a subject, a body and the
// signature proper, a user's default one per configuration kind.

#include "outside/business/TDmKLVKonfigEmail.h"
#include "platform/Text.h"

class TDmKLVWDWykazy;

// The parts of a signature.
enum TKLVZnaczeniePodpisEmail { zpeTemat = 0, zpeTresc = 1, zpePodpis = 2 };

class TDmKLVPodpisEmail {
public:
    // The session user's default signature of kind ARodzaj; negative when
    // the user has none.
    static int DomyslnyPodpisUzytkownika(TDmKLVWDWykazy* AWykazy, TKLVEmailTypKonfiguracji ARodzaj);
    // One part of signature APodpisId into ATekst (empty when the signature
    // or the part is missing).
    static void PobierzTekst(TDmKLVWDWykazy* AWykazy, int APodpisId, int ACzesc, AnsiString& ATekst);
};
