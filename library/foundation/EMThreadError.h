#pragma once
// Failures of the worker thread: its work raised, or it could not start.

#include "library/foundation/EMException.h"

class EMThreadError : public EMException {
    BRL_CLASS(EMThreadError, EMException)
    explicit EMThreadError(int number, const Exception* cause = nullptr);

    // Raises the error; with a function name, the calling thread's system
    // error of that call becomes its cause.
    [[noreturn]] static void Generate(int number, const AnsiString& functionName);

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
