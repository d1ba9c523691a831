/*
 * Checks the SQL literals that ToDBField and the two Chars2Str methods build from byte texts. The
 * static TxTools::DBLiterals picks the form: 1 joins terms with +, 2 wraps them in CONCAT, 3 joins
 * them with ||, and the other values tested give the standard quoted text. Tables fix the exact
 * spelling, then a strict reader parses literals made from random bytes and the result is compared
 * with the source. NUL bytes are dropped from the literals, so expected values leave them out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "library/foundation/TxTools.h"

using namespace std::string_literals;

namespace {

class TxToolsSql : public ::testing::Test {
protected:
    // DBLiterals is static and would otherwise carry the last dialect into later tests.
    void TearDown() override { TxTools::DBLiterals = 0; }

    // Leaves the dialect set until TearDown. A negative maxLength means no cut.
    static AnsiString Literal(int dialect, const AnsiString& text, int maxLength = -1) {
        TxTools::DBLiterals = dialect;
        return TxTools(text).ToDBField(maxLength);
    }
};

// A strict reader of the literal forms, as the engine each one is written for
// reads them. It answers the value only when the whole literal is consumed;
// `backslashInRuns` false refuses a backslash inside a quoted run, so a
// literal it accepts reads the same whatever the server's backslash setting.
class TLiteralReader {
public:
    TLiteralReader(const AnsiString& sql, const char* joiner, const char* function, bool backslashInRuns)
        : FSql(sql), FJoiner(joiner), FFunction(function), FBackslashInRuns(backslashInRuns) {}

    // Terms and joiners must alternate: once a joiner is taken another term has to follow, so a
    // trailing joiner fails. When no joiner follows, the loop ends and leftover text is refused.
    std::optional<AnsiString> Read() {
        AnsiString value;
        for (bool first = true;; first = false) {
            if (!first && !Take(FJoiner)) break;
            if (!ReadTerm(value)) return std::nullopt;
        }
        if (FPos != FSql.size()) return std::nullopt;
        return value;
    }

    // CONCAT(term,term,…) or a single term.
    std::optional<AnsiString> ReadConcat() {
        // A failed Take moves nothing, so Read starts from the same position.
        if (!Take("CONCAT(")) return Read();
        AnsiString value;
        for (bool first = true;; first = false) {
            if (!first && !Take(",")) break;
            if (!ReadTerm(value)) return std::nullopt;
        }
        if (!Take(")") || FPos != FSql.size()) return std::nullopt;
        return value;
    }

private:
    // FPos moves only on a full match, so it cannot pass the end of FSql; a remainder shorter than
    // the token compares unequal.
    bool Take(const std::string& token) {
        if (FSql.compare(FPos, token.size(), token) != 0) return false;
        FPos += token.size();
        return true;
    }

    bool ReadTerm(AnsiString& value) {
        if (Take("'")) return ReadRun(value);
        if (!Take(std::string(FFunction) + "(")) return false;
        size_t digits = 0;
        int code = 0;
        while (FPos < FSql.size() && std::isdigit(static_cast<unsigned char>(FSql[FPos]))) {
            code = code * 10 + (FSql[FPos++] - '0');
            ++digits;
        }
        // Refuses "char()" for lack of digits and "char(300)" because the code would not fit one
        // byte.
        if (digits == 0 || code > 255 || !Take(")")) return false;
        value += static_cast<char>(code);
        return true;
    }

    bool ReadRun(AnsiString& value) {
        while (FPos < FSql.size()) {
            const char c = FSql[FPos++];
            if (c == '\\' && !FBackslashInRuns) return false;
            if (c != '\'') {
                value += c;
                continue;
            }
            // A quote followed by a quote stands for one; a quote followed by anything else ends
            // the run. In '''' the first was taken by ReadTerm, the middle pair gives one quote
            // and the last closes.
            if (FPos < FSql.size() && FSql[FPos] == '\'') {
                value += '\'';
                ++FPos;
                continue;
            }
            return true;
        }
        return false;  // never closed
    }

    // A reference, so the literal must live as long as the reader.
    const AnsiString& FSql;
    std::string FJoiner;
    const char* FFunction;
    bool FBackslashInRuns;
    size_t FPos = 0;
};

std::optional<AnsiString> ReadStandard(const AnsiString& sql) {
    // The standard form uses neither this joiner nor this function name, so only a single quoted
    // run can be accepted. Backslashes are allowed because the form leaves them as they are.
    TLiteralReader reader(sql, "\x01never", "never", true);
    return reader.Read();
}

std::optional<AnsiString> ReadCharFunction(const AnsiString& sql) {
    TLiteralReader reader(sql, " + ", "char", false);
    return reader.Read();
}

std::optional<AnsiString> ReadMySql(const AnsiString& sql) {
    // The joiner is one the form does not write: without CONCAT only a single term passes, and
    // inside it ReadConcat uses the comma.
    TLiteralReader reader(sql, "\x01never", "char", false);
    return reader.ReadConcat();
}

std::optional<AnsiString> ReadPostgre(const AnsiString& sql) {
    TLiteralReader reader(sql, "||", "chr", false);
    return reader.Read();
}

AnsiString WithoutNul(AnsiString text) {
    std::erase(text, '\0');
    return text;
}

}  // namespace

TEST_F(TxToolsSql, EmptyTextIsTwoQuotesInEveryDialect) {
    for (int dialect : {0, 1, 2, 3, 9, -1}) EXPECT_EQ(Literal(dialect, ""), "''") << dialect;
    EXPECT_EQ(TxTools("").Chars2StrMySQL(), "''");
    EXPECT_EQ(TxTools("").Chars2StrPostgre(), "''");
    // Dropping the NUL leaves no terms, and the result must still be a valid empty literal.
    EXPECT_EQ(Literal(1, "\0"s), "''");
}

TEST_F(TxToolsSql, StandardFormDoublesQuotesAndKeepsEveryOtherByte) {
    struct Case {
        AnsiString text;
        AnsiString literal;
    };
    // In the fourth case the backslash stays single and only the quote is doubled, so this form
    // relies on a server that reads a backslash as an ordinary character.
    const Case cases[] = {
        {"abc", "'abc'"},
        {"O'Brien", "'O''Brien'"},
        {"a\\b", "'a\\b'"},
        {"\\'", "'\\'''"},
        {"a\r\nb", "'a\r\nb'"},
        {Ansi("Zażółć „gęślą” – €"), AnsiString("'") + Ansi("Zażółć „gęślą” – €") + "'"},
        {"'; drop table Towar; --", "'''; drop table Towar; --'"},
        {"a\0b"s, "'ab'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Literal(0, c.text), c.literal);
        EXPECT_EQ(Literal(7, c.text), c.literal);  // any other value is the standard form
    }
}

// Every text of up to five bytes made of a letter, a quote, a NUL and a
// letter of the upper half, cut at every length, and long texts with the
// changed bytes at their ends and next to one another: the standard form is
// the text cut, without its NULs, each quote doubled, between two quotes.
TEST_F(TxToolsSql, StandardFormOfEveryShortTextAndOfLongOnes) {
    // The cut counts source bytes, NULs included, and comes before they are dropped: a, NUL, b cut
    // at 2 gives 'a'.
    auto expected = [](const AnsiString& text, int maxLength) {
        AnsiString out = "'";
        const size_t cut = maxLength < 0 ? text.size() : std::min(text.size(), static_cast<size_t>(maxLength));
        for (size_t i = 0; i < cut; ++i) {
            if (text[i] == '\0') continue;
            if (text[i] == '\'') out += '\'';
            out += text[i];
        }
        return out + "'";
    };
    const char bytes[] = {'a', '\'', '\0', '\xBF'};
    std::vector<AnsiString> texts = {""};
    // The list grows while it is walked: each text shorter than five bytes adds four longer ones,
    // and the loop stops at the first of five. That makes 1 + 4 + 16 + 64 + 256 + 1024 = 1365
    // texts.
    for (size_t from = 0; texts[from].size() < 5; ++from)
        for (char b : bytes) texts.push_back(texts[from] + b);
    const AnsiString run(10000, 'x');
    for (const AnsiString& ends : {"''"s, "\0\0"s, "'\0"s, "\0'"s})
        texts.push_back(ends.substr(0, 1) + run + "''\0\0'" + run + ends.substr(1));
    // For the long texts 10001 is the first byte plus the run of 10000, so that cut falls just
    // before the middle quotes; 10003 takes two of them.
    for (const AnsiString& text : texts)
        for (int maxLength : {-1, 0, 1, 2, 3, 4, 10001, 10003}) {
            SCOPED_TRACE(testing::Message() << text.size() << " bytes cut at " << maxLength);
            EXPECT_EQ(Literal(0, text, maxLength), expected(text, maxLength));
        }
}

TEST_F(TxToolsSql, MaximumLengthCutsBeforeQuoting) {
    EXPECT_EQ(Literal(0, "abcdef", 3), "'abc'");
    EXPECT_EQ(Literal(0, "abcdef", 0), "''");
    EXPECT_EQ(Literal(0, "abcdef", -1), "'abcdef'");
    EXPECT_EQ(Literal(0, "abcdef", 99), "'abcdef'");
    // Three source bytes are kept, and the doubling then makes the literal longer than the limit.
    EXPECT_EQ(Literal(0, "ab'cd", 3), "'ab'''");
    EXPECT_EQ(Literal(1, "ab'cd", 3), "'ab' + char(39)");
    EXPECT_EQ(Literal(3, "ab\\cd", 3), "'ab'||chr(92)");
}

TEST_F(TxToolsSql, CharacterFunctionForm) {
    struct Case {
        AnsiString text;
        AnsiString literal;
    };
    // Each byte that cannot stay in a run gets a term of its own, so CR LF gives two. The "\x01"
    // and "a" are separate literals because a is a hex digit and would join the escape.
    const Case cases[] = {
        {"ab'c", "'ab' + char(39) + 'c'"},
        {"'", "char(39)"},
        {"\x01"
         "a",
         "char(1) + 'a'"},
        {"a\\", "'a' + char(92)"},
        {"\"x\"", "char(34) + 'x' + char(34)"},
        {"\x10\x1F\x7F", "'\x10\x1F\x7F'"},  // 16..31 and 127 stay in runs
        {Ansi("żółw"), AnsiString("'") + Ansi("żółw") + "'"},
        {"\x80\xA0", "char(128) + char(160)"},
        {"a\r\nb", "'a' + char(13) + char(10) + 'b'"},
        {"a\0b"s, "'ab'"},
    };
    for (const Case& c : cases) EXPECT_EQ(Literal(1, c.text), c.literal);
}

TEST_F(TxToolsSql, MySqlForm) {
    struct Case {
        AnsiString text;
        AnsiString literal;
    };
    // CONCAT appears only for two or more terms. A quote stays in its run, doubled, while a
    // backslash ends the run; in the sixth case the quote after it therefore opens a run of its
    // own.
    const Case cases[] = {
        {"ab", "'ab'"},
        {"ab\x01", "CONCAT('ab',char(1))"},
        {"\x01"
         "a",
         "CONCAT(char(1),'a')"},
        {"\x01\x02", "CONCAT(char(1),char(2))"},
        {"a'b", "'a''b'"},
        {"a\\b", "CONCAT('a',char(92),'b')"},
        {"\\'", "CONCAT(char(92),'''')"},
        {Ansi("„cytat” €"), AnsiString("'") + Ansi("„cytat” €") + "'"},
        {"a\0\x01"s, "CONCAT('a',char(1))"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TxTools(c.text).Chars2StrMySQL(), c.literal);
        EXPECT_EQ(Literal(2, c.text), c.literal);
    }
}

TEST_F(TxToolsSql, PostgreSqlForm) {
    struct Case {
        AnsiString text;
        AnsiString literal;
    };
    // In the fifth case the backslash leaves the run as chr(92), so it cannot act on the quote
    // behind it, which is doubled as usual.
    const Case cases[] = {
        {"ab\x01"
         "c",
         "'ab'||chr(1)||'c'"},
        {"\x01", "chr(1)"},
        {"\x01"
         "a",
         "chr(1)||'a'"},
        {"a\\", "'a'||chr(92)"},
        {"\\'; drop table Towar; --", "chr(92)||'''; drop table Towar; --'"},
        {"it's", "'it''s'"},
        {Ansi("Łódź „x” ¤"), AnsiString("'") + Ansi("Łódź „x” ¤") + "'"},
        {"a\r\n", "'a'||chr(13)||chr(10)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TxTools(c.text).Chars2StrPostgre(), c.literal);
        EXPECT_EQ(Literal(3, c.text), c.literal);
    }
}

// Every byte string reads back as itself (less its NUL bytes) and the literal
// is consumed exactly to its end: no text can close it early.
TEST_F(TxToolsSql, EveryFormReadsBackExactlyWhateverTheBytes) {
    // The fixed seed lets a failing round be repeated.
    std::mt19937 random(1250);
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> hostile(0, 5);
    const char hostileBytes[] = {'\'', '\\', '"', '\r', '\n', '\0'};
    for (int round = 0; round < 400; ++round) {
        AnsiString text;
        // Even rounds draw from all 256 byte values; odd rounds draw only from the six special
        // ones, so that quotes, backslashes and NULs often meet.
        for (int n = length(random); n > 0; --n)
            text += round % 2 ? hostileBytes[hostile(random)] : static_cast<char>(byte(random));
        const AnsiString expected = WithoutNul(text);
        // The reader's empty result differs from any text, so a refused literal fails here too.
        EXPECT_EQ(ReadStandard(Literal(0, text)), expected);
        EXPECT_EQ(ReadCharFunction(Literal(1, text)), expected);
        EXPECT_EQ(ReadMySql(Literal(2, text)), expected);
        EXPECT_EQ(ReadPostgre(Literal(3, text)), expected);
    }
}

TEST_F(TxToolsSql, DBPrintableChar) {
    struct Case {
        int code;
        bool printable;
    };
    // Codes above 127 are decided one by one: 185, the letter ą, is printable, while 128, 160 and
    // 255 are not.
    const Case cases[] = {
        {0, false},   {15, false}, {16, true},  {20, true},  {32, true},   {34, false},
        {39, false},  {92, false}, {126, true}, {127, true}, {128, false}, {160, false},
        {255, false}, {165, true}, {185, true}, {140, true}, {243, true},  {191, true},
    };
    for (const Case& c : cases) EXPECT_EQ(TxTools::DBPrintableChar(static_cast<char>(c.code)), c.printable) << c.code;
    for (char letter : Ansi("ĄąĆćĘęŁłŃńÓóŚśŹźŻż")) EXPECT_TRUE(TxTools::DBPrintableChar(letter));
}

// Trimming takes control codes as well as spaces. A text with nothing left gives one space, not an
// empty text.
TEST_F(TxToolsSql, ToASEParamTrimsOrGivesOneSpace) {
    EXPECT_EQ(TxTools("  ab c \t").ToASEParam(), "ab c");
    EXPECT_EQ(TxTools("\x01x\x20").ToASEParam(), "x");
    EXPECT_EQ(TxTools("   ").ToASEParam(), " ");
    EXPECT_EQ(TxTools("").ToASEParam(), " ");
    EXPECT_EQ(TxTools(Ansi(" ż ")).ToASEParam(), Ansi("ż"));
}
