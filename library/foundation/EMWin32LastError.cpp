/*
 * Captures errno with the name of the failed call and renders both as a description. Only the
 * number is stored: the system's text is looked up whenever it is asked for.
 */
#include "library/foundation/EMWin32LastError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "library/foundation/EMCatalogue.h"

namespace {

// strerror_r comes in two shapes (GNU returns the text, POSIX fills the
// buffer and returns a status); these two overloads take either.
[[maybe_unused]] const char* StrErrorText(int status, const char* buffer) { return status == 0 ? buffer : ""; }
// The GNU shape may return a string of its own and leave the buffer untouched, so the returned
// pointer is the one to use.
[[maybe_unused]] const char* StrErrorText(const char* text, const char*) { return text ? text : ""; }

AnsiString SystemErrorMessage(int code) {
    char buffer[256] = "";
    return Utf8ToAnsi(StrErrorText(strerror_r(code, buffer, sizeof buffer), buffer));
}

}  // namespace

EMWin32LastError::EMWin32LastError(int code, const AnsiString& functionName)
    : FCode(code), FFunctionName(functionName) {
    AfterConstruction();
}

void EMWin32LastError::Generate(const AnsiString& functionName) {
    // Read first, before building the error can run code that changes errno.
    const int code = errno;
    throw EMWin32LastError(code, functionName);
}

int EMWin32LastError::BrlIcon() const { return IconWarning; }

AnsiString EMWin32LastError::BrlCode() const { return EMCatalogueCode("L/", FCode); }

AnsiString EMWin32LastError::BrlMessage() const {
    return EMLanguageText("Win32 API function call error", "Błąd wywołania funkcji API Win32");
}

AnsiString EMWin32LastError::BrlDescription() const {
    char hex[16];
    // Code 2 becomes 00000002; the cast gives %X the unsigned argument it requires.
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(FCode));
    AnsiString text = AnsiString("Error: 0x") + hex + "\r\n";
    if (!FFunctionName.empty()) text += "API Function: " + FFunctionName + "\r\n";
    return text + "Message: " + SystemErrorMessage(FCode);
}

AnsiString EMWin32LastError::GetSystemMessage() const { return SystemErrorMessage(FCode); }

std::unique_ptr<EMException> EMWin32LastError::Clone() const {
    return std::make_unique<EMWin32LastError>(FCode, FFunctionName);
}

void EMWin32LastError::Assign(const EMException& source) {
    // Both fields are taken before the base call, because source may be a link of the chain which
    // that call releases.
    if (const auto* same = AssignSource<EMWin32LastError>(source)) {
        FCode = same->FCode;
        FFunctionName = same->FFunctionName;
    }
    EMException::Assign(source);
}
