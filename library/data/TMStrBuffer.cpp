/*
 * Every addition funnels into AddBuff, which fills FChunk and spills it through Flush, so the
 * content is FText followed by the chunk's first FFill characters.
 */
#include "library/data/TMStrBuffer.h"

#include <cstring>

void TMStrBuffer::Clear() {
    FText.clear();
    FCount = 0;
    FFill = 0;
    FChunk[0] = '\0';
}

void TMStrBuffer::Flush() {
    FText.append(FChunk, static_cast<size_t>(FFill));
    // FCount stays, since the characters only move.
    FFill = 0;
    FChunk[0] = '\0';
}

void TMStrBuffer::AddChar(char C) { AddBuff(&C, 1); }

void TMStrBuffer::AddStr(const AnsiString& S) { AddBuff(S.data(), static_cast<int>(S.size())); }

void TMStrBuffer::AddBuff(const char* Chars, int Count) {
    if (!Chars) return;
    if (Count < 0) Count = static_cast<int>(std::strlen(Chars));
    while (Count > 0) {
        // Adding 70 characters to an empty buffer copies 64, flushes, then leaves 6 here.
        if (FFill == ChunkSize) Flush();
        const int room = ChunkSize - FFill;
        const int take = Count < room ? Count : room;
        std::memcpy(FChunk + FFill, Chars, static_cast<size_t>(take));
        FFill += take;
        // At FFill 64 this writes the array's extra byte.
        FChunk[FFill] = '\0';
        FCount += take;
        Chars += take;
        Count -= take;
    }
}

AnsiString TMStrBuffer::Data() {
    if (FText.empty()) return AnsiString(FChunk, static_cast<size_t>(FFill));
    Flush();
    return FText;
}
