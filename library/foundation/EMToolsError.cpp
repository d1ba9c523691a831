/*
 * Builds the value tools' errors on a section whose catalogue is empty, so no number has a text
 * here; Clone passes both number and detail on.
 */
#include "library/foundation/EMToolsError.h"

#include "library/foundation/EMCatalogue.h"

namespace {

const EMCatalogueSection Section{
    "TOOLS/", "Basic tools error", "Błąd narzędzi podstawowych", EMException::IconWarning, {}};

}  // namespace

EMToolsError::EMToolsError(int number, const AnsiString& detail, const Exception* cause)
    : EMCatalogueErrorOf(Section, number, detail, cause) {
    AfterConstruction();
}

std::unique_ptr<EMException> EMToolsError::Clone() const {
    return std::make_unique<EMToolsError>(GetNumber(), GetDetail());
}
