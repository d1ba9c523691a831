#pragma once
// A foreign exception taken into the family: it keeps the foreign class's
// name as its code and the foreign message as its description.

#include "library/foundation/EMException.h"

class EMClassicException : public EMException {
    BRL_CLASS(EMClassicException, EMException)
    // Without an exception the class name and message stay empty (and the
    // visible message has no code). An EMClassicException given here is
    // copied whole, chain included.
    explicit EMClassicException(const Exception* foreign = nullptr);

    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    const AnsiString& GetForeignClassName() const { return FClassName; }
    const AnsiString& GetForeignMessage() const { return FMessage; }

private:
    AnsiString FClassName;
    AnsiString FMessage;
};
