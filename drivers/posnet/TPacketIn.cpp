/*
 * Splits a raw reply into a name and fields and turns error replies into exceptions, all within
 * the constructor, so a packet that exists holds a reply that passed these checks; the look-ups
 * then search its fields by the start of their text.
 */
#include "drivers/posnet/TPacketIn.h"

#include "drivers/posnet/EHighLevelError.h"
#include "drivers/posnet/ELowLevelError.h"
#include "library/foundation/TxTools.h"
#include "platform/TStrings.h"

namespace {

constexpr std::size_t MinimumReply = 7;
// "?" and the four digits of the printer's error number.
constexpr std::size_t PrinterErrorField = 5;

}  // namespace

TPacketIn::TPacketIn(const AnsiString& reply, TMLgExtTools* lgTools) : FLgTools(lgTools), FText(reply) {
    if (reply.size() < MinimumReply || reply.front() != '\x02' || reply.back() != '\x03')
        throw ELowLevelError(POSNET_LOW_BAD_REPLY, lgTools);
    TStringList fields;
    TxTools(reply.substr(1, reply.size() - 2)).ParseLineFields(&fields, '\t');
    const int count = fields.GetCount();
    if (count < 2) throw ELowLevelError(POSNET_LOW_BAD_REPLY, lgTools);
    FName = fields.Get(0);
    // The last field, the check code, is left out: sdev, ds0, qeT, #1A2B keeps ds0 and qeT.
    for (int i = 1; i + 1 < count; ++i) FParams.emplace_back(fields.Get(i));

    if (FName == "ERR") {
        for (const TParamIn& param : FParams) {
            if (!param.getText().empty() && param.getText()[0] == '?')
                throw ELowLevelError(param.getText().substr(1), lgTools);
        }
        throw ELowLevelError(POSNET_LOW_BAD_REPLY, lgTools);
    }
    if (FParams.empty()) return;
    const AnsiString& last = FParams.back().getText();
    if (last.empty() || last[0] != '?') return;
    if (last.size() < PrinterErrorField) throw ELowLevelError(POSNET_LOW_BAD_REPLY, lgTools);
    // Both "?1234" and "?12345" raise number 1234.
    throw EHighLevelError(last.substr(1, 4), lgTools);
}

const TParamIn& TPacketIn::getParam(const AnsiString& name) const {
    for (const TParamIn& param : FParams) {
        // No mark separates name and value, so a name that begins another field's name can match
        // that field: asking for "to" finds "tot5" when it stands before "to1".
        if (param.getText().compare(0, name.size(), name) == 0) return param;
    }
    throw ELowLevelError(POSNET_LOW_BAD_REPLY, FLgTools);
}

bool TPacketIn::hasParam(const AnsiString& name) const {
    for (const TParamIn& param : FParams) {
        if (param.getText().compare(0, name.size(), name) == 0) return true;
    }
    return false;
}
