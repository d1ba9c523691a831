#pragma once
// Text typed into a masked editor that does not fit its format.

#include "library/foundation/EMException.h"

class EMMaskEditError : public EMException {
    BRL_CLASS(EMMaskEditError, EMException)
    EMMaskEditError();

    int BrlIcon() const override;
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
};
