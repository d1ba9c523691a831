/*
 * Turns an exception into text by walking a family exception's topics or taking the plain message;
 * the overload with a context builds on the other.
 */
#include "exchange/app/KLVTekstWyjatku.h"

#include "library/foundation/EMException.h"

AnsiString KLVTekstWyjatku(const Exception* Wyjatek) {
    if (!Wyjatek) return Ansi("Nieznany wyjątek");
    // Membership is told by class name, as the family's own tests do.
    if (!Wyjatek->InheritsFrom("EMException")) return Wyjatek->GetAnsiMessage();
    const auto* rodzina = dynamic_cast<const EMException*>(Wyjatek);
    // The name can match while the cast fails; the plain message then avoids a null dereference
    // below.
    if (!rodzina) return Wyjatek->GetAnsiMessage();
    AnsiString tekst;
    for (int i = 0; i < rodzina->GetTopicCount(); ++i) {
        const EMException* temat = rodzina->GetTopics(i);
        tekst += "[" + temat->GetCode() + "] " + temat->GetTitle() + "\r\n" + temat->GetDescription() + "\r\n";
    }
    // Stays empty when the topic count is zero.
    return tekst;
}

AnsiString KLVTekstWyjatku(const Exception* Wyjatek, const AnsiString& Kontekst) {
    const AnsiString tekst = KLVTekstWyjatku(Wyjatek);
    return Kontekst.empty() ? tekst : Kontekst + ": " + tekst;
}
