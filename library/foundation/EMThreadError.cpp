#include "library/foundation/EMThreadError.h"

#include "library/foundation/EMCatalogue.h"
#include "library/foundation/EMWin32LastError.h"

namespace {

constexpr EMCatalogueEntry Catalogue[] = {
    {501, 501, "An error occured while processing", "W trakcie wykonywania operacji wystąpił błąd"},
    {502, 502, "CreateThread function call failure", "Błąd wywołania funkcji CreateThread"},
};

}  // namespace

EMThreadError::EMThreadError(int number, const Exception* cause) : EMException(cause), FNumber(number) {
    AfterConstruction();
}

void EMThreadError::Generate(int number, const AnsiString& functionName) {
    EMRaiseWithLastError(functionName, [&](const Exception* cause) { return EMThreadError(number, cause); });
}

int EMThreadError::BrlIcon() const { return IconWarning; }

AnsiString EMThreadError::BrlCode() const { return EMCatalogueCode("THR/", FNumber); }

AnsiString EMThreadError::BrlMessage() const {
    return EMLanguageText("Operation aborted", "Wykonywanie operacji zostało przerwane");
}

AnsiString EMThreadError::BrlDescription() const { return EMCatalogueText(Catalogue, FNumber); }

std::unique_ptr<EMException> EMThreadError::Clone() const { return std::make_unique<EMThreadError>(FNumber); }

void EMThreadError::Assign(const EMException& source) {
    if (const auto* same = AssignSource<EMThreadError>(source)) {
        FNumber = same->FNumber;
    }
    EMException::Assign(source);
}
