#include "library/foundation/EMToolsError.h"

#include "library/foundation/EMCatalogue.h"

EMToolsError::EMToolsError(int number, const AnsiString& detail, const Exception* cause)
    : EMException(cause), FNumber(number), FDetail(detail) {
    AfterConstruction();
}

int EMToolsError::BrlIcon() const { return IconWarning; }

AnsiString EMToolsError::BrlCode() const { return EMCatalogueCode("TOOLS/", FNumber); }

AnsiString EMToolsError::BrlMessage() const {
    return EMLanguageText("Basic tools error", "Błąd narzędzi podstawowych");
}

std::unique_ptr<EMException> EMToolsError::Clone() const {
    return std::make_unique<EMToolsError>(FNumber, FDetail);
}

void EMToolsError::Assign(const EMException& source) {
    if (const auto* same = AssignSource<EMToolsError>(source)) {
        FNumber = same->FNumber;
        FDetail = same->FDetail;
    }
    EMException::Assign(source);
}
