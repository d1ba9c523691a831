/*
 * Saves string lists to files and loads them back, one line per entry. Writing gathers entries in
 * a buffer and ends each with CR LF; reading passes fixed-size blocks to TLineSplitter, which
 * keeps its state between blocks.
 */
#include "library/foundation/TMFile.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int MinBufferSize = 64;
constexpr int MaxBufferSize = 65536;
const AnsiString CrLf = "\r\n";

int ClampedBufferSize(int size) { return std::clamp(size, MinBufferSize, MaxBufferSize); }

// Splits blocks into lines, carrying the unfinished line and a CR that ended
// the previous block over to the next one.
class TLineSplitter {
public:
    explicit TLineSplitter(TStrings* list) : FList(list) {}

    void Feed(const char* bytes, int count) {
        for (int i = 0; i < count; ++i) {
            const char c = bytes[i];
            const bool lineEnd = c == '\r' || c == '\n' || c == '\0';
            if (!lineEnd) {
                FPending += c;
                FAfterCr = false;
                continue;
            }
            // The LF of a CR LF adds no second line, even when the CR closed the previous block.
            // "a\r\n\nb" gives "a", an empty line and "b".
            const bool secondHalfOfCrLf = c == '\n' && FAfterCr;
            FAfterCr = c == '\r';
            if (secondHalfOfCrLf) continue;
            FList->Add(FPending);
            FPending.clear();
        }
    }

    void Finish() {
        // Adds a last line that has no line end; a file ending in CR LF gets no extra empty entry.
        if (!FPending.empty()) FList->Add(FPending);
        FPending.clear();
    }

private:
    TStrings* FList;
    AnsiString FPending;
    bool FAfterCr = false;
};

}  // namespace

TMFile::TMFile(TComponent* AOwner) : TMCustomFile(AOwner) {}

void TMFile::WriteStringsToFile(const AnsiString& Path, TStrings* List, int BufferSize) {
    const bool buffered = BufferSize > 0;
    // A BufferSize of 10 becomes 64; 0 or less writes each entry directly.
    const size_t capacity = buffered ? static_cast<size_t>(ClampedBufferSize(BufferSize)) : 0;
    AnsiString buffer;
    buffer.reserve(capacity);

    TMFile file(nullptr);
    file.SetPath(Path);
    file.SetReadOnly(false);
    file.SetRandomAccess(false);
    file.Open();
    // Opening for writing keeps old content, so moving to the start and setting the end there
    // empties the file.
    file.SetPointer(0);
    file.SetEof();
    for (int i = 0; i < List->Count(); ++i) {
        const AnsiString entry = List->Strings(i);
        if (!buffered) {
            file.WriteLine(entry, CrLf);
            continue;
        }
        const size_t needed = entry.size() + CrLf.size();
        // Flushing before the oversize check keeps the order, since an entry larger than the whole
        // buffer always lands here first. With capacity 64, 62 characters plus CR LF still fit; 63
        // are written directly.
        if (buffer.size() + needed > capacity) {
            file.Write(buffer.data(), static_cast<int>(buffer.size()));
            buffer.clear();
        }
        if (needed > capacity) {
            file.WriteLine(entry, CrLf);
            continue;
        }
        buffer += entry;
        buffer += CrLf;
    }
    // Writes what the loop left in the buffer.
    file.Write(buffer.data(), static_cast<int>(buffer.size()));
    file.Close();
}

void TMFile::ReadStringsFromFile(const AnsiString& Path, TStrings* List, int BufferSize) {
    List->Clear();
    const int size = ClampedBufferSize(BufferSize);
    std::vector<char> buffer(static_cast<size_t>(size));

    TMFile file(nullptr);
    file.SetPath(Path);
    file.SetReadOnly(true);
    file.SetRandomAccess(false);
    file.Open();
    TLineSplitter splitter(List);
    for (;;) {
        const int count = file.Read(buffer.data(), size);
        splitter.Feed(buffer.data(), count);
        if (count < size) break;
    }
    splitter.Finish();
}
