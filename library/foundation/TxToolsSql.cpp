// SQL string literals of the string tool.
//
// Outside texts (the web shop's files) reach SQL statements through these
// literals, so every form must read back, on the engine it is written for, as
// exactly the bytes it was given, and no text may close it early:
// - standard form (the default): one quoted literal, a quote written twice,
//   every other byte as it is. This is what SQLite and PostgreSQL read
//   (PostgreSQL only with standard_conforming_strings on: with it off a
//   backslash before a quote would end the literal, so the ODBC link turns
//   it on for every session and refuses a server that keeps it off);
//   neither knows backslash escapes, so a backslash, a CR or an LF stays
//   literal.
// - character-function form (T-SQL servers): printable runs in quotes, every
//   other byte as char(n), joined by "+". No quote or backslash is ever
//   inside a run.
// - MySQL and PostgreSQL forms: quoted runs and char(n)/chr(n) calls for the
//   ASCII control codes and the backslash, so the literal reads the same
//   whatever the server's backslash setting; bytes from 128 up stay in the
//   runs and travel through the connection's character-set conversion, which
//   a numeric call would bypass.
// A NUL byte cannot live in an SQL text value: it is dropped in every form.
#include "library/foundation/TxTools.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

AnsiString WithoutNul(const AnsiString& text) {
    AnsiString out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\0') out += c;
    return out;
}

std::string Code(char c) { return std::to_string(static_cast<unsigned>(static_cast<unsigned char>(c))); }

// In a quoted run of the MySQL and PostgreSQL forms.
bool InRun(char c) {
    if (c == '\\') return false;
    return c == '\'' || static_cast<unsigned char>(c) >= 128 || TxTools::DBPrintableChar(c);
}

// Copied in runs between the bytes it changes, each found with the library's
// search: the values of a long insert are written here one after another,
// and most of them hold neither a quote nor a NUL.
AnsiString StandardForm(std::string_view text) {
    AnsiString out;
    out.reserve(text.size() + 2);
    out += '\'';
    while (!text.empty()) {
        const void* quote = std::memchr(text.data(), '\'', text.size());
        const void* nul = std::memchr(text.data(), '\0', text.size());
        const char* stop = static_cast<const char*>(!quote ? nul : !nul ? quote : std::min(quote, nul));
        if (!stop) {
            out += text;
            break;
        }
        const size_t run = static_cast<size_t>(stop - text.data());
        out.append(text.data(), run);
        if (*stop == '\'') out += "''";
        text.remove_prefix(run + 1);
    }
    out += '\'';
    return out;
}

AnsiString CharFunctionForm(const AnsiString& text) {
    AnsiString out;
    bool runOpen = false;
    bool first = true;
    for (char c : text) {
        if (TxTools::DBPrintableChar(c)) {
            if (!runOpen) {
                if (!first) out += " + ";
                out += '\'';
                runOpen = true;
            }
            out += c;
        } else {
            if (runOpen) out += '\'';
            runOpen = false;
            if (!first) out += " + ";
            out += "char(" + Code(c) + ")";
        }
        first = false;
    }
    if (runOpen) out += '\'';
    return out.empty() ? AnsiString("''") : out;
}

AnsiString MySqlForm(const AnsiString& text) {
    if (text.empty()) return "''";
    AnsiString out;
    bool lastCall = false;
    bool anyCall = false;
    bool first = true;
    for (char c : text) {
        if (InRun(c)) {
            if (lastCall) out += ",'";
            else if (first) out += '\'';
            out += c == '\'' ? AnsiString("''") : AnsiString(1, c);
            lastCall = false;
        } else {
            if (lastCall) out += ',';
            else if (!first) out += "',";
            out += "char(" + Code(c) + ")";
            lastCall = anyCall = true;
        }
        first = false;
    }
    if (!lastCall) out += '\'';
    return anyCall ? "CONCAT(" + out + ")" : out;
}

AnsiString PostgreForm(const AnsiString& text) {
    if (text.empty()) return "''";
    AnsiString out;
    bool lastCall = false;
    bool first = true;
    for (char c : text) {
        if (InRun(c)) {
            if (first) out += '\'';
            else if (lastCall) out += "||'";
            out += c == '\'' ? AnsiString("''") : AnsiString(1, c);
            lastCall = false;
        } else {
            if (lastCall) out += "||";
            else if (!first) out += "'||";
            out += "chr(" + Code(c) + ")";
            lastCall = true;
        }
        first = false;
    }
    if (!lastCall) out += '\'';
    return out;
}

}  // namespace

bool TxTools::DBPrintableChar(char c) {
    const auto code = static_cast<unsigned char>(c);
    if (code <= 15 || code == '"' || code == '\'' || code == '\\') return false;
    if (IsPolishLetter(static_cast<char>(code))) return true;
    return code >= 16 && code <= 127;
}

AnsiString TxTools::ToDBField(int maxLength) const {
    std::string_view cut = FValue;
    if (maxLength >= 0 && cut.size() > static_cast<size_t>(maxLength))
        cut = cut.substr(0, static_cast<size_t>(maxLength));
    // The standard form drops the NULs as it goes, without a copy first.
    if (DBLiterals != 1 && DBLiterals != 2 && DBLiterals != 3) return StandardForm(cut);
    const AnsiString text = WithoutNul(AnsiString(cut));
    switch (DBLiterals) {
        case 1: return CharFunctionForm(text);
        case 2: return MySqlForm(text);
        default: return PostgreForm(text);
    }
}

AnsiString TxTools::Chars2StrMySQL() const { return MySqlForm(WithoutNul(FValue)); }

AnsiString TxTools::Chars2StrPostgre() const { return PostgreForm(WithoutNul(FValue)); }

AnsiString TxTools::ToASEParam() const {
    size_t begin = 0;
    size_t end = FValue.size();
    while (begin < end && static_cast<unsigned char>(FValue[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(FValue[end - 1]) <= ' ') --end;
    if (begin == end) return " ";
    return FValue.substr(begin, end - begin);
}
