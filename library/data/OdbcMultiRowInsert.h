#pragma once
// The multi-row form of a one-row insert, for drivers whose parameter arrays
// are slow. psqlODBC turns an array of n rows into one text of n separate
// INSERT statements, each in its own savepoint, and SQLite's driver executes
// an array row by row; one prepared statement that carries many row groups
// in its VALUES list runs at about the speed of the engine's own bulk load.
//
// Only the plainest form is rewritten, "INSERT INTO t [(columns)] VALUES
// (group)" with every marker inside the group and nothing after it but
// blanks, comments and one semicolon. Anything the scan cannot be sure of
// (dollar quotes, escape-string literals, bracketed or backquoted names, a
// second row group, ON CONFLICT, RETURNING, markers outside the group) keeps
// the statement as it is.

#include <string>
#include <string_view>

struct TOdbcMultiRowInsert {
    std::string Text;  // the statement with AGroups row groups; empty: not rewritable
    int MarkersPerGroup = 0;
};

// AText holds "?" markers only where the parameter list put them.
TOdbcMultiRowInsert OdbcMultiRowInsert(std::string_view AText, int AGroups);
