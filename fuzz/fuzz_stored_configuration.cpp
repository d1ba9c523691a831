// The exchange configuration stored in the retail database. A section holds
// whatever rows someone put there: loading it never fails for a row, what a
// save stores is what the next load reads, and load then save reaches a
// fixed point at once (a second save changes nothing).
//
// The database is made once per process (the schema and the demo data cost
// several inputs' time) and each input replaces the section's rows. What
// else a save writes (the payment-form mapping, the own-code section) it
// writes as the load read it. That nothing an input leaves changes the next
// is checked: one input in a hundred runs on a fresh database as well, and
// the kept one must store and read what the fresh one does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "exchange/app/OchronaHasla.h"
#include "exchange/app/SkIntKLVKonfig.h"
#include "fuzz/FuzzRetailDatabase.h"
#include "fuzz/FuzzSupport.h"
#include "library/data/TMOdbcFieldData.h"
#include "library/data/TMOdbcLink.h"
#include "outside/retaildb/TKLVDaneDemo.h"     // the fuzz build finds the database's
#include "outside/retaildb/TKLVSchematBazy.h"  // sources through the targets' includes
#include "platform/SysUtils.h"

namespace {

using TRows = std::vector<std::pair<std::string, std::string>>;

constexpr const char* Section = "SklepInternetowy";

// An SQL text literal of the retail dialect.
std::string Literal(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

using TTable = std::vector<std::vector<std::string>>;

// The rows of a statement, every column as text, read with the driver's own
// calls on the session's connection and decoded as the link decodes text.
// Not through a query of the data library: its data set, fields and row
// buffers took two thirds of the time of reading what a save stored, and the
// loads under test read through them already. The last text stays prepared:
// the section's read comes twice an input.
TTable Read(fuzz::TRetailDatabase& db, const std::string& sql) {
    TMOdbcLink* link = db.Baza->GetLink();
    SQLHSTMT& statement = db.Raw.Handle;
    if (!statement)
        fuzz::Require(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, link->GetHDbc(), &statement)),
                      "a statement of the driver's own is made");
    if (db.Raw.Prepared != sql) {
        db.Raw.Prepared.clear();
        const std::string text = OdbcEncodeText(sql, link->GetStatementCoding());
        fuzz::Require(SQL_SUCCEEDED(SQLPrepare(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
                                               static_cast<SQLINTEGER>(text.size()))),
                      "the read is prepared");
        db.Raw.Prepared = sql;
    }
    fuzz::Require(SQL_SUCCEEDED(SQLExecute(statement)), "the table is read");
    SQLSMALLINT columns = 0;
    fuzz::Require(SQL_SUCCEEDED(SQLNumResultCols(statement, &columns)), "the read has columns");
    TTable rows;
    // Room for a whole section at once, and for a row's columns.
    rows.reserve(128);
    SQLRETURN rc;
    while ((rc = SQLFetch(statement)) != SQL_NO_DATA) {
        fuzz::Require(SQL_SUCCEEDED(rc), "a row of the table is read");
        std::vector<std::string>& row = rows.emplace_back();
        row.reserve(static_cast<size_t>(columns));
        for (SQLSMALLINT column = 1; column <= columns; ++column) {
            // A long value comes in pieces, each but the last filling the
            // buffer but for its terminating zero.
            std::string bytes;
            char buffer[1024];
            SQLLEN length = 0;
            while ((rc = SQLGetData(statement, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, sizeof buffer,
                                    &length)) != SQL_NO_DATA) {
                fuzz::Require(SQL_SUCCEEDED(rc), "a value of the table is read");
                if (length == SQL_NULL_DATA) break;
                const bool whole = rc == SQL_SUCCESS && length != SQL_NO_TOTAL;
                bytes.append(buffer, whole ? static_cast<size_t>(length) : sizeof buffer - 1);
                if (whole) break;
            }
            row.push_back(OdbcDecodeText(bytes, link->GetValueCoding()));
        }
    }
    SQLFreeStmt(statement, SQL_CLOSE);
    return rows;
}

// The section's rows as the table holds them, in their order. Read
// straight from the table rather than through a configuration set: that
// costs a set of parameters per read, and it would hide a second row of a
// name, which the table shows.
TRows Stored(fuzz::TRetailDatabase& db) {
    TTable table = Read(
        db, "select Nazwa, Wartosc from KonfigParametr where Sekcja = " + Literal(Section) + " order by Kolejnosc");
    TRows rows;
    rows.reserve(table.size());
    for (auto& row : table) rows.emplace_back(std::move(row[0]), std::move(row[1]));
    return rows;
}

// The input as rows "name=value", one a line, values cut to the column.
TRows Rows(const std::string& input) {
    TRows rows;
    size_t start = 0;
    while (start < input.size() && rows.size() < 40) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq > 100) continue;
        rows.emplace_back(line.substr(0, eq), line.substr(eq + 1, 255));
    }
    return rows;
}

// What an input leaves: the section after each save, the protected
// password's stored texts blanked (each save protects it with a fresh
// nonce), the password read back and, when asked for, the rest of what a
// save writes.
struct TOutcome {
    TRows Saved;
    TRows Again;
    std::string Password;
    TTable Rest;
    bool operator==(const TOutcome&) const = default;
};

bool IsPassword(const std::string& name) { return name.rfind("HasloFTP", 0) == 0; }

void BlankPasswords(TRows& rows) {
    for (auto& [name, value] : rows)
        if (IsPassword(name)) value.clear();
}

// A statement of the target's own, with the driver's own call on the
// session's connection: the rows an input puts in place are not what is
// under test, and the statement path of the library took a tenth of the time
// the loads and saves left.
void Exec(fuzz::TRetailDatabase& db, const std::string& sql) {
    TMOdbcLink* link = db.Baza->GetLink();
    SQLHSTMT& statement = db.RawExec.Handle;
    if (!statement)
        fuzz::Require(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, link->GetHDbc(), &statement)),
                      "a statement of the driver's own is made");
    const std::string text = OdbcEncodeText(sql, link->GetStatementCoding());
    // A delete of no rows answers that there was no data.
    const SQLRETURN rc = SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
                                       static_cast<SQLINTEGER>(text.size()));
    fuzz::Require(SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA, "the target's statement runs");
    SQLFreeStmt(statement, SQL_CLOSE);
}

TOutcome Run(fuzz::TRetailDatabase& db, const std::string& input, bool withRest) {
    // The input's rows replace the section in one statement.
    Exec(db, std::string("delete from KonfigParametr where Sekcja = ") + Literal(Section));
    std::string insert;
    int order = 0;
    for (const auto& [name, value] : Rows(input))
        insert += std::string(insert.empty() ? "" : ", ") + "(" + Literal(Section) + ", " + std::to_string(order++) +
                  ", " + Literal(name) + ", " + Literal(value) + ")";
    if (!insert.empty()) Exec(db, "insert into KonfigParametr (Sekcja, Kolejnosc, Nazwa, Wartosc) values " + insert);

    TOutcome outcome;
    SkIntKLVKonfig first;
    first.Wczytaj(db.Wykazy.get());
    fuzz::Require(first.Zapisz(db.Wykazy.get()), "a loaded configuration saves");
    outcome.Saved = Stored(db);

    SkIntKLVKonfig second;
    second.Wczytaj(db.Wykazy.get());
    fuzz::Require(second.Zapisz(db.Wykazy.get()), "a configuration saved and loaded saves again");
    outcome.Again = Stored(db);
    const TRows& saved = outcome.Saved;
    const TRows& again = outcome.Again;
    fuzz::Require(again.size() == saved.size(), "a second save stores as many values");
    for (size_t i = 0; i < saved.size(); ++i) {
        fuzz::Require(again[i].first == saved[i].first, "a second save stores the same names");
        // The protected password differs by its fresh nonce, not by what it reads as.
        if (IsPassword(saved[i].first)) continue;
        fuzz::Require(again[i].second == saved[i].second, "a second save stores the same values");
    }
    fuzz::Require(second.HasloFTP == first.HasloFTP, "the password reads back");
    outcome.Password = second.HasloFTP;
    BlankPasswords(outcome.Saved);
    BlankPasswords(outcome.Again);
    if (withRest) {
        outcome.Rest = Read(db, "select Tabela, Id, Typ, Sciezka from Zasob order by Tabela, Id");
        for (auto& row : Read(db, "select Sekcja, Kolejnosc, Nazwa, Wartosc from KonfigParametr where Sekcja <> " +
                                      Literal(Section) + " order by Sekcja, Kolejnosc"))
            outcome.Rest.push_back(std::move(row));
    }
    return outcome;
}

}  // namespace

// Every input loads and saves the whole configuration twice, some ten
// thousand features of coverage.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::FewRareFeatures(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::TRetailDatabase db;
    static const bool keyed = [] {
        PlikKluczaHasel() = fuzz::ScratchFolder() + "/feldgate-hasla.klucz";
        return true;
    }();
    (void)keyed;
    static unsigned inputs = 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Text crosses the link as the system's 8-bit text; a NUL cannot.
    if (input.find('\0') != std::string::npos) return 0;

    const bool check = inputs++ % 100 == 0;
    const TOutcome kept = Run(db, input, check);
    if (check) {
        fuzz::TRetailDatabase fresh(fuzz::TRetailDatabase::FreshName);
        fuzz::Require(Run(fresh, input, true) == kept, "the kept database stores and reads what a fresh one does");
    }
    return 0;
}
