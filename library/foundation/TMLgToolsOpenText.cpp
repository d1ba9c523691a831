// The open-text language file: a first line naming the form, the header
// texts, then per record an empty line, the record header and the texts in
// "@" (original) and ">" (served) lines cut after every \ENDL.
#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>

#include "library/foundation/TMFile.h"
#include "library/foundation/TMLgTools.h"
#include "library/foundation/TxTools.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"

namespace {

const AnsiString CrLf = "\r\n";
const AnsiString LineEnds = "\r\n";
const AnsiString FormName = "MLGXFileFormatOpenText";

// Whether the text starts with the keyword, letter case aside as the
// upper-case forms compare; in place, since every line and every escape of
// a file is tried against keywords.
bool StartsText(std::string_view text, std::string_view keyword) {
    if (text.size() < keyword.size()) return false;
    for (size_t i = 0; i < keyword.size(); ++i)
        if (AnsiUpperChar(text[i]) != AnsiUpperChar(keyword[i])) return false;
    return true;
}

// The text from its first byte above the space, as Trim would begin it.
std::string_view WithoutLeadingBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    return text;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool MatchesAt(const AnsiString& text, size_t at, std::string_view keyword) {
    return text.size() >= at + keyword.size() && StartsText(std::string_view(text).substr(at), keyword);
}

// The pieces of an encoded text, each ending after an \ENDL escape but the
// last; none for the empty text.
std::vector<AnsiString> CutAfterLineEnds(const AnsiString& text) {
    std::vector<AnsiString> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\\') {
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            i += 2;
            continue;
        }
        if (!MatchesAt(text, i + 1, "ENDL")) {
            ++i;
            continue;
        }
        i += 5;
        pieces.push_back(text.substr(start, i - start));
        start = i;
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

// A line break or zero byte inside the context would split the header line
// and let the rest be read as lines of their own, so they become blanks.
AnsiString OneLineContext(const AnsiString& context) {
    AnsiString line = context;
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return Trim(line);
}

const char StatusLetters[] = "NUCLE";

char StatusLetter(TMLgToolsStringStatus status) {
    if (status < mlgssNew || status > mlgssEdited) return 'N';
    return StatusLetters[status];
}

const char* YesNo(bool value) { return value ? "Y" : "N"; }

// The value of a header keyword: from after the keyword to the next
// backslash or the end of the line; empty when the keyword is missing.
AnsiString KeywordValue(const AnsiString& line, const AnsiString& keyword) {
    const int at = TxTools(line).FindStr(keyword, true, 0);
    if (at < 0) return AnsiString();
    const size_t start = static_cast<size_t>(at) + keyword.size();
    const size_t end = line.find('\\', start);
    return line.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
}

bool FlagValue(const AnsiString& value) {
    for (const char c : value) {
        if (c == 'Y' || c == 'y') return true;
        if (c == 'N' || c == 'n') return false;
    }
    return false;
}

TMLgToolsStringStatus StatusValue(const AnsiString& value) {
    for (const char c : value) {
        const char upper = AnsiUpperChar(c);
        for (int status = mlgssNew; status <= mlgssEdited; ++status)
            if (upper == StatusLetters[status]) return static_cast<TMLgToolsStringStatus>(status);
    }
    return mlgssNew;
}

}  // namespace

AnsiString TMLgTools::EncodeStringForFile(const AnsiString& ModuleId, const AnsiString& StringId, bool ArgUsed,
                                          bool Dfm, TMLgToolsStringStatus Status, const AnsiString& Context,
                                          const AnsiString& OriginalText, const AnsiString& ServedText) {
    AnsiString block = "\\MODULE:" + ValidateId(ModuleId) + " \\STRING:" + ValidateId(StringId) +
                       " \\ARGUSED:" + YesNo(ArgUsed) + " \\DFM:" + YesNo(Dfm) + " \\STATUS:" + StatusLetter(Status) +
                       " \\CONTEXT:" + OneLineContext(Context);
    for (const AnsiString& piece : CutAfterLineEnds(OriginalText)) block += CrLf + "@" + piece;
    for (const AnsiString& piece : CutAfterLineEnds(ServedText)) block += CrLf + ">" + piece;
    return block;
}

bool TMLgTools::DecodeStringHeader(AnsiString& ModuleId, AnsiString& StringId, bool& ArgUsed, bool& Dfm,
                                   TMLgToolsStringStatus& Status, AnsiString& Context, const AnsiString& Line) {
    ModuleId = ValidateId(KeywordValue(Line, "\\MODULE:"));
    StringId = ValidateId(KeywordValue(Line, "\\STRING:"));
    ArgUsed = FlagValue(KeywordValue(Line, "\\ARGUSED:"));
    Dfm = FlagValue(KeywordValue(Line, "\\DFM:"));
    Status = StatusValue(KeywordValue(Line, "\\STATUS:"));
    Context = Trim(KeywordValue(Line, "\\CONTEXT:"));
    return !ModuleId.empty() && !StringId.empty();
}

AnsiString TMLgTools::MakePLCharsAnsiInEncodedStr(const AnsiString& Text) {
    AnsiString result;
    // Inside the condition of an \IF( or \ELIF( the first backslash ends
    // the condition, and a letter in its place would be read as part of it:
    // there a \HEX stays an escape. Depth counts the condition's brackets.
    bool inCondition = false;
    int depth = 0;
    for (size_t i = 0; i < Text.size();) {
        if (Text[i] != '\\') {
            if (inCondition && Text[i] == '(') ++depth;
            if (inCondition && Text[i] == ')' && --depth < 0) inCondition = false;
            result += Text[i++];
            continue;
        }
        const bool endsCondition = inCondition;
        inCondition = false;
        for (const char* opening : {"IF(", "ELIF("}) {
            if (!MatchesAt(Text, i + 1, opening)) continue;
            const size_t length = 1 + AnsiString(opening).size();
            result += Text.substr(i, length);
            i += length;
            inCondition = true;
            depth = 0;
            break;
        }
        if (inCondition) continue;
        if (i + 1 < Text.size() && Text[i + 1] == '\\') {
            result += "\\\\";
            i += 2;
            continue;
        }
        unsigned char byte = 0;
        const bool hex = MatchesAt(Text, i + 1, "HEX") && i + 8 <= Text.size() && IsHexDigit(Text[i + 4]) &&
                         IsHexDigit(Text[i + 5]) && IsHexDigit(Text[i + 6]) && IsHexDigit(Text[i + 7]);
        const char16_t code = hex ? static_cast<char16_t>(std::stoul(Text.substr(i + 4, 4), nullptr, 16)) : 0;
        if (hex && !endsCondition && UnicodeToCodePageChar(TCodePage::Windows1250, code, byte) &&
            IsPolishLetter(static_cast<char>(byte))) {
            result += static_cast<char>(byte);
            i += 8;
            continue;
        }
        // Decoding swallows a \HEX and its next four bytes whatever they
        // are, so nothing inside them is touched.
        if (MatchesAt(Text, i + 1, "HEX")) {
            result += Text.substr(i, 8);
            i += 8;
            continue;
        }
        result += Text[i++];
    }
    return result;
}

bool TMLgTools::ReadRecordLine(TFileRecord& Record, const AnsiString& Line) {
    if (!Line.empty() && Line[0] == '@') {
        Record.OriginalText += Line.substr(1);
        return true;
    }
    if (!Line.empty() && Line[0] == '>') {
        Record.ServedText += Line.substr(1);
        return true;
    }
    // The keyword ends in a non-blank, so the trailing blanks Trim would
    // take off cannot change the answer.
    if (!StartsText(WithoutLeadingBlanks(Line), "\\MODULE:")) return false;
    StoreFileRecord(Record);
    Record = TFileRecord();
    DecodeStringHeader(Record.ModuleId, Record.StringId, Record.ArgUsed, Record.Dfm, Record.Status, Record.Context,
                       Line);
    return true;
}

bool TMLgTools::StoreFileRecord(const TFileRecord& Record) {
    if (Record.ModuleId.empty() || Record.StringId.empty()) return false;
    SetEncodedString(Record.ModuleId, Record.StringId, true, Record.ArgUsed, Record.Dfm, Record.Context, true,
                     Record.Status, true, Record.OriginalText, true, Record.ServedText);
    return true;
}

void TMLgTools::SaveStringsToOpenTextFile(bool PolishLetters) {
    std::lock_guard<TCriticalSection> lock(FLock);
    AnsiString text = FormName + CrLf;
    if (!FProduct.empty()) text += "\\PRODUCT:" + FProduct + CrLf;
    if (!FVersion.empty()) text += "\\VERSION:" + FVersion + CrLf;
    if (!FLanguage.empty()) text += "\\LANGUAGE:" + FLanguage + CrLf;
    for (const auto& record : FStrings) {
        const AnsiString original =
            PolishLetters ? MakePLCharsAnsiInEncodedStr(record->OriginalText) : record->OriginalText;
        const AnsiString served = PolishLetters ? MakePLCharsAnsiInEncodedStr(record->ServedText) : record->ServedText;
        text += CrLf;
        text += EncodeStringForFile(record->ModuleId, record->StringId, record->ArgUsed, record->Dfm, record->Status,
                                    record->Context, original, served);
        text += CrLf;
    }
    WriteLanguageFile([&](TMFile& file) {
        constexpr size_t Chunk = 1 << 20;
        for (size_t at = 0; at < text.size(); at += Chunk)
            file.Write(text.data() + at, static_cast<int>(std::min(Chunk, text.size() - at)));
    });
}

bool TMLgTools::LoadStringsFromOpenTextFile(bool Header) {
    TMFile file(nullptr);
    file.SetPath(FFilePath);
    file.SetReadOnly(true);
    file.Open();
    AnsiString line;
    if (!file.ReadLine(line, LineEnds) || TxTools(line).FindStr(FormName, true, 0) < 0) return false;
    TFileRecord record;
    while (file.ReadLine(line, LineEnds)) {
        if (ReadRecordLine(record, line) || !Header) continue;
        if (StartsText(line, "\\PRODUCT:") && FProduct.empty()) SetProduct(line.substr(9));
        if (StartsText(line, "\\VERSION:") && FVersion.empty()) SetVersion(line.substr(9));
        if (StartsText(line, "\\LANGUAGE:") && FLanguage.empty()) SetLanguage(line.substr(10));
    }
    StoreFileRecord(record);
    return true;
}
