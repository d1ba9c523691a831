/*
 * Gives rejected masked input a fixed wording in either language and a warning icon; with no
 * fields of its own, the class needs only a fresh object from Clone and the inherited Assign.
 */
#include "library/foundation/EMMaskEditError.h"

#include "library/foundation/EMCatalogue.h"

EMMaskEditError::EMMaskEditError() { AfterConstruction(); }

int EMMaskEditError::BrlIcon() const { return IconWarning; }

AnsiString EMMaskEditError::BrlCode() const { return "Mask"; }

AnsiString EMMaskEditError::BrlMessage() const {
    return EMLanguageText("Text input error", "Błąd wprowadzania tekstu");
}

AnsiString EMMaskEditError::BrlDescription() const {
    return EMLanguageText("Text is incompatible with used format",
                          "Wprowadzony tekst jest niezgodny z wymaganym formatem");
}

std::unique_ptr<EMException> EMMaskEditError::Clone() const { return std::make_unique<EMMaskEditError>(); }
