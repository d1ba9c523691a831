#pragma once
// The value tools' member of the family. It has its code and texts; the
// detail text travels with the error but no text shows it.

#include "library/foundation/EMCatalogueError.h"

class EMToolsError : public EMCatalogueErrorOf<EMToolsError> {
    BRL_CLASS(EMToolsError, EMException)
    EMToolsError(int number, const AnsiString& detail, const Exception* cause = nullptr);

    std::unique_ptr<EMException> Clone() const override;
};
