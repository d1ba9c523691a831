/*
 * Turns a frame into the bytes that travel over a socket, and back. Encode writes the fields in a
 * fixed order behind their total length; Decode expects the body without that length and reads it
 * through a cursor that checks what is left before it copies. The two field orders must stay the
 * same, so a change to one needs the same change in the other.
 */
#include "platform/DdeFrame_p.h"

#include <cstring>

namespace DdeWire {

namespace {

void PutNumber(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

void PutText(std::string& out, const AnsiString& text) {
    PutNumber(out, static_cast<uint32_t>(text.size()));
    out += text;
}

class TFrameReader {
public:
    explicit TFrameReader(std::string_view body) : FBody(body) {}

    bool Number(uint32_t& value) {
        if (FBody.size() - FPos < sizeof value) return false;
        std::memcpy(&value, FBody.data() + FPos, sizeof value);
        FPos += sizeof value;
        return true;
    }
    bool Byte(uint8_t& value) {
        if (FPos >= FBody.size()) return false;
        value = static_cast<uint8_t>(FBody[FPos++]);
        return true;
    }
    bool Text(AnsiString& text) {
        uint32_t size = 0;
        if (!Number(size) || FBody.size() - FPos < size) return false;
        text.assign(FBody.data() + FPos, size);
        FPos += size;
        return true;
    }
    bool AtEnd() const { return FPos == FBody.size(); }

private:
    std::string_view FBody;
    size_t FPos = 0;
};

}  // namespace

std::string Encode(const TFrame& frame) {
    // Keeps four bytes free for the length, which is known only at the end. With four empty texts
    // the result is 38 bytes and the length 34.
    std::string out(sizeof(uint32_t), '\0');
    out.push_back(static_cast<char>(frame.Kind));
    PutNumber(out, frame.Id);
    PutNumber(out, frame.Type);
    PutNumber(out, frame.Flags);
    PutNumber(out, frame.Value);
    out.push_back(frame.HasData ? 1 : 0);
    PutText(out, frame.Service);
    PutText(out, frame.Topic);
    PutText(out, frame.Item);
    PutText(out, frame.Data);
    const uint32_t size = static_cast<uint32_t>(out.size() - sizeof size);
    std::memcpy(out.data(), &size, sizeof size);
    return out;
}

bool Decode(std::string_view body, TFrame& frame) {
    TFrameReader reader(body);
    uint8_t kind = 0;
    uint8_t hasData = 0;
    bool ok = reader.Byte(kind) && reader.Number(frame.Id) && reader.Number(frame.Type) && reader.Number(frame.Flags) &&
              reader.Number(frame.Value) && reader.Byte(hasData) && reader.Text(frame.Service) &&
              reader.Text(frame.Topic) && reader.Text(frame.Item) && reader.Text(frame.Data) && reader.AtEnd();
    // On failure the frame may already be partly overwritten, so callers must not use it.
    if (!ok || kind < uint8_t(TFrameKind::Connect) || kind > uint8_t(TFrameKind::AdvAck)) return false;
    frame.Kind = static_cast<TFrameKind>(kind);
    frame.HasData = hasData != 0;
    return true;
}

}  // namespace DdeWire
