/*
 * Renders a parameter's value as text once, at construction, with one constructor per kind of
 * value, so that TPacketOut only has to join name and value.
 */
#include "drivers/posnet/TParamOut.h"

#include "drivers/framework/KLVFormat.h"

namespace {

AnsiString WithoutFrameMarks(AnsiString text) {
    for (char& c : text) {
        // Frames have no escaping, so a mark inside a text could end a field or the frame early.
        // Each becomes one space and the length is kept: "A#1" turns into "A 1".
        if (c == '\x02' || c == '\x03' || c == '\t' || c == '#') c = ' ';
    }
    return text;
}

}  // namespace

TParamOut::TParamOut(const char* name, int value) : FName(name), FValue(std::to_string(value)) {}

TParamOut::TParamOut(const char* name, const AnsiString& value) : FName(name), FValue(WithoutFrameMarks(value)) {}

TParamOut::TParamOut(const char* name, bool value) : FName(name), FValue(value ? "1" : "0") {}

TParamOut::TParamOut(const char* name, TDateTime value, bool dateOnly) : FName(name) {
    int year, month, day, hour, minute, second, millisecond;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, millisecond);
    // The milliseconds are dropped, not rounded: 14:07:09.900 is sent as 14:07:09.
    FValue = dateOnly ? KLVFormatTranslation(nullptr, "%04d-%02d-%02d", year, month, day)
                      : KLVFormatTranslation(nullptr, "%04d-%02d-%02d,%02d:%02d:%02d", year, month, day, hour, minute,
                                             second);
}

TParamOut::TParamOut(const char* name, long double value, int places)
    : FName(name), FValue(KLVFormatTranslation(nullptr, "%.*Lf", places, value)) {}
