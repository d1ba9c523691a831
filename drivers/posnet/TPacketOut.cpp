/*
 * Builds the frame in one place, toBytes; toText runs the same code, so the log shows the bytes
 * that are written to the line.
 */
#include "drivers/posnet/TPacketOut.h"

#include <cstdio>
#include <cstring>

#include "drivers/posnet/TCrc16.h"
#include "platform/Exception.h"

TPacketOut::TPacketOut(const char* command, std::initializer_list<TParamOut> params)
    : FCommand(command), FParams(params) {}

int TPacketOut::toBytes(char* buffer, int capacity) const {
    AnsiString body = FCommand + '\t';
    for (const TParamOut& param : FParams) body += param.getName() + param.getValue() + '\t';
    // Room for "#", four digits and the ending zero; the CRC is at most 0xFFFF, so it never needs
    // a fifth digit.
    char check[6];
    std::snprintf(check, sizeof check, "#%04X", static_cast<unsigned>(CountCrc16(body)));
    const AnsiString frame = '\x02' + body + check + '\x03';
    // A frame of exactly capacity bytes still fits. No ending zero is written, so callers must use
    // the returned length.
    if (static_cast<int>(frame.size()) > capacity) throw Exception(GetText(1));
    std::memcpy(buffer, frame.data(), frame.size());
    return static_cast<int>(frame.size());
}

AnsiString TPacketOut::toText() const {
    char buffer[POSNET_FRAME_CAPACITY];
    const int length = toBytes(buffer, sizeof buffer);
    return AnsiString(buffer, static_cast<std::size_t>(length));
}

AnsiString TPacketOut::GetText(int number) {
    if (number == 1) return Ansi("Błąd programisty: TPacketOut::toBytes(...) - zbyt mały rozmiar _oBytes");
    return "?";
}
