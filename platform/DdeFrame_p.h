#pragma once
// Private to the DDE transport (and its tests and fuzz targets): the frames
// that travel over a conversation's socket. Every message is a 32-bit length
// (host order: both ends are on this machine) followed by that many bytes:
// kind, four numbers, the data flag and four length-prefixed texts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace DdeWire {

// The largest frame either side sends or takes; a peer announcing a larger
// one is cut off.
constexpr size_t MaxFrameSize = 16u << 20;

enum class TFrameKind : uint8_t {
    Connect = 1,   // client: Service, Topic
    ConnectReply,  // server: Value non-zero when accepted
    Transaction,   // client: Id, Type, Flags, Item, data
    Reply,         // server: Id, Value (the error, 0 for success), data
    AdvData,       // server: Flags, Topic, Item, data
    AdvAck,        // client: Item, Value (the DDE_F… flags)
};

struct TFrame {
    TFrameKind Kind = TFrameKind::Connect;
    uint32_t Id = 0;
    uint32_t Type = 0;
    uint32_t Flags = 0;
    uint32_t Value = 0;
    bool HasData = false;
    AnsiString Service;
    AnsiString Topic;
    AnsiString Item;
    AnsiString Data;
};

// The frame with its length in front.
std::string Encode(const TFrame& frame);
// Reads a frame's body (without the length); false unless it is exactly one
// well-formed frame.
bool Decode(std::string_view body, TFrame& frame);

}  // namespace DdeWire
