#pragma once
// Failures of the folder-browse dialog before it can open.

#include "library/foundation/EMException.h"

class EMFolderDlgError : public EMException {
    BRL_CLASS(EMFolderDlgError, EMException)
    explicit EMFolderDlgError(int number, const Exception* cause = nullptr);

    int BrlIcon() const override;
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    int GetNumber() const { return FNumber; }

private:
    int FNumber;
};
