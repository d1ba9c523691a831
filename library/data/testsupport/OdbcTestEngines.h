#pragma once
// The two database engines the ODBC tests run on, ready to connect to:
// - "sqlite": Debian's SQLite3 ODBC driver on a database file in a temporary
//   folder of this test program;
// - "postgresql": Debian's PostgreSQL ODBC driver ("PostgreSQL ANSI") on a
//   PostgreSQL server that this test program starts on first use (initdb and
//   the server run as an unprivileged user, in a temporary folder, on a free
//   loopback port with its unix socket in that folder) and stops at exit. A
//   watchdog stops it and removes its folder when the program dies early.
//
// Nothing depends on the machine's odbcinst.ini: the connect strings name the
// driver libraries by path. The PostgreSQL database holds Windows-1250 texts
// (ENCODING WIN1250, C collation) and the connection sets client_encoding
// to WIN1250 and standard_conforming_strings on, so every byte 1..255 of a
// text travels unchanged.
//
// Typical use in a parameterised test:
//   INSTANTIATE_TEST_SUITE_P(Engines, MyTest, testing::ValuesIn(OdbcTestEngines::Names()));
//   auto link = OdbcTestEngines::NewConnectedLink(GetParam());

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Text.h"

class TMOdbcLink;

namespace OdbcTestEngines {

// "sqlite" and "postgresql".
const std::vector<std::string>& Names();

// A connect string for SQLDriverConnect. For "postgresql" the server is
// started on the first call. Any other name fails the calling test
// (std::invalid_argument).
std::string ConnectString(const std::string& engine);

// A link without owner whose OnGetConnectString hands it the engine's
// connect string, connected.
std::unique_ptr<TMOdbcLink> NewConnectedLink(const std::string& engine);
// The same, not yet connected.
std::unique_ptr<TMOdbcLink> NewLink(const std::string& engine);

// Runs one statement on a plain ODBC connection of the engine's own, kept
// for the program (autocommit), so that tests can set up tables and look at
// what the library stored without going through the library. The text is
// Windows-1250 and is converted to UTF-8 for SQLite, as the link does.
// Throws std::runtime_error with the driver's messages on failure.
void Exec(const std::string& engine, const AnsiString& sql);
// Drops the table when it exists.
void DropTable(const std::string& engine, const AnsiString& table);
// The rows of a query on that connection, every value as the driver's raw
// bytes (SQL_C_CHAR, no conversion); none for null.
using TRawRow = std::vector<std::optional<std::string>>;
std::vector<TRawRow> QueryRaw(const std::string& engine, const AnsiString& sql);

// The started PostgreSQL server (starting it when needed), for tools that
// talk to it directly (psql).
struct TPostgresServer {
    std::string Host;  // 127.0.0.1
    int Port = 0;
    std::string SocketDir;  // the unix socket's folder
    std::string Database;
    std::string User;
    std::string Password;
    std::string BinDir;  // initdb, pg_ctl, psql
};
const TPostgresServer& Postgres();
// Stops the started server at once ("pg_ctl stop -m immediate", as a crash
// or a hasty operator would): every open connection is cut. The fixture's
// own connection goes with it and is made again on its next use.
void StopPostgres();
// Starts the stopped server again, on the same port.
void StartPostgres();

// The SQLite database file.
std::string SqliteDatabasePath();

}  // namespace OdbcTestEngines
