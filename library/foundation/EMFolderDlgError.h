#pragma once
// Failures of the folder-browse dialog before it can open.

#include "library/foundation/EMCatalogueError.h"

class EMFolderDlgError : public EMCatalogueErrorOf<EMFolderDlgError> {
    BRL_CLASS(EMFolderDlgError, EMException)
    explicit EMFolderDlgError(int number, const Exception* cause = nullptr);

    std::unique_ptr<EMException> Clone() const override;
};
