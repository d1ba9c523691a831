#pragma once
// Failures of the serial port.

#include "library/foundation/EMCatalogueError.h"

class EMPortError : public EMCatalogueErrorOf<EMPortError> {
    BRL_CLASS(EMPortError, EMException)
    EMPortError(int number, const AnsiString& portName, const Exception* cause = nullptr);

    // Raises the error; with a function name, the calling thread's system
    // error of that call becomes its cause.
    [[noreturn]] static void Generate(int number, const AnsiString& portName, const AnsiString& functionName);

    // A "Port: " line when the port name is known, then the text of the number.
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;

    const AnsiString& GetPortName() const { return GetDetail(); }
};
