#pragma once
// The print engine's error: band items, print documents and pages, band
// project files and the printer's output routes raise it. The code is
// "PRN/" and the number (901 … 982 in use); the message is the same for
// every number ("Błąd generatora wydruku"); the description is the
// catalogue's text of the number with the info text (a name, an index or a
// path) put in.

#include "library/foundation/EMException.h"

class EMPrintError : public EMException {
    BRL_CLASS(EMPrintError, EMException)
    EMPrintError(int number, const AnsiString& info, const Exception* cause = nullptr);

    int BrlIcon() const override;
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    int GetNumber() const { return FNumber; }
    const AnsiString& GetInfo() const { return FInfo; }

private:
    int FNumber;
    AnsiString FInfo;
};
