/*
 * Keeps a UTF-8 copy of the message, made by the first what() and dropped by SetMessage.
 */
#include "platform/Exception.h"

void Exception::SetMessage(UnicodeString message) {
    FMessage = std::move(message);
    FWhat.clear();
}

const char* Exception::what() const noexcept {
    try {
        if (FWhat.empty()) FWhat = Utf16ToUtf8(FMessage);
        return FWhat.c_str();
    } catch (...) {
        return "Exception";
    }
}
