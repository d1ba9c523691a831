/*
 * Describes a failed registry access in the language in force, with a caller's detail text at the
 * end of the description. The detail is fixed at construction and reaches a copy through the
 * constructor call in Clone.
 */
#include "library/foundation/EMRegistryError.h"

#include "library/foundation/EMCatalogue.h"

EMRegistryError::EMRegistryError(const AnsiString& detail) : FDetail(detail) { AfterConstruction(); }

int EMRegistryError::BrlIcon() const { return IconWarning; }

AnsiString EMRegistryError::BrlCode() const { return "Reg"; }

AnsiString EMRegistryError::BrlMessage() const {
    return EMLanguageText("Registry read or write error", "Błąd zapisu lub odczytu rejestru");
}

AnsiString EMRegistryError::BrlDescription() const {
    AnsiString text;
    if (EMEnglish()) {
        text = "Registry operation error.\r\n";
        if (!FDetail.empty()) text += "More details:\r\n";
    } else {
        text = Ansi(
            "Błąd operacji na rejestrze systemu.\r\n"
            "Przyczyną może być brak uprawnień do modyfikacji części rejestru "
            "lub typ danych inny niż aplikacja zakłada podczas odczytu. "
            "Sprawdź czy zalogowany użytkownik systemu Windows posiada uprawnienia administratora.\r\n");
        if (!FDetail.empty()) text += Ansi("Więcej szczegółów:\r\n");
    }
    // The detail is appended as it came, without a closing CR LF; when it is empty, the text ends
    // with the CR LF of the general part.
    return text + FDetail;
}

std::unique_ptr<EMException> EMRegistryError::Clone() const { return std::make_unique<EMRegistryError>(FDetail); }
