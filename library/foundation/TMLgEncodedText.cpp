#include "library/foundation/TMLgEncodedText.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using View = std::string_view;
constexpr std::size_t npos = View::npos;

constexpr View kIf = "\\IF(";
constexpr View kElif = "\\ELIF(";
constexpr View kElse = "\\ELSE:";
constexpr View kEndIf = "\\ENDIF";

// More nested blocks than this at one level make the block empty.
constexpr std::size_t kMaxNestedBlocks = 100;
// More operands than this make a formula 0.
constexpr std::size_t kMaxOperands = 100;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Keywords are upper-case ASCII; the text may have them in any case.
bool MatchAt(View text, std::size_t pos, View keyword) {
    if (pos > text.size() || text.size() - pos < keyword.size()) return false;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        if (UpperAscii(text[pos + i]) != keyword[i]) return false;
    }
    return true;
}

std::size_t FindKeyword(View text, View keyword, std::size_t from) {
    for (std::size_t pos = from; pos < text.size(); ++pos) {
        if (text[pos] == keyword[0] && MatchAt(text, pos, keyword)) return pos;
    }
    return npos;
}

// The next occurrence of a keyword at or after a position that only grows,
// remembered so that walking a long run of nested blocks stays linear.
class TKeywordFinder {
public:
    TKeywordFinder(View text, View keyword) : FText(text), FKeyword(keyword) {}
    std::size_t Next(std::size_t from) {
        if (FValid && from >= FFrom && (FFound == npos || FFound >= from)) return FFound;
        FFrom = from;
        FFound = FindKeyword(FText, FKeyword, from);
        FValid = true;
        return FFound;
    }

private:
    View FText;
    View FKeyword;
    std::size_t FFrom = 0;
    std::size_t FFound = npos;
    bool FValid = false;
};

std::size_t SkipConditionAt(View text, std::size_t start) {
    int depth = 0;
    for (std::size_t pos = start; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '\\') return pos;
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) return pos + 1;
    }
    return text.size();
}

// The end of the block whose condition starts at `start`: just after its
// matching "\ENDIF", or the end of the text when there is none or a level
// holds too many nested blocks. Walks the nesting with a stack of its own,
// so that no depth of nesting can exhaust the call stack.
std::size_t SkipBlockAt(View text, std::size_t start) {
    TKeywordFinder endIfs(text, kEndIf);
    TKeywordFinder ifs(text, kIf);
    std::vector<std::size_t> nestedCounts{0};
    std::size_t pos = SkipConditionAt(text, start);
    for (;;) {
        const std::size_t endIf = endIfs.Next(pos);
        if (endIf == npos) return text.size();
        const std::size_t nested = ifs.Next(pos);
        if (nested != npos && nested < endIf) {
            if (++nestedCounts.back() > kMaxNestedBlocks) return text.size();
            nestedCounts.push_back(0);
            pos = SkipConditionAt(text, nested + kIf.size());
            continue;
        }
        pos = endIf + kEndIf.size();
        nestedCounts.pop_back();
        if (nestedCounts.empty()) return pos;
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsComparison(char c) { return c == '<' || c == '=' || c == '>'; }

struct TOperator {
    char Sign;
    long long Priority;
};

// Applies one operator with 32-bit wrapping; false for a zero divisor.
bool Apply(char sign, std::int32_t left, std::int32_t right, std::int32_t& result) {
    const auto l = static_cast<std::uint32_t>(left);
    const auto r = static_cast<std::uint32_t>(right);
    switch (sign) {
        case '+': result = static_cast<std::int32_t>(l + r); return true;
        case '-': result = static_cast<std::int32_t>(l - r); return true;
        case '*': result = static_cast<std::int32_t>(l * r); return true;
        default: break;
    }
    if (right == 0) return false;
    if (left == std::numeric_limits<std::int32_t>::min() && right == -1) {
        result = sign == '/' ? left : 0;
        return true;
    }
    result = sign == '/' ? left / right : left % right;
    return true;
}

std::int32_t Evaluate(std::vector<std::int32_t>& operands, std::vector<TOperator>& operators) {
    while (operands.size() > 1) {
        std::size_t i = 0;
        while (i + 1 < operators.size() && operators[i].Priority < operators[i + 1].Priority) ++i;
        std::int32_t result = 0;
        if (!Apply(operators[i].Sign, operands[i], operands[i + 1], result)) return 0;
        operands[i] = result;
        operands.erase(operands.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        operators.erase(operators.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return operands.empty() ? 0 : operands.front();
}

// A decimal constant; a run beyond 32 bits counts as 0.
std::int32_t ReadConstant(View formula, std::size_t& pos) {
    std::uint64_t value = 0;
    bool tooLong = false;
    for (; pos < formula.size() && IsAsciiDigit(formula[pos]); ++pos) {
        if (tooLong) continue;
        value = value * 10 + static_cast<std::uint64_t>(formula[pos] - '0');
        tooLong = value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    return tooLong ? 0 : static_cast<std::int32_t>(value);
}

std::int32_t Formula(View formula, int number) {
    std::vector<std::int32_t> operands;
    std::vector<TOperator> operators;
    long long depth = 0;
    bool operandPosition = true;
    std::size_t pos = 0;
    const auto push = [&operands](std::int32_t value) {
        if (operands.size() == kMaxOperands) return false;
        operands.push_back(value);
        return true;
    };
    for (;;) {
        const bool atEnd = pos >= formula.size();
        if (operandPosition) {
            if (atEnd) return 0;
            const char c = formula[pos];
            if (c == '(') {
                ++depth;
                ++pos;
                continue;
            }
            if (c == '-') {
                // A unary minus is 0 minus what follows.
                if (pos + 1 >= formula.size()) return 0;
                const char next = formula[pos + 1];
                if (next == ')' || next == '+' || next == '-' || next == '*' || next == '/') return 0;
                if (!push(0)) return 0;
                operators.push_back({'-', 3 * depth});
                ++pos;
                continue;
            }
            if (c == 'A' || c == 'a') {
                if (!push(number)) return 0;
                ++pos;
                operandPosition = false;
                continue;
            }
            if (!IsAsciiDigit(c)) return 0;
            if (!push(ReadConstant(formula, pos))) return 0;
            operandPosition = false;
            continue;
        }
        if (atEnd) {
            if (depth != 0) return 0;
            return Evaluate(operands, operators);
        }
        const char c = formula[pos++];
        if (c == '+' || c == '-') {
            operators.push_back({c, 3 * depth});
            operandPosition = true;
        } else if (c == '*' || c == '/' || c == '%') {
            operators.push_back({c, 3 * depth + 1});
            operandPosition = true;
        } else if (c == ')') {
            if (--depth < 0) return 0;
        } else {
            return 0;
        }
    }
}

// Operators: 1 "<", 2 "<=", 3 "=" or "==", 4 ">=", 5 ">".
bool Compare(int op, std::int32_t left, std::int32_t right) {
    switch (op) {
        case 1: return left < right;
        case 2: return left <= right;
        case 3: return left == right;
        case 4: return left >= right;
        default: return left > right;
    }
}

bool EvaluateCondition(const std::string& condition, int number) {
    const std::size_t at = condition.find_first_of("<=>");
    if (at == 0 || condition.empty()) return false;
    if (at == std::string::npos) return Formula(condition, number) != 0;
    const char first = condition[at];
    const bool twoChars = at + 1 < condition.size() && condition[at + 1] == '=';
    const int op = first == '<' ? (twoChars ? 2 : 1) : first == '=' ? 3 : (twoChars ? 4 : 5);
    const std::size_t rightStart = at + (twoChars ? 2 : 1);
    if (rightStart < condition.size() && IsComparison(condition[rightStart])) return false;
    if (rightStart >= condition.size()) return false;
    const View whole(condition);
    return Compare(op, Formula(whole.substr(0, at), number), Formula(whole.substr(rightStart), number));
}

bool CheckConditionAt(View text, std::size_t start, int number, std::size_t& end) {
    std::string condition;
    int depth = 0;
    for (std::size_t pos = start; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '\\') {
            end = pos;
            return false;
        }
        if (c == '(') ++depth;
        if (c == ')' && --depth < 0) {
            end = pos + 1;
            return EvaluateCondition(condition, number);
        }
        if (!IsBlank(c)) condition += c;
    }
    end = text.size();
    return false;
}

using TSpan = std::pair<std::size_t, std::size_t>;  // a nested block: its "\IF(" to after its "\ENDIF"

// The next keyword before `limit` that lies in none of the nested blocks.
std::size_t FindOutsideSpans(View text, View keyword, std::size_t from, std::size_t limit,
                             const std::vector<TSpan>& spans) {
    const View searched = text.substr(0, limit);
    std::size_t pos = from;
    for (;;) {
        const std::size_t found = FindKeyword(searched, keyword, pos);
        if (found == npos) return npos;
        const TSpan* inside = nullptr;
        for (const TSpan& span : spans) {
            if (found >= span.first && found < span.second) inside = &span;
        }
        if (inside == nullptr) return found;
        pos = inside->second;
    }
}

// The chosen branch of the block whose condition starts at `start`, as a
// part of `text`; `end` is just after the block.
View ExtractBranch(View text, std::size_t start, int number, std::size_t& end) {
    end = text.size();
    std::size_t conditionEnd = 0;
    const bool ifHolds = CheckConditionAt(text, start, number, conditionEnd);
    std::size_t chosen = ifHolds ? conditionEnd : npos;

    TKeywordFinder endIfs(text, kEndIf);
    TKeywordFinder ifs(text, kIf);
    std::vector<TSpan> spans;
    std::size_t pos = conditionEnd;
    std::size_t endIf = npos;
    for (;;) {
        endIf = endIfs.Next(pos);
        if (endIf == npos) return View();
        const std::size_t nested = ifs.Next(pos);
        if (nested == npos || nested > endIf) break;
        if (spans.size() == kMaxNestedBlocks) return View();
        const std::size_t nestedEnd = SkipBlockAt(text, nested + kIf.size());
        spans.emplace_back(nested, nestedEnd);
        pos = nestedEnd;
    }
    end = endIf + kEndIf.size();

    std::size_t scan = conditionEnd;
    for (;;) {
        std::size_t boundary = endIf;
        const std::size_t elif = FindOutsideSpans(text, kElif, scan, endIf, spans);
        const std::size_t otherwise = FindOutsideSpans(text, kElse, scan, endIf, spans);
        if (elif < boundary) boundary = elif;
        if (otherwise < boundary) boundary = otherwise;
        if (chosen != npos) return text.substr(chosen, boundary - chosen);
        if (boundary == endIf) return View();
        if (boundary == otherwise) {
            chosen = scan = boundary + kElse.size();
            continue;
        }
        const bool elifHolds = CheckConditionAt(text, boundary + kElif.size(), number, scan);
        if (elifHolds) chosen = scan;
    }
}

// The block structure of a whole text, found in one pass, so that decoding
// nested blocks costs time in proportion to the text however deep they go
// (finding each level's end afresh made deep nesting quadratic). It gives
// every block what SkipBlockAt and ExtractBranch would find: conditions hold
// no backslash, so the keywords seen in order decide everything.
class TBlockMap {
public:
    explicit TBlockMap(View text) : FText(text) {
        std::vector<std::size_t> open;  // indexes into FBlocks
        std::size_t poisonedUpTo = 0;   // open[0 .. poisonedUpTo) swallow the rest of the text
        const auto close = [&](std::size_t endPos) {
            FBlocks[open.back()].End = open.size() <= poisonedUpTo ? npos : endPos;
            open.pop_back();
            poisonedUpTo = std::min(poisonedUpTo, open.size());
        };
        for (std::size_t pos = 0; pos < text.size(); ++pos) {
            if (text[pos] != '\\') continue;
            if (MatchAt(text, pos, kIf)) {
                if (!open.empty()) {
                    TBlock& parent = FBlocks[open.back()];
                    if (++parent.Children > kMaxNestedBlocks) poisonedUpTo = open.size();
                }
                FStarts.push_back(pos);
                FBlocks.emplace_back();
                open.push_back(FBlocks.size() - 1);
            } else if (MatchAt(text, pos, kEndIf)) {
                if (!open.empty()) close(pos + kEndIf.size());
            } else if (MatchAt(text, pos, kElif) || MatchAt(text, pos, kElse)) {
                if (!open.empty()) FBlocks[open.back()].Branches.push_back(pos);
            }
        }
        for (std::size_t index : open) FBlocks[index].End = npos;
    }

    // The chosen branch of the block whose "\IF(" is at `at` (a position in
    // the whole text), as a part of the text; `end` is just after the block.
    View Extract(std::size_t at, int number, std::size_t& end) const {
        const TBlock& block = FBlocks[Find(at)];
        end = FText.size();
        if (block.End == npos) return View();
        end = block.End;
        const std::size_t endIf = block.End - kEndIf.size();
        std::size_t scan = 0;
        const bool ifHolds = CheckConditionAt(FText, at + kIf.size(), number, scan);
        std::size_t chosen = ifHolds ? scan : npos;
        std::size_t next = 0;
        for (;;) {
            while (next < block.Branches.size() && block.Branches[next] < scan) ++next;
            const std::size_t boundary = next < block.Branches.size() ? block.Branches[next] : endIf;
            if (chosen != npos) return FText.substr(chosen, boundary - chosen);
            if (boundary == endIf) return View();
            if (MatchAt(FText, boundary, kElse)) {
                chosen = scan = boundary + kElse.size();
                continue;
            }
            if (CheckConditionAt(FText, boundary + kElif.size(), number, scan)) chosen = scan;
        }
    }

private:
    struct TBlock {
        std::size_t End = npos;  // just after the "\ENDIF"; npos: the block swallows the rest
        std::size_t Children = 0;
        std::vector<std::size_t> Branches;  // its own "\ELIF(" and "\ELSE:", in order
    };

    std::size_t Find(std::size_t at) const {
        return static_cast<std::size_t>(std::lower_bound(FStarts.begin(), FStarts.end(), at) - FStarts.begin());
    }

    View FText;
    std::vector<std::size_t> FStarts;  // each block's "\IF(", ascending
    std::vector<TBlock> FBlocks;
};

bool ParseHex4(View text, std::size_t pos, char16_t& code) {
    if (pos > text.size() || text.size() - pos < 4) return false;
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const char c = text[pos + i];
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            return false;
        }
        value = value * 16 + digit;
    }
    code = static_cast<char16_t>(value);
    return true;
}

void AppendHex(AnsiString& out, unsigned value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

std::size_t Clamp(const AnsiString& text, int position) {
    if (position <= 0) return 0;
    return static_cast<std::size_t>(position) > text.size() ? text.size() : static_cast<std::size_t>(position);
}

}  // namespace

AnsiString TMLgEncodedText::EcodeStringNoPar(const UnicodeString& text) {
    AnsiString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0 || c >= 128) {
            out += "\\HEX";
            AppendHex(out, c, 4);
        } else if (c == u'\t') {
            out += "\\TAB";
        } else if (c == u'\r' || c == u'\n') {
            // CR LF and LF CR are one line end each.
            const char16_t pair = c == u'\r' ? u'\n' : u'\r';
            if (i + 1 < text.size() && text[i + 1] == pair) ++i;
            out += "\\ENDL";
        } else if (c == u'\\') {
            out += "\\\\";
        } else if (c >= 16) {
            out += static_cast<char>(c);
        } else {
            out += "\\HEX00";
            AppendHex(out, c, 2);
        }
    }
    return out;
}

UnicodeString TMLgEncodedText::DecodeString(const AnsiString& text, int number) {
    UnicodeString out;
    const View whole(text);
    const TBlockMap blocks(whole);
    // Each chosen branch is decoded as a text of its own; a stack of them in
    // place of recursion keeps deep nesting off the call stack.
    std::vector<std::pair<View, std::size_t>> texts{{whole, 0}};
    while (!texts.empty()) {
        const View current = texts.back().first;
        std::size_t& pos = texts.back().second;
        if (pos >= current.size()) {
            texts.pop_back();
            continue;
        }
        if (current[pos] != '\\') {
            out += CodePageCharToUnicode(TCodePage::Windows1250, static_cast<unsigned char>(current[pos]));
            ++pos;
            continue;
        }
        if (MatchAt(current, pos, "\\\\")) {
            out += u'\\';
            pos += 2;
        } else if (MatchAt(current, pos, "\\ENDL")) {
            out += u"\r\n";
            pos += 5;
        } else if (MatchAt(current, pos, "\\TAB")) {
            out += u'\t';
            pos += 4;
        } else if (MatchAt(current, pos, "\\ARG")) {
            for (char digit : std::to_string(number)) out += static_cast<char16_t>(digit);
            pos += 4;
        } else if (MatchAt(current, pos, "\\HEX")) {
            char16_t code = 0;
            if (ParseHex4(current, pos + 4, code)) out += code;
            pos += 8;
        } else if (MatchAt(current, pos, kIf)) {
            // Every branch is a part of the whole text, so the map's
            // positions serve each of them.
            const std::size_t offset = static_cast<std::size_t>(current.data() - whole.data());
            std::size_t end = 0;
            const View branch = blocks.Extract(offset + pos, number, end);
            pos = std::min(end - offset, current.size());
            if (!branch.empty()) texts.emplace_back(branch, 0);
        } else {
            // A backslash that starts no escape ends the decoding of this text.
            texts.pop_back();
        }
    }
    return out;
}

AnsiString TMLgEncodedText::ExtractConditionalText(const AnsiString& text, int start, int number, int& endPos) {
    std::size_t end = 0;
    const View branch = ExtractBranch(text, Clamp(text, start), number, end);
    endPos = static_cast<int>(end);
    return AnsiString(branch);
}

void TMLgEncodedText::SkipConditionalText(const AnsiString& text, int start, int& endPos) {
    endPos = static_cast<int>(SkipBlockAt(text, Clamp(text, start)));
}

bool TMLgEncodedText::CheckCondition(const AnsiString& text, int start, int number, int& endPos) {
    std::size_t end = 0;
    const bool holds = CheckConditionAt(text, Clamp(text, start), number, end);
    endPos = static_cast<int>(end);
    return holds;
}

void TMLgEncodedText::SkipCondition(const AnsiString& text, int start, int& endPos) {
    endPos = static_cast<int>(SkipConditionAt(text, Clamp(text, start)));
}

std::int32_t TMLgEncodedText::ComputeFormula(const AnsiString& formula, int number) { return Formula(formula, number); }
