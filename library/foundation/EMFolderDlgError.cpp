/*
 * Builds the folder dialog's errors, which hold nothing beyond number, message and cause, so Clone
 * needs only the number and Assign supplies the rest.
 */
#include "library/foundation/EMFolderDlgError.h"

#include "library/foundation/EMCatalogue.h"

namespace {

constexpr EMCatalogueEntry Catalogue[] = {
    {601, 601, "Shell library initialization error", "Błąd inicjalizacji biblioteki shell"},
    {602, 602, "Shell memory interface initialization error", "Błąd inicjalizacji interfejsu pamięci shell"},
};

const EMCatalogueSection Section{"FDLG/", "Folder dialog error", "Błąd okna wyboru foldera", EMException::IconError,
                                 Catalogue};

}  // namespace

EMFolderDlgError::EMFolderDlgError(int number, const Exception* cause)
    : EMCatalogueErrorOf(Section, number, AnsiString(), cause) {
    // Repeated here because a call from a base constructor would not reach this class's overrides.
    AfterConstruction();
}

std::unique_ptr<EMException> EMFolderDlgError::Clone() const { return std::make_unique<EMFolderDlgError>(GetNumber()); }
