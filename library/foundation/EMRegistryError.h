#pragma once
// A failed read or write of the registry store.

#include "library/foundation/EMException.h"

class EMRegistryError : public EMException {
    BRL_CLASS(EMRegistryError, EMException)
    explicit EMRegistryError(const AnsiString& detail);

    int BrlIcon() const override;
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    AnsiString BrlDescription() const override;
    // The detail travels through Clone; Assign is the base one.
    std::unique_ptr<EMException> Clone() const override;

    const AnsiString& GetDetail() const { return FDetail; }

private:
    AnsiString FDetail;
};
