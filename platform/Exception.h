#pragma once
// The platform's exception classes. Exceptions are thrown by value and caught
// by reference; the message is UTF-16. `what()` gives it as UTF-8 so that
// anything that only knows std::exception can still print it.

#include <exception>
#include <string>

#include "platform/TObject.h"
#include "platform/Text.h"

class Exception : public TObject, public std::exception {
    BRL_CLASS(Exception, TObject)
    Exception() = default;
    explicit Exception(UnicodeString message) : FMessage(std::move(message)) {}
    // 8-bit system text (Windows-1250).
    explicit Exception(const AnsiString& message) : FMessage(AnsiToUnicode(message)) {}
    // A bare literal is ambiguous (UTF-8 source or Windows-1250?): say which,
    // with u"…" or Ansi("…").
    Exception(const char*) = delete;

    const UnicodeString& GetMessage() const { return FMessage; }
    void SetMessage(UnicodeString message);
    AnsiString GetAnsiMessage() const { return UnicodeToAnsi(FMessage); }

    const char* what() const noexcept override;

private:
    UnicodeString FMessage;
    mutable std::string FWhat;
};

// The platform classes the library meets or converts. Each takes the same
// constructors as Exception.
#define BRL_PLATFORM_EXCEPTION(Self, ParentClass) \
    class Self : public ParentClass {             \
        BRL_CLASS(Self, ParentClass)              \
        using ParentClass::ParentClass;           \
        Self() = default;                         \
    };

BRL_PLATFORM_EXCEPTION(EAbort, Exception)
BRL_PLATFORM_EXCEPTION(EConvertError, Exception)
BRL_PLATFORM_EXCEPTION(EDBEditError, Exception)
BRL_PLATFORM_EXCEPTION(ERegistryException, Exception)
BRL_PLATFORM_EXCEPTION(EInOutError, Exception)
BRL_PLATFORM_EXCEPTION(EOSError, Exception)
BRL_PLATFORM_EXCEPTION(EOutOfMemory, Exception)
BRL_PLATFORM_EXCEPTION(EListError, Exception)
BRL_PLATFORM_EXCEPTION(EStringListError, Exception)
BRL_PLATFORM_EXCEPTION(EInvalidOperation, Exception)
BRL_PLATFORM_EXCEPTION(EInvalidCast, Exception)
BRL_PLATFORM_EXCEPTION(EInvalidArgument, Exception)
BRL_PLATFORM_EXCEPTION(EFCreateError, EInOutError)
BRL_PLATFORM_EXCEPTION(EFOpenError, EInOutError)
BRL_PLATFORM_EXCEPTION(EVariantError, Exception)
BRL_PLATFORM_EXCEPTION(EPrinter, Exception)
