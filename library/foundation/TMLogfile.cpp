/*
 * Appends stamped text to a file through the inherited file class. Opening moves the position to
 * the end; Log then splits its text, builds one prefix and writes the lines in sequence. One lock
 * spans each of these steps, and it must be re-entrant because inherited code may call the
 * overridden methods again while it is held.
 */
#include "library/foundation/TMLogfile.h"

#include <mutex>
#include <string_view>
#include <vector>

#include "platform/SysUtils.h"
#include "platform/TThread.h"

namespace {

using TLock = std::lock_guard<TCriticalSection>;

std::vector<std::string_view> SplitLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // Steps over the LF of a CR LF pair, so the pair counts as one break.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

}  // namespace

TMLogfile::TMLogfile(TComponent* AOwner) : TMCustomFile(AOwner) {}

// Closes while FLock and this class's override still exist.
TMLogfile::~TMLogfile() { SetActive(false); }

bool TMLogfile::GetActive() {
    TLock lock(FLock);
    return TMCustomFile::GetActive();
}

void TMLogfile::SetActive(bool Value) {
    TLock lock(FLock);
    if (Value == TMCustomFile::GetActive()) return;
    TMCustomFile::SetActive(Value);
    if (Value) SetPointer(GetSize());
}

TdtTools::TdtFormat TMLogfile::GetDTFormat() {
    TLock lock(FLock);
    return FDTFormat;
}

void TMLogfile::SetDTFormat(TdtTools::TdtFormat Value) {
    TLock lock(FLock);
    FDTFormat = Value;
}

void TMLogfile::Log(const AnsiString& Text) {
    TLock lock(FLock);
    // Comes before the test for empty text, so a closed file raises even when there is nothing to
    // write.
    CheckActive(true);
    const std::vector<std::string_view> lines = SplitLines(Text);
    if (lines.empty()) return;
    const AnsiString prefix =
        AnsiString("[") + IntToHex(GetCurrentThreadId(), 8) + "] " + TdtTools(Now()).ToString(FDTFormat) + "> ";
    const AnsiString indent(prefix.size(), ' ');
    for (size_t i = 0; i < lines.size(); ++i) DoWriteLine((i == 0 ? prefix : indent) + AnsiString(lines[i]), "\r\n");
}
