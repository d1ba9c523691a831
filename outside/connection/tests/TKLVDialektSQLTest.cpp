#include "outside/connection/TKLVDialektSQL.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "library/data/testsupport/OdbcTestEngines.h"

namespace {

struct TPrzypadek {
    const char* Retail;
    const char* Sqlite;
    const char* Postgresql;
};

// Statements in the retail dialect and what each engine is sent.
const TPrzypadek Przypadki[] = {
    {"select DokId from Dok", "select DokId from Dok", "select DokId from Dok"},
    {"select top 1 UzId, Login from Uzytkownik order by UzId",
     "select UzId, Login from Uzytkownik order by UzId limit 1",
     "select UzId, Login from Uzytkownik order by UzId limit 1"},
    {"SELECT TOP (5) * FROM Towar", "SELECT * FROM Towar limit 5", "SELECT * FROM Towar limit 5"},
    {"select distinct top 3 Kod from Towar", "select distinct Kod from Towar limit 3",
     "select distinct Kod from Towar limit 3"},
    {"select D.DokId, (select top 1 Tekst from TekstDok T where T.DokId = D.DokId and T.Znaczenie = 16) as IdObcy "
     "from Dok D where D.TypDok = 49",
     "select D.DokId, (select Tekst from TekstDok T where T.DokId = D.DokId and T.Znaczenie = 16 limit 1) as IdObcy "
     "from Dok D where D.TypDok = 49",
     "select D.DokId, (select Tekst from TekstDok T where T.DokId = D.DokId and T.Znaczenie = 16 limit 1) as IdObcy "
     "from Dok D where D.TypDok = 49"},
    {"select top 1 Nazwa from Kraj -- the first\n", "select Nazwa from Kraj limit 1 -- the first\n",
     "select Nazwa from Kraj limit 1 -- the first\n"},
    {"update Dok set Param1 = 7, Zmiana = getdate() where DokId = 3",
     "update Dok set Param1 = 7, Zmiana = strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime') where DokId = 3",
     "update Dok set Param1 = 7, Zmiana = localtimestamp where DokId = 3"},
    {"select isnull(max(TowId), 0) + 1 from Towar", "select coalesce(max(TowId), 0) + 1 from Towar",
     "select coalesce(max(TowId), 0) + 1 from Towar"},
    {"select ISNULL (Nazwa, '') from Towar where Nazwa is null",
     "select coalesce (Nazwa, '') from Towar where Nazwa is null",
     "select coalesce (Nazwa, '') from Towar where Nazwa is null"},
    {"select len(Kod) from Towar", "select length(Kod) from Towar", "select length(Kod) from Towar"},
    {"select [Nazwa], [Nr Sklepu] from [Sklep]", "select Nazwa, \"Nr Sklepu\" from Sklep",
     "select Nazwa, \"Nr Sklepu\" from Sklep"},
    {"select * from Towar with (nolock) where TowId = 1", "select * from Towar where TowId = 1",
     "select * from Towar where TowId = 1"},
    {"select cast(Data as datetime) from Dok", "select cast(Data as text) from Dok",
     "select cast(Data as timestamp) from Dok"},
    {"select N'zł' from Waluta", "select 'zł' from Waluta", "select 'zł' from Waluta"},
    // The library's slash dates: compared ones take SQLite's stored form.
    {"select * from Towar where Zmiana >= '2026/12/17 10:00:00'",
     "select * from Towar where Zmiana >= '2026-12-17 10:00:00'",
     "select * from Towar where Zmiana >= '2026/12/17 10:00:00'"},
    {"insert into Zasob (Tabela, Id, Typ, Sciezka) values (1, 0, '1', '2026/12/17 10:00:00')",
     "insert into Zasob (Tabela, Id, Typ, Sciezka) values (1, 0, '1', '2026/12/17 10:00:00')",
     "insert into Zasob (Tabela, Id, Typ, Sciezka) values (1, 0, '1', '2026/12/17 10:00:00')"},
    // Literals, quoted names, comments and parameters stay as they are.
    {"insert into TekstDok values (1, 16, 'select top 1 getdate() isnull(a,b) -- x /* y */ [z] '' with (nolock)')",
     "insert into TekstDok values (1, 16, 'select top 1 getdate() isnull(a,b) -- x /* y */ [z] '' with (nolock)')",
     "insert into TekstDok values (1, 16, 'select top 1 getdate() isnull(a,b) -- x /* y */ [z] '' with (nolock)')"},
    {"select \"top\" from t /* select top 1 getdate() */ where a = :top",
     "select \"top\" from t /* select top 1 getdate() */ where a = :top",
     "select \"top\" from t /* select top 1 getdate() */ where a = :top"},
    {"select 'it''s', '\\' from t", "select 'it''s', '\\' from t", "select 'it''s', '\\' from t"},
    {"select 'a''', '''', 'b''''c', [d]]e from t where x = len('''')",
     "select 'a''', '''', 'b''''c', d]e from t where x = length('''')",
     "select 'a''', '''', 'b''''c', d]e from t where x = length('''')"},
    // Not a clause of a select: left alone.
    // The days after a date, in both forms the retail statements use.
    {"select NrDok from Dok D where dateadd(day, D.TerminPlat, D.Data) <= '2026/12/17 00:00:00'",
     "select NrDok from Dok D where datetime(D.Data, '+' || (D.TerminPlat) || ' days') <= '2026-12-17 00:00:00'",
     "select NrDok from Dok D where (D.Data + (D.TerminPlat) * interval '1 day') <= '2026/12/17 00:00:00'"},
    {"select NrDok from Dok D where cast(D.Data as date) + D.TerminPlat <= '2026/12/17 00:00:00'",
     "select NrDok from Dok D where date(D.Data, '+' || (D.TerminPlat) || ' days') <= '2026-12-17 00:00:00'",
     "select NrDok from Dok D where cast(D.Data as date) + D.TerminPlat <= '2026/12/17 00:00:00'"},
    // Across line ends, followed by a further condition.
    {" and dateadd(day, D.TerminPlat, D.Data) <= '2026/07/10'\r\nand D.DoZaplaty <> D.Zaplacono\r\n + "
     "coalesce(D.Kwota12, 0.0)",
     " and datetime(D.Data, '+' || (D.TerminPlat) || ' days') <= '2026-07-10 00:00:00'\r\nand D.DoZaplaty <> "
     "D.Zaplacono\r\n + coalesce(D.Kwota12, 0.0)",
     " and (D.Data + (D.TerminPlat) * interval '1 day') <= '2026/07/10'\r\nand D.DoZaplaty <> D.Zaplacono\r\n + "
     "coalesce(D.Kwota12, 0.0)"},
    {" and cast(D.Data as date) + D.TerminPlat <= '2026/07/10'\r\nand D.DoZaplaty <> D.Zaplacono",
     " and date(D.Data, '+' || (D.TerminPlat) || ' days') <= '2026-07-10'\r\nand D.DoZaplaty <> D.Zaplacono",
     " and cast(D.Data as date) + D.TerminPlat <= '2026/07/10'\r\nand D.DoZaplaty <> D.Zaplacono"},
    {"select cast(Data as date), cast(Data as date) + 7 from Dok",
     "select date(Data), date(Data, '+' || (7) || ' days') from Dok",
     "select cast(Data as date), cast(Data as date) + 7 from Dok"},
    {"select top from t", "select top from t", "select top from t"},
    {"select getdate from t", "select getdate from t", "select getdate from t"},
    {"", "", ""},
    {"select 'unterminated", "select 'unterminated", "select 'unterminated"},
};

TEST(TKLVDialektSQLTest, RetailStatementsBecomeEachEnginesText) {
    for (const TPrzypadek& p : Przypadki) {
        SCOPED_TRACE(p.Retail);
        EXPECT_EQ(DostosujSQL(p.Retail, TKLVSilnik::Sqlite), p.Sqlite);
        EXPECT_EQ(DostosujSQL(p.Retail, TKLVSilnik::Postgresql), p.Postgresql);
    }
}

// The check that lets a statement pass without the rewrite must never pass
// one that the rewrite changes: every case above, each of its pieces (so
// that a word, a literal or a bracket is cut at every place) and each with
// its letters in the other case, on both engines.
TEST(TKLVDialektSQLTest, ATextPassedWithoutTheRewriteIsOneTheRewriteLeavesAsItIs) {
    std::vector<AnsiString> texts = {"select N'x'",   "select n'x'",        "select N 'x'",     "select NN'x'",
                                     "select [a",     "x = '2026/12/17'",   "x = '2026-12-17'", "WITH (NOLOCK)",
                                     "select Len(a)", "DateAdd(day, 1, d)", "cast(d AS DATE)",  "select top 1 a"};
    for (const TPrzypadek& p : Przypadki) {
        const std::string text = p.Retail;
        for (size_t from = 0; from < text.size(); ++from)
            for (size_t length : {size_t{3}, size_t{9}, size_t{20}, text.size()})
                texts.push_back(text.substr(from, length));
    }
    const size_t cased = texts.size();
    for (size_t i = 0; i < cased; ++i) {
        AnsiString other = texts[i];
        for (char& c : other)
            c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                            : static_cast<char>(std::toupper(c));
        texts.push_back(other);
    }
    int passed = 0, rewritten = 0;
    for (const AnsiString& text : texts) {
        for (const TKLVSilnik engine : {TKLVSilnik::Sqlite, TKLVSilnik::Postgresql}) {
            const bool changed = DostosujSQL(text, engine) != text;
            if (!WymagaDostosowania(text, engine)) {
                ++passed;
                EXPECT_FALSE(changed) << text;
            }
            rewritten += changed;
        }
    }
    // Both kinds are among them, many of each.
    EXPECT_GT(passed, 1000);
    EXPECT_GT(rewritten, 1000);
    // A long insert of values names no word of the dialect in its literals'
    // stead, and a slash date stored in one is no comparison.
    AnsiString insert = "insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values ";
    for (int i = 0; i < 200; ++i)
        insert +=
            (i ? ", ('Sklep', " : "('Sklep', ") + std::to_string(i) + ", 'top', 'select top 1 [x] N''y'' 2026/12/17')";
    EXPECT_FALSE(WymagaDostosowania(insert, TKLVSilnik::Sqlite));
    EXPECT_FALSE(WymagaDostosowania(insert, TKLVSilnik::Postgresql));
    EXPECT_TRUE(WymagaDostosowania(insert + " -- x\nselect getdate()", TKLVSilnik::Postgresql));
}

// The quick reading agrees with the tokenizer's on every text: each thing
// the dialect rewrites and near misses of it, standing free, inside a
// literal, a quoted name, both kinds of comment, a parameter's name, a
// number and a longer word, and each pair of them in a row, since the
// quick reading steps over literals and comments in one search and could
// lose its place after one. Texts the rewrite needs must be among them,
// and texts it does not.
TEST(TKLVDialektSQLTest, TheQuickCheckAnswersAsTheTokenizerDoes) {
    // The things the dialect rewrites and their near misses, then signs and
    // blanks that begin or end other tokens.
    const char* const things[] = {"top",     "TOP",      "getdate", "isnull", "Len",    "with",        "dateadd",
                                  "cast",    "DateTime", "N'x'",    "n'x'",   "N 'x'",  "NN'x'",       "[a]",
                                  "[a",      "tops",     "_top",    "top_",   "top$",   "5top",        "5a$top",
                                  ":top",    ": top",    "@len",    "#with",  "x.cast", "\xc3\xb3top", "\xa0top",
                                  "top\xa0", "select",   "insert",  "values"};
    const char* const dates[] = {"'2026/12/17'", "'2026/12/17 01:02:03'", "'2026-12-17'"};
    const char* const signs[] = {"\n", "\t", "-", "--", "- -", "/", "/*", "*/", "*", "'",
                                 "''", "\"", "]", ":",  "1.5", "(", ")",  ",",  "=", "<"};
    std::vector<std::string> pieces(std::begin(things), std::end(things));
    pieces.insert(pieces.end(), std::begin(dates), std::end(dates));
    pieces.insert(pieces.end(), std::begin(signs), std::end(signs));
    // A terminator inside the text, which a search of C strings would stop at.
    pieces.push_back(std::string("a\0top", 6));
    std::vector<std::string> texts;
    for (const std::string& a : pieces) {
        for (const std::string& b : pieces) {
            texts.push_back(a + b);
            texts.push_back(a + " " + b);
        }
        // The piece hidden in every kind of token that keeps its text, and
        // standing after one, where a wrong end of that token would show.
        // The last two: after a literal and the bytes between the rows of
        // an insert, which the quick reading passes over in one search.
        for (const char* around :
             {"'%'", "\"%\"", "[%]", "-- %\n", "/* % */", ":p%", "1%", "q%", "%q", "'a', (1) %", "'a' 12%'b', ('c'"}) {
            const std::string wrapper = around;
            const size_t at = wrapper.find('%');
            const std::string inside = wrapper.substr(0, at) + a + wrapper.substr(at + 1);
            texts.push_back(inside);
            texts.push_back(inside + " top");
            texts.push_back(inside + "top");
            texts.push_back("x " + inside + " y");
        }
    }
    int needed = 0, notNeeded = 0;
    for (const std::string& text : texts) {
        for (const TKLVSilnik engine : {TKLVSilnik::Sqlite, TKLVSilnik::Postgresql}) {
            const bool tokens = WymagaDostosowaniaWedlugTokenow(text, engine);
            EXPECT_EQ(WymagaDostosowania(text, engine), tokens) << '"' << text << '"';
            (tokens ? needed : notNeeded) += 1;
        }
    }
    EXPECT_GT(needed, 1000);
    EXPECT_GT(notNeeded, 1000);
}

}  // namespace

// The two forms of "the date n days after", run on each engine: an invoice
// due before the limit or at the limit day's midnight is found, one due after
// it is not.
class TKLVDialektSQLEngines : public ::testing::TestWithParam<std::string> {};

TEST_P(TKLVDialektSQLEngines, DaysAfterADateCompareAsDates) {
    const std::string engine = GetParam();
    const TKLVSilnik silnik = engine == "sqlite" ? TKLVSilnik::Sqlite : TKLVSilnik::Postgresql;
    OdbcTestEngines::DropTable(engine, "DialektDni");
    OdbcTestEngines::Exec(engine, "create table DialektDni (NrDok varchar(10), Data timestamp, TerminPlat integer)");
    OdbcTestEngines::Exec(engine, "insert into DialektDni values ('A', '2026-12-01 10:00:00', 10)");
    OdbcTestEngines::Exec(engine, "insert into DialektDni values ('B', '2026-12-10 00:00:00', 14)");
    // Due at midnight of the limit day: within the limit in either literal form.
    OdbcTestEngines::Exec(engine, "insert into DialektDni values ('C', '2026-12-07 00:00:00', 10)");
    for (const char* due : {"dateadd(day, D.TerminPlat, D.Data)", "cast(D.Data as date) + D.TerminPlat"})
        for (const char* limit : {"'2026/12/17 00:00:00'", "'2026/12/17'"}) {
            SCOPED_TRACE(std::string(due) + " <= " + limit);
            const AnsiString sql = DostosujSQL(
                AnsiString("select D.NrDok from DialektDni D where ") + due + " <= " + limit + " order by D.NrDok",
                silnik);
            const auto rows = OdbcTestEngines::QueryRaw(engine, sql);
            ASSERT_EQ(rows.size(), 2u) << sql;
            ASSERT_TRUE(rows[0][0] && rows[1][0]);
            EXPECT_EQ(*rows[0][0], "A");
            EXPECT_EQ(*rows[1][0], "C");
        }
    OdbcTestEngines::DropTable(engine, "DialektDni");
}

INSTANTIATE_TEST_SUITE_P(Engines, TKLVDialektSQLEngines, ::testing::ValuesIn(OdbcTestEngines::Names()));
