#pragma once
// The value tools' member of the family. It has its code and texts; the
// detail text travels with the error but no text shows it.

#include "library/foundation/EMException.h"

class EMToolsError : public EMException {
    BRL_CLASS(EMToolsError, EMException)
    EMToolsError(int number, const AnsiString& detail, const Exception* cause = nullptr);

    int BrlIcon() const override;
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    int GetNumber() const { return FNumber; }
    const AnsiString& GetDetail() const { return FDetail; }

private:
    int FNumber;
    AnsiString FDetail;
};
