/*
 * Answers an error's icon, code, message and description from a section shared by its class; the
 * section is pointed to, not copied, so it must outlive the error.
 */
#include "library/foundation/EMCatalogueError.h"

EMCatalogueError::EMCatalogueError(const EMCatalogueSection& section, int number, const AnsiString& detail,
                                   const Exception* cause)
    : EMException(cause), FSection(&section), FNumber(number), FDetail(detail) {}

int EMCatalogueError::BrlIcon() const { return FSection->Icon; }

AnsiString EMCatalogueError::BrlCode() const { return EMCatalogueCode(FSection->CodePrefix, FNumber); }

AnsiString EMCatalogueError::BrlMessage() const {
    return EMLanguageText(FSection->EnglishMessage, FSection->PolishMessage);
}

AnsiString EMCatalogueError::BrlDescription() const { return EMCatalogueText(FSection->Entries, FNumber, FDetail); }

// FSection stays as the target's constructor set it; the cause chain and the message are left to
// EMException::Assign.
void EMCatalogueError::AssignNumberAndDetail(const EMCatalogueError& source) {
    FNumber = source.FNumber;
    FDetail = source.FDetail;
}
