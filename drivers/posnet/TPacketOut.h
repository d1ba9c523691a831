#pragma once
// One Posnet command frame: STX, the command name, TAB, then per parameter
// its name, its value and TAB, then "#", the CRC-16 of every byte after the
// STX up to that last TAB as four upper-case hexadecimal digits, and ETX.
// There is no length field and no escaping; a frame is at most
// POSNET_FRAME_CAPACITY bytes.

#include <initializer_list>
#include <vector>

#include "drivers/posnet/TParamOut.h"
#include "platform/Text.h"

constexpr int POSNET_FRAME_CAPACITY = 2000;

class TPacketOut {
public:
    TPacketOut(const char* command, std::initializer_list<TParamOut> params = {});

    const AnsiString& getCommand() const { return FCommand; }
    const std::vector<TParamOut>& getParams() const { return FParams; }
    // Appends a parameter after those given at construction.
    void add(TParamOut param) { FParams.push_back(std::move(param)); }

    // Writes the frame into `buffer` and returns its length. A frame longer
    // than `capacity` raises Exception (text 1) and writes nothing.
    int toBytes(char* buffer, int capacity) const;
    // The frame as one text, for the communication log.
    AnsiString toText() const;

    static AnsiString GetText(int number);

private:
    AnsiString FCommand;
    std::vector<TParamOut> FParams;
};
