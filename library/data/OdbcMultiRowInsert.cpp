#include "library/data/OdbcMultiRowInsert.h"

#include <cctype>

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Reads a statement token by token at the top level, skipping literals,
// quoted identifiers and comments as the server does.
class TScan {
public:
    explicit TScan(std::string_view text) : FText(text) {}

    size_t Pos() const { return FPos; }
    bool AtEnd() const { return FPos >= FText.size(); }
    bool Unsure() const { return FUnsure; }

    // Blanks and comments.
    void SkipBlanks() {
        while (!AtEnd()) {
            const char c = FText[FPos];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++FPos;
            } else if (FText.substr(FPos, 2) == "--") {
                const size_t end = FText.find('\n', FPos);
                FPos = end == std::string_view::npos ? FText.size() : end + 1;
            } else if (FText.substr(FPos, 2) == "/*") {
                // PostgreSQL nests block comments; a nested one is not worth
                // the risk of reading it wrong.
                const size_t end = FText.find("*/", FPos + 2);
                if (end == std::string_view::npos ||
                    FText.substr(FPos + 2, end - FPos - 2).find("/*") != std::string_view::npos)
                    return Fail();
                FPos = end + 2;
            } else {
                return;
            }
        }
    }

    // The word at the position (upper case), moved past; empty when none.
    std::string Word() {
        std::string word;
        while (!AtEnd() && IsWordChar(FText[FPos])) {
            if (FText[FPos] == '$') {
                Fail();
                return {};
            }
            word += static_cast<char>(std::toupper(static_cast<unsigned char>(FText[FPos])));
            ++FPos;
        }
        return word;
    }

    // One token of any kind, moved past; counts the markers and the nesting.
    void Token() {
        SkipBlanks();
        if (AtEnd() || FUnsure) return;
        const char c = FText[FPos];
        if (c == '\'' || c == '"') return Quoted(c);
        if (c == '$') return Fail();
        // SQLite's [bracketed] and `quoted` names could hide a marker or a
        // parenthesis from this scan.
        if (c == '[' || c == '`') return Fail();
        if (IsWordChar(c)) {
            const size_t start = FPos;
            const std::string word = Word();
            // E'...' reads backslash escapes whatever the server setting.
            if ((word == "E" || word == "U&") && !AtEnd() && FText[FPos] == '\'') return Fail();
            if (FPos == start) ++FPos;
            return;
        }
        if (c == '?') ++FMarkers;
        if (c == '(') ++FDepth;
        if (c == ')') --FDepth;
        ++FPos;
    }

    int Markers() const { return FMarkers; }
    int Depth() const { return FDepth; }
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }

private:
    void Quoted(char quote) {
        for (size_t i = FPos + 1; i < FText.size(); ++i) {
            if (FText[i] != quote) continue;
            if (i + 1 < FText.size() && FText[i + 1] == quote) {
                ++i;
                continue;
            }
            FPos = i + 1;
            return;
        }
        Fail();
    }
    void Fail() {
        FUnsure = true;
        FPos = FText.size();
    }

    std::string_view FText;
    size_t FPos = 0;
    int FMarkers = 0;
    int FDepth = 0;
    bool FUnsure = false;
};

}  // namespace

TOdbcMultiRowInsert OdbcMultiRowInsert(std::string_view AText, int AGroups) {
    if (AGroups < 2) return {};
    TScan scan(AText);
    scan.SkipBlanks();
    if (scan.Word() != "INSERT") return {};
    // Up to the VALUES keyword at the top level; no marker before it.
    size_t valuesAt = std::string_view::npos;
    while (!scan.AtEnd() && !scan.Unsure()) {
        scan.SkipBlanks();
        const size_t at = scan.Pos();
        if (scan.Depth() == 0 && IsWordChar(scan.Peek())) {
            const std::string word = scan.Word();
            if (word == "VALUES") {
                valuesAt = at;
                break;
            }
            if (word == "SELECT" || word == "DEFAULT") return {};
            if ((word == "E" || word == "U") && (scan.Peek() == '\'' || scan.Peek() == '&')) return {};
            continue;
        }
        scan.Token();
    }
    if (valuesAt == std::string_view::npos || scan.Unsure() || scan.Markers() != 0) return {};
    scan.SkipBlanks();
    if (scan.Peek() != '(') return {};
    const size_t groupBegin = scan.Pos();
    do {
        scan.Token();
    } while (!scan.AtEnd() && !scan.Unsure() && scan.Depth() > 0);
    if (scan.Unsure() || scan.Depth() != 0) return {};
    const size_t groupEnd = scan.Pos();
    const int markers = scan.Markers();
    // Nothing may follow but blanks, comments and one semicolon.
    scan.SkipBlanks();
    if (scan.Peek() == ';') {
        scan.Token();
        scan.SkipBlanks();
    }
    if (!scan.AtEnd() || scan.Unsure() || markers == 0) return {};

    const std::string_view group = AText.substr(groupBegin, groupEnd - groupBegin);
    TOdbcMultiRowInsert result;
    result.MarkersPerGroup = markers;
    result.Text.reserve(groupBegin + (group.size() + 1) * static_cast<size_t>(AGroups));
    result.Text.append(AText.substr(0, groupBegin));
    for (int g = 0; g < AGroups; ++g) {
        if (g > 0) result.Text += ',';
        result.Text.append(group);
    }
    return result;
}
