#pragma once
// The Posnet transport's exception: frame and transport errors, codes 0 to
// 17. Codes 1 to 15 are the printer's own, sent in an "ERR" reply; the
// driver raises 16 (no reply in time) and 17 (a reply it cannot use). The
// message is the code's text, translated through the host when it can be.

#include "platform/Exception.h"
#include "platform/Text.h"

class TMLgExtTools;

// The codes the driver itself raises.
constexpr int POSNET_LOW_NO_REPLY = 16;
constexpr int POSNET_LOW_BAD_REPLY = 17;

class ELowLevelError : public Exception {
    BRL_CLASS(ELowLevelError, Exception)
    ELowLevelError(int code, TMLgExtTools* lgTools);
    // The decimal text of a code from an "ERR" reply: 0 to 15 are kept,
    // anything else (an unreadable text too) becomes 17.
    ELowLevelError(const AnsiString& codeText, TMLgExtTools* lgTools);

    int Code() const { return FCode; }
    // The code's text; codes outside 0 to 17 share one text.
    static AnsiString getLowError(int code, TMLgExtTools* lgTools);

private:
    int FCode;
};
