#pragma once
// Failures of the worker thread: its work raised, or it could not start.

#include "library/foundation/EMCatalogueError.h"

class EMThreadError : public EMCatalogueErrorOf<EMThreadError> {
    BRL_CLASS(EMThreadError, EMException)
    explicit EMThreadError(int number, const Exception* cause = nullptr);

    // Raises the error; with a function name, the calling thread's system
    // error of that call becomes its cause.
    [[noreturn]] static void Generate(int number, const AnsiString& functionName);

    std::unique_ptr<EMException> Clone() const override;
};
