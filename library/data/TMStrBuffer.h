#pragma once
// A growable 8-bit text assembled character by character. Characters gather in
// a small chunk that is appended to the text only when it is full and more
// characters arrive, so short texts are never copied twice.

#include "platform/Text.h"

class TMStrBuffer {
public:
    static constexpr int ChunkSize = 64;

    TMStrBuffer() = default;

    void Clear();
    void AddChar(char C);
    void AddStr(const AnsiString& S);
    // A negative count takes the characters up to the first zero character.
    void AddBuff(const char* Chars, int Count);
    // The whole content. While nothing has been flushed the chunk's characters
    // are returned and stay in the chunk; otherwise the chunk is flushed first.
    AnsiString Data();

    // Characters added since the last Clear.
    int GetCount() const { return FCount; }
    // What has been flushed out of the chunk so far, and the chunk's fill.
    const AnsiString& GetText() const { return FText; }
    int GetChunkFill() const { return FFill; }

private:
    void Flush();

    AnsiString FText;
    int FCount = 0;
    char FChunk[ChunkSize + 1] = {};
    int FFill = 0;
};
