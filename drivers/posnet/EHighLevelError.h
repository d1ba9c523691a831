#pragma once
// The exception for an error the printer reports in its reply ("?" and a
// four-digit number in the reply's last field). Its message is the text of
// that number from the printer's error table, translated through the host
// when it can be; a number the table does not hold gets a formatted text
// that names it, and a number text that cannot be read is error -1.
// Building it never fails on account of its input.

#include "platform/Exception.h"
#include "platform/Text.h"

class TMLgExtTools;

class EHighLevelError : public Exception {
    BRL_CLASS(EHighLevelError, Exception)
    // `lgTools` is borrowed (the library object owns it) and may be null.
    EHighLevelError(const AnsiString& errorNumber, TMLgExtTools* lgTools);

    int Numer() const { return FNumer; }
    // The text for the held number.
    AnsiString getError() const;

private:
    TMLgExtTools* FLgTools;
    int FNumer;
};
