#include "exchange/app/KLVTekstWyjatku.h"

#include "library/foundation/EMException.h"

AnsiString KLVTekstWyjatku(const Exception* Wyjatek) {
    if (!Wyjatek) return Ansi("Nieznany wyjątek");
    // Membership is told by class name, as the family's own tests do.
    if (!Wyjatek->InheritsFrom("EMException")) return Wyjatek->GetAnsiMessage();
    const auto* Rodzina = dynamic_cast<const EMException*>(Wyjatek);
    if (!Rodzina) return Wyjatek->GetAnsiMessage();
    AnsiString Tekst;
    for (int i = 0; i < Rodzina->GetTopicCount(); ++i) {
        const EMException* Temat = Rodzina->GetTopics(i);
        Tekst += "[" + Temat->GetCode() + "] " + Temat->GetTitle() + "\r\n" + Temat->GetDescription() + "\r\n";
    }
    return Tekst;
}

AnsiString KLVTekstWyjatku(const Exception* Wyjatek, const AnsiString& Kontekst) {
    const AnsiString Tekst = KLVTekstWyjatku(Wyjatek);
    return Kontekst.empty() ? Tekst : Kontekst + ": " + Tekst;
}
