#pragma once
// The data layer's errors: fields, datasets, the query, parameters, the database link, the bulk update and the backup file. The detail names the object that failed.

#include "library/foundation/EMException.h"

class EMDataError : public EMException {
    BRL_CLASS(EMDataError, EMException)
    EMDataError(int number, const AnsiString& detail, const Exception* cause = nullptr);

    int BrlIcon() const override;
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    int GetNumber() const { return FNumber; }
    const AnsiString& GetDetail() const { return FDetail; }

private:
    int FNumber;
    AnsiString FDetail;
};
