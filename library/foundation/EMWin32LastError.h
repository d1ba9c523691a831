#pragma once
// A failed system call. The code is the calling thread's system error number
// (errno) at the moment of the failure; the function name is the failed call.
// The code keeps its historic form "L/" and the number.

#include "library/foundation/EMException.h"

class EMWin32LastError : public EMException {
    BRL_CLASS(EMWin32LastError, EMException)
    EMWin32LastError(int code, const AnsiString& functionName);

    // Raises an EMWin32LastError with errno of the calling thread. Call it on
    // the failing thread right after the failed call, before anything else
    // can change errno.
    [[noreturn]] static void Generate(const AnsiString& functionName);

    int BrlIcon() const override;
    AnsiString BrlCode() const override;
    AnsiString BrlMessage() const override;
    // "Error: 0x" and 8 hex digits, "API Function: " and the name when there
    // is one, "Message: " and the system's text; the same in both languages.
    AnsiString BrlDescription() const override;
    std::unique_ptr<EMException> Clone() const override;
    void Assign(const EMException& source) override;

    int GetErrorCode() const { return FCode; }
    const AnsiString& GetFunctionName() const { return FFunctionName; }
    // The system's own text for the code ("No such file or directory").
    AnsiString GetSystemMessage() const;

private:
    int FCode;
    AnsiString FFunctionName;
};

// The raising scheme of the errors that carry a failed system call as their
// cause: `make(cause)` builds the error, which is thrown by value. With no
// function name it is built without cause at once; otherwise the system error
// is raised, caught as a platform exception and passed as the cause. Anything
// that is not a platform exception passes through unchanged.
template <class Make>
[[noreturn]] void EMRaiseWithLastError(const AnsiString& functionName, Make make) {
    if (functionName.empty()) throw make(static_cast<const Exception*>(nullptr));
    try {
        EMWin32LastError::Generate(functionName);
    } catch (const Exception& cause) {
        throw make(&cause);
    }
}
