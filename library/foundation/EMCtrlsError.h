#pragma once
// Errors of the components with named, indexed items (sections, configuration parameters, buttons, tool icons, pictures) and of the calendar's date limits. The detail names the item.

#include "library/foundation/EMCatalogueError.h"

class EMCtrlsError : public EMCatalogueErrorOf<EMCtrlsError> {
    BRL_CLASS(EMCtrlsError, EMException)
    EMCtrlsError(int number, const AnsiString& detail, const Exception* cause = nullptr);

    std::unique_ptr<EMException> Clone() const override;
};
