#pragma once
// One parsed Posnet reply: STX, the reply name, TAB-separated fields, the
// check-code field ("#" and four digits) and ETX. The reply's check code is
// neither kept nor compared. Parsing is where a reply becomes an error:
// - a frame that is too short, not framed by STX and ETX, or has fewer than
//   two fields: ELowLevelError 17;
// - an "ERR" reply: ELowLevelError with the code of its first "?" field
//   (17 without one);
// - a last parameter that begins with "?": the printer refused the command,
//   EHighLevelError with the four characters after the "?" as its number
//   (ELowLevelError 17 when fewer follow).
// A reply that fails leaves nothing behind.

#include <vector>

#include "drivers/posnet/TParamIn.h"
#include "platform/Text.h"

class TMLgExtTools;

class TPacketIn {
public:
    // `lgTools` is borrowed and may be null; it translates the error texts.
    TPacketIn(const AnsiString& reply, TMLgExtTools* lgTools);

    // The raw reply, STX and ETX included.
    const AnsiString& getText() const { return FText; }
    const AnsiString& getName() const { return FName; }
    const std::vector<TParamIn>& getParams() const { return FParams; }
    // The first field that begins with `name`; ELowLevelError 17 without one.
    const TParamIn& getParam(const AnsiString& name) const;
    bool hasParam(const AnsiString& name) const;

    AnsiString getString(const AnsiString& name) const { return getParam(name).getString(name); }
    long double getDouble(const AnsiString& name) const { return getParam(name).getDouble(name); }
    int getInt(const AnsiString& name) const { return getParam(name).getInt(name); }
    bool getBool(const AnsiString& name) const { return getParam(name).getBool(name); }

private:
    TMLgExtTools* FLgTools;
    AnsiString FText;
    AnsiString FName;
    std::vector<TParamIn> FParams;
};
