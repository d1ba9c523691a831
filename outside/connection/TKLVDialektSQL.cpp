#include "outside/connection/TKLVDialektSQL.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace {

enum class TRodzaj {
    Odstep,     // blanks and line ends
    Komentarz,  // -- to the line end, or /* ... */
    Literal,    // '...' with '' inside
    Nazwa,      // "..." (copied) or [...] (rewritten)
    Slowo,      // a word: keyword, name or function
    Parametr,   // :name
    Liczba,
    Znak,  // any other single character
};

// A token is a view into the statement text, which outlives the rewrite: a
// long statement (a save of many rows) has thousands of tokens, and a copy of
// each was most of the rewrite's time.
struct TToken {
    TRodzaj Rodzaj;
    std::string_view Tekst;
};

bool IsWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '@' || c == '#' || c >= 0x80; }
bool IsWordChar(unsigned char c) { return IsWordStart(c) || std::isdigit(c) || c == '$'; }

// The end of a quoted run starting at APos with AQuote; a doubled quote
// stays inside. An unterminated run ends with the text.
size_t EndOfQuoted(std::string_view s, size_t APos, char AClose) {
    // Found with the library's search: a long insert is mostly the text of
    // its literals.
    size_t i = s.find(AClose, APos + 1);
    while (i != std::string_view::npos) {
        if (AClose != ']' && i + 1 < s.size() && s[i + 1] == AClose) {
            i = s.find(AClose, i + 2);
            continue;
        }
        return i + 1;
    }
    return s.size();
}

// Calls AOnToken(kind, text) for every token in order; a call that answers
// false ends the walk. The one tokenizer of both the rewrite and the check
// whether a text needs one, so that the two read a text alike.
template <typename F>
void ForEachToken(std::string_view s, F&& AOnToken) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t end = i + 1;
        TRodzaj kind = TRodzaj::Znak;
        if (std::isspace(c)) {
            while (end < s.size() && std::isspace(static_cast<unsigned char>(s[end]))) ++end;
            kind = TRodzaj::Odstep;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            end = s.find('\n', i);
            end = end == std::string::npos ? s.size() : end;
            kind = TRodzaj::Komentarz;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            end = s.find("*/", i + 2);
            end = end == std::string::npos ? s.size() : end + 2;
            kind = TRodzaj::Komentarz;
        } else if (c == '\'') {
            end = EndOfQuoted(s, i, '\'');
            kind = TRodzaj::Literal;
        } else if (c == '"') {
            end = EndOfQuoted(s, i, '"');
            kind = TRodzaj::Nazwa;
        } else if (c == '[') {
            end = EndOfQuoted(s, i, ']');
            kind = TRodzaj::Nazwa;
        } else if (c == ':' && i + 1 < s.size() && IsWordStart(static_cast<unsigned char>(s[i + 1]))) {
            while (end < s.size() && IsWordChar(static_cast<unsigned char>(s[end]))) ++end;
            kind = TRodzaj::Parametr;
        } else if (std::isdigit(c)) {
            while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '.')) ++end;
            kind = TRodzaj::Liczba;
        } else if (IsWordStart(c)) {
            while (end < s.size() && IsWordChar(static_cast<unsigned char>(s[end]))) ++end;
            kind = TRodzaj::Slowo;
        }
        if (!AOnToken(kind, s.substr(i, end - i))) return;
        i = end;
    }
}

std::vector<TToken> Tokens(std::string_view s) {
    std::vector<TToken> out;
    out.reserve(s.size() / 4 + 1);
    ForEachToken(s, [&out](TRodzaj AKind, std::string_view AText) {
        out.push_back({AKind, AText});
        return true;
    });
    return out;
}

bool Is(const TToken& t, const char* AWord) {
    if (t.Rodzaj != TRodzaj::Slowo) return false;
    const std::string_view w = t.Tekst;
    const size_t n = std::char_traits<char>::length(AWord);
    if (w.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(w[i])) != AWord[i]) return false;
    return true;
}

bool IsChar(const TToken& t, char c) { return t.Rodzaj == TRodzaj::Znak && t.Tekst.size() == 1 && t.Tekst[0] == c; }

bool Insignificant(const TToken& t) { return t.Rodzaj == TRodzaj::Odstep || t.Rodzaj == TRodzaj::Komentarz; }

// The index of the next significant token after AFrom; the size when none.
size_t Next(const std::vector<TToken>& t, size_t AFrom) {
    size_t i = AFrom + 1;
    while (i < t.size() && Insignificant(t[i])) ++i;
    return i;
}

// The previous significant token before AFrom; npos when none.
size_t Previous(const std::vector<TToken>& t, size_t AFrom) {
    size_t i = AFrom;
    while (i > 0) {
        --i;
        if (!Insignificant(t[i])) return i;
    }
    return std::string::npos;
}

// The index of the ")" that closes the "(" at AOpen; the size when none.
size_t Closing(const std::vector<TToken>& t, size_t AOpen) {
    int depth = 0;
    for (size_t i = AOpen; i < t.size(); ++i) {
        if (IsChar(t[i], '(')) ++depth;
        if (IsChar(t[i], ')') && --depth == 0) return i;
    }
    return t.size();
}

// The tokens' text from AFrom up to (not including) ATo, blanks at both
// ends dropped.
std::string Text(const std::vector<TToken>& t, size_t AFrom, size_t ATo) {
    while (AFrom < ATo && Insignificant(t[AFrom])) ++AFrom;
    while (ATo > AFrom && Insignificant(t[ATo - 1])) --ATo;
    std::string out;
    for (size_t i = AFrom; i < ATo; ++i) out += t[i].Tekst;
    return out;
}

// A bracketed name as the engine reads it: a plain name stays unquoted, so
// that it folds the way the schema's unquoted names do; anything else is a
// standard quoted name.
std::string BracketName(std::string_view ABracketed) {
    const std::string_view name = ABracketed.substr(
        1, ABracketed.size() >= 2 && ABracketed.back() == ']' ? ABracketed.size() - 2 : ABracketed.size() - 1);
    bool plain = !name.empty() && IsWordStart(static_cast<unsigned char>(name[0]));
    for (char c : name) plain = plain && IsWordChar(static_cast<unsigned char>(c));
    if (plain) return std::string(name);
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// 'yyyy/mm/dd' or 'yyyy/mm/dd hh:nn:ss', the library's date literals.
bool IsSlashDate(std::string_view ALiteral) {
    static const char* const Wzory[] = {"'dddd/dd/dd'", "'dddd/dd/dd dd:dd:dd'"};
    for (const char* wzor : Wzory) {
        const size_t n = std::char_traits<char>::length(wzor);
        if (ALiteral.size() != n) continue;
        bool ok = true;
        for (size_t i = 0; i < n && ok; ++i)
            ok = wzor[i] == 'd' ? std::isdigit(static_cast<unsigned char>(ALiteral[i])) != 0 : ALiteral[i] == wzor[i];
        if (ok) return true;
    }
    return false;
}

// One pass over the tokens; each rewrite is a step that takes the token at
// i (moving i past whatever it consumed) or leaves it to the next.
class TPrzepisanie {
public:
    TPrzepisanie(std::vector<TToken> AT, size_t ARozmiar, TKLVSilnik ASilnik)
        : t(std::move(AT)), silnik(ASilnik), rozmiar(ARozmiar) {}

    std::string Wynik() {
        out.reserve(rozmiar);
        for (size_t i = 0; i < t.size(); ++i) {
            const TToken& tok = t[i];
            if (i > 0 && !Insignificant(t[i - 1]) && !droppedPrevious) lastSignificant = out.size();
            droppedPrevious = false;
            if (IsChar(tok, '(')) ++depth;
            if (IsChar(tok, ')')) {
                CloseLimits(depth);
                --depth;
            }
            if (IsChar(tok, ';')) CloseLimits(depth);
            if (tok.Rodzaj != TRodzaj::Slowo) {
                if (!BracketedName(i) && !ComparedSlashDate(i)) out += tok.Tekst;
                continue;
            }
            if (Top(i) || Call(i) || DateAdd(i) || DateCast(i) || DatetimeCast(i) || NationalPrefix(i)) continue;
            out += tok.Tekst;
        }
        if (!t.empty() && !Insignificant(t.back()) && !droppedPrevious) lastSignificant = out.size();
        CloseLimits(0);
        return out;
    }

private:
    struct TLimit {
        int Depth;
        std::string Count;
    };

    void CloseLimits(int ADepth) {
        while (!limits.empty() && limits.back().Depth >= ADepth) {
            const std::string clause = " limit " + limits.back().Count;
            out.insert(lastSignificant, clause);
            lastSignificant += clause.size();
            limits.pop_back();
        }
    }

    bool BracketedName(size_t i) {
        if (t[i].Rodzaj != TRodzaj::Nazwa || t[i].Tekst[0] != '[') return false;
        out += BracketName(t[i].Tekst);
        return true;
    }

    // SQLite keeps date-times as 'yyyy-mm-dd hh:nn:ss' texts and compares
    // them as texts, so a date compared in the library's slash form must take
    // the dash form. Only a literal that is compared is touched: a stored
    // text stays as it was given.
    bool ComparedSlashDate(size_t i) {
        const TToken& tok = t[i];
        if (tok.Rodzaj != TRodzaj::Literal || silnik != TKLVSilnik::Sqlite || !IsSlashDate(tok.Tekst)) return false;
        const size_t before = Previous(t, i);
        if (before == std::string::npos ||
            !(IsChar(t[before], '=') || IsChar(t[before], '<') || IsChar(t[before], '>') || Is(t[before], "between") ||
              Is(t[before], "and")))
            return false;
        std::string dashed(tok.Tekst);
        for (char& c : dashed)
            if (c == '/') c = '-';
        // A day compared with the date-time that dateadd gives is that day's
        // midnight, as the other engines take it; the bare day would sort
        // before every time of itself, midnight included.
        if (dashed.size() == std::char_traits<char>::length("'dddd-dd-dd'") && ComparesWithDateAdd(before))
            dashed.insert(dashed.size() - 1, " 00:00:00");
        out += dashed;
        return true;
    }

    // The comparison operator that ends at AOperator has dateadd's result
    // right before it.
    bool ComparesWithDateAdd(size_t AOperator) const {
        size_t start = AOperator;
        for (size_t k = AOperator;
             k != std::string::npos && (IsChar(t[k], '<') || IsChar(t[k], '>') || IsChar(t[k], '='));
             k = Previous(t, k))
            start = k;
        const size_t left = Previous(t, start);
        return left != std::string::npos && left == lastDateAddClose;
    }

    // select [distinct | all] top N  /  top (N): dropped here, a limit at the
    // end of its query.
    bool Top(size_t& i) {
        if (!Is(t[i], "top")) return false;
        const size_t before = Previous(t, i);
        const bool afterSelect = before != std::string::npos &&
                                 (Is(t[before], "select") || Is(t[before], "distinct") || Is(t[before], "all"));
        size_t n = Next(t, i);
        bool paren = false;
        if (n < t.size() && IsChar(t[n], '(')) {
            paren = true;
            n = Next(t, n);
        }
        size_t last = n;
        if (paren && n < t.size()) last = Next(t, n);
        if (!afterSelect || n >= t.size() || t[n].Rodzaj != TRodzaj::Liczba ||
            (paren && (last >= t.size() || !IsChar(t[last], ')'))))
            return false;
        limits.push_back({depth, std::string(t[n].Tekst)});
        i = last;
        // Drop the blank after the clause; the one before it stays.
        if (i + 1 < t.size() && t[i + 1].Rodzaj == TRodzaj::Odstep) ++i;
        droppedPrevious = true;
        return true;
    }

    // A word followed by "(": getdate(), isnull, len, and the table hint
    // "with (nolock)" the engines do not know.
    bool Call(size_t& i) {
        const TToken& tok = t[i];
        const size_t n = Next(t, i);
        if (n >= t.size() || !IsChar(t[n], '(')) return false;
        if (Is(tok, "getdate")) {
            const size_t close = Next(t, n);
            if (close < t.size() && IsChar(t[close], ')')) {
                out += silnik == TKLVSilnik::Postgresql ? "localtimestamp"
                                                        : "strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')";
                i = close;
                return true;
            }
        }
        if (Is(tok, "isnull")) {
            out += "coalesce";
            return true;
        }
        if (Is(tok, "len")) {
            out += "length";
            return true;
        }
        if (Is(tok, "with")) {
            const size_t hint = Next(t, n);
            const size_t close = hint < t.size() ? Next(t, hint) : t.size();
            if (hint < t.size() && Is(t[hint], "nolock") && close < t.size() && IsChar(t[close], ')')) {
                while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
                i = close;
                return true;
            }
        }
        return false;
    }

    // dateadd(day, n, d): the date n days after d. The arguments are copied
    // as they stand.
    bool DateAdd(size_t& i) {
        const size_t n = Next(t, i);
        if (!Is(t[i], "dateadd") || n >= t.size() || !IsChar(t[n], '(')) return false;
        const size_t close = Closing(t, n);
        std::vector<size_t> commas;
        int nesting = 0;
        for (size_t k = n + 1; k < close; ++k) {
            if (IsChar(t[k], '(')) ++nesting;
            if (IsChar(t[k], ')')) --nesting;
            if (nesting == 0 && IsChar(t[k], ',')) commas.push_back(k);
        }
        if (close >= t.size() || commas.size() != 2 || Text(t, n + 1, commas[0]) != "day") return false;
        const std::string days = Text(t, commas[0] + 1, commas[1]), date = Text(t, commas[1] + 1, close);
        out += silnik == TKLVSilnik::Postgresql ? "(" + date + " + (" + days + ") * interval '1 day')"
                                                : "datetime(" + date + ", '+' || (" + days + ") || ' days')";
        lastDateAddClose = close;
        i = close;
        return true;
    }

    // cast(x as date) [+ n]: SQLite has no date type, its cast gives a
    // number; the date and the days after it are its date function.
    bool DateCast(size_t& i) {
        const size_t n = Next(t, i);
        if (silnik != TKLVSilnik::Sqlite || !Is(t[i], "cast") || n >= t.size() || !IsChar(t[n], '(')) return false;
        const size_t close = Closing(t, n);
        const size_t type = close < t.size() ? Previous(t, close) : std::string::npos;
        const size_t as = type != std::string::npos ? Previous(t, type) : std::string::npos;
        if (as == std::string::npos || as <= n || !Is(t[type], "date") || !Is(t[as], "as")) return false;
        const std::string date = Text(t, n + 1, as);
        // "+ n" with n a number or a (qualified) name.
        size_t plus = Next(t, close), last = std::string::npos;
        if (plus < t.size() && IsChar(t[plus], '+')) {
            size_t k = Next(t, plus);
            if (k < t.size() && t[k].Rodzaj == TRodzaj::Liczba) last = k;
            while (k < t.size() && t[k].Rodzaj == TRodzaj::Slowo) {
                last = k;
                const size_t dot = Next(t, k);
                if (dot >= t.size() || !IsChar(t[dot], '.')) break;
                k = Next(t, dot);
            }
        }
        if (last != std::string::npos) {
            out += "date(" + date + ", '+' || (" + Text(t, Next(t, plus), last + 1) + ") || ' days')";
            i = last;
        } else {
            out += "date(" + date + ")";
            i = close;
        }
        return true;
    }

    // cast(x as datetime)
    bool DatetimeCast(size_t i) {
        if (!Is(t[i], "datetime")) return false;
        const size_t before = Previous(t, i);
        if (before == std::string::npos || !Is(t[before], "as")) return false;
        out += silnik == TKLVSilnik::Postgresql ? "timestamp" : "text";
        return true;
    }

    // N'text': the engines' literals are all of one kind.
    bool NationalPrefix(size_t i) const {
        return (t[i].Tekst == "N" || t[i].Tekst == "n") && i + 1 < t.size() && t[i + 1].Rodzaj == TRodzaj::Literal;
    }

    std::vector<TToken> t;
    TKLVSilnik silnik;
    size_t rozmiar;  // of the text, which the result is about
    std::string out;
    int depth = 0;
    std::vector<TLimit> limits;
    // The closing bracket of the last dateadd rewritten.
    size_t lastDateAddClose = std::string::npos;
    // The previous token was dropped altogether (a "top N" clause).
    bool droppedPrevious = false;
    // Where the last significant token ended: a limit goes there, before any
    // blank or comment that follows (a trailing "--" comment would swallow it).
    size_t lastSignificant = 0;
};

// The words that start a rewrite: each step of TPrzepisanie begins with one
// of them (or with "N" before a literal, a bracketed name, or on SQLite a
// slash date), so a text without any comes back from it as it was.
bool IsRewrittenWord(std::string_view AWord) {
    static const char* const Slowa[] = {"top", "getdate", "isnull", "len", "with", "dateadd", "cast", "datetime"};
    // Most words are none of them: their length or first letter tells.
    if (AWord.size() < 3 || AWord.size() > 8 || AWord.size() == 5) return false;
    if (std::strchr("tgilwdcTGILWDC", AWord[0]) == nullptr) return false;
    for (const char* slowo : Slowa) {
        const TToken token{TRodzaj::Slowo, AWord};
        if (Is(token, slowo)) return true;
    }
    return false;
}

// The bytes that begin no token longer than themselves and nothing a
// rewrite starts with: blanks and signs other than those of a literal, a
// name, a comment, a parameter, a number or a word. The first reading steps
// over them one by one without asking the tokenizer's questions.
struct TZnakiBezZnaczenia {
    bool Tablica[256] = {};
    TZnakiBezZnaczenia() {
        for (int c = 0; c < 0x80; ++c) {
            const unsigned char u = static_cast<unsigned char>(c);
            Tablica[c] = !IsWordStart(u) && !std::isdigit(u) && std::strchr("'\"[-/:", c) == nullptr;
        }
        Tablica[0] = true;  // strchr finds the terminator
    }
};

// The bytes between two literals of a long insert of values: blanks, the
// brackets and commas of its rows, digits. After a literal, a run of these
// up to the next quote holds nothing a rewrite starts with, and that quote
// begins the next literal (a number ends before it). At most 16 of them:
// the C library's strspn searches such a set many bytes at a time.
constexpr const char* ZnakiMiedzyLiteralami = " ,()0123456789";

// A first reading of a text for anything the dialect rewrites: it walks the
// tokens as ForEachToken cuts them, but skips a literal, a quoted name and a
// comment in one search each, the signs and blanks between tokens through a
// table, and after a literal the insert's bytes up to the next quote in one
// search (a long insert of values is mostly literals and those bytes). False
// only when the tokenizer's reading finds nothing either; true may be
// either.
bool MozeWymagac(const AnsiString& ATekst, TKLVSilnik ASilnik) {
    static const TZnakiBezZnaczenia bezZnaczenia;
    const std::string_view s = ATekst;
    const char* const text = ATekst.c_str();
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (bezZnaczenia.Tablica[c] || std::isspace(c)) {
            ++i;
        } else if (c == '\'') {
            const size_t end = EndOfQuoted(s, i, '\'');
            const size_t length = end - i;
            if (ASilnik == TKLVSilnik::Sqlite && (length == 12 || length == 21) && IsSlashDate(s.substr(i, length)))
                return true;
            i = end;
            if (i >= n) break;
            const void* quote = std::memchr(text + i, '\'', n - i);
            const size_t next = quote ? static_cast<size_t>(static_cast<const char*>(quote) - text) : n;
            // A terminator inside the text ends the run early, and the walk
            // reads on from there.
            if (i + std::strspn(text + i, ZnakiMiedzyLiteralami) >= next) i = next;
        } else if (c == '-' || c == '/') {
            if (i + 1 < n && c == '-' && s[i + 1] == '-') {
                i = s.find('\n', i);
            } else if (i + 1 < n && c == '/' && s[i + 1] == '*') {
                i = s.find("*/", i + 2);
                if (i != std::string_view::npos) i += 2;
            } else {
                ++i;
            }
        } else if (c == '"') {
            i = EndOfQuoted(s, i, '"');
        } else if (c == '[') {
            return true;
        } else if (c == ':') {
            ++i;
            if (i < n && IsWordStart(static_cast<unsigned char>(s[i])))
                while (i < n && IsWordChar(static_cast<unsigned char>(s[i]))) ++i;
        } else if (std::isdigit(c)) {
            ++i;
            while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
        } else if (IsWordStart(c)) {
            const size_t start = i++;
            while (i < n && IsWordChar(static_cast<unsigned char>(s[i]))) ++i;
            const std::string_view word = s.substr(start, i - start);
            if (IsRewrittenWord(word)) return true;
            if ((word == "N" || word == "n") && i < n && s[i] == '\'') return true;
        } else {
            ++i;
        }
    }
    return false;
}

}  // namespace

bool WymagaDostosowaniaWedlugTokenow(const AnsiString& ATekst, TKLVSilnik ASilnik) {
    bool wymaga = false;
    bool poN = false;  // the previous token was a word "N" or "n"
    ForEachToken(ATekst, [&](TRodzaj AKind, std::string_view AText) {
        const bool national = poN && AKind == TRodzaj::Literal;
        poN = AKind == TRodzaj::Slowo && (AText == "N" || AText == "n");
        wymaga = national || (AKind == TRodzaj::Slowo && IsRewrittenWord(AText)) ||
                 (AKind == TRodzaj::Nazwa && AText[0] == '[') ||
                 (AKind == TRodzaj::Literal && ASilnik == TKLVSilnik::Sqlite && IsSlashDate(AText));
        return !wymaga;
    });
    return wymaga;
}

bool WymagaDostosowania(const AnsiString& ATekst, TKLVSilnik ASilnik) {
    return MozeWymagac(ATekst, ASilnik) && WymagaDostosowaniaWedlugTokenow(ATekst, ASilnik);
}

AnsiString DostosujSQL(const AnsiString& ATekst, TKLVSilnik ASilnik) {
    return TPrzepisanie(Tokens(ATekst), ATekst.size(), ASilnik).Wynik();
}
