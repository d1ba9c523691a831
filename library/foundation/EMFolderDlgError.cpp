#include "library/foundation/EMFolderDlgError.h"

#include "library/foundation/EMCatalogue.h"

namespace {

constexpr EMCatalogueEntry Catalogue[] = {
    {601, 601, "Shell library initialization error", "Błąd inicjalizacji biblioteki shell"},
    {602, 602, "Shell memory interface initialization error", "Błąd inicjalizacji interfejsu pamięci shell"},
};

}  // namespace

EMFolderDlgError::EMFolderDlgError(int number, const Exception* cause) : EMException(cause), FNumber(number) {
    AfterConstruction();
}

int EMFolderDlgError::BrlIcon() const { return IconError; }

AnsiString EMFolderDlgError::BrlCode() const { return EMCatalogueCode("FDLG/", FNumber); }

AnsiString EMFolderDlgError::BrlMessage() const {
    return EMLanguageText("Folder dialog error", "Błąd okna wyboru foldera");
}

AnsiString EMFolderDlgError::BrlDescription() const { return EMCatalogueText(Catalogue, FNumber); }

std::unique_ptr<EMException> EMFolderDlgError::Clone() const { return std::make_unique<EMFolderDlgError>(FNumber); }

void EMFolderDlgError::Assign(const EMException& source) {
    if (const auto* same = AssignSource<EMFolderDlgError>(source)) {
        FNumber = same->FNumber;
    }
    EMException::Assign(source);
}
