#pragma once
// What a failed statement says about the work it was part of. Some errors
// belong to the data (a value the column refuses, a rule of the database
// about the row) or to the statement (a syntax error, a missing column):
// doing the same again fails the same way. A fault of the database server or
// of the link to it does not: the connection was lost or refused, the server
// is shutting down or read-only (a standby after a failover), its disk or
// tablespace is full, it ran out of memory or met an I/O error, a statement
// ran out of time, a lock or a serialisation conflict with another writer,
// the account lost its rights, a database file cannot be opened or written
// just now. The same work succeeds once the server heals, so a caller keeps
// the work for later instead of refusing it. A unique key that refused a row
// is a third kind: another writer stored the same thing first.
//
// The kind is read from the driver's diagnostic records chained below the
// library's database error: for PostgreSQL the SQLSTATE by its class (08,
// 28, 3D, 40, 53, 57, 58, 72, F0, XX, HYT, and the single states 25006,
// 25P03, 42501, 55006, 55P03 and HY001; 23505 is the unique key), whichever database of the
// server the fault is in; for SQLite the result code it reports as the
// native error (busy, locked, out of memory, read-only, I/O, corrupt, full,
// cannot open; constraint with a UNIQUE message). The link's own query
// time-out counts as a link fault on both engines.

#include <vector>
#include "outside/connection/TKLVDialektSQL.h"

#include "platform/Exception.h"

enum class TKLVRodzajBleduBazy {
    Inny,                   // a fault of the data or of the caller
    AwariaPolaczenia,       // the server or the link to it failed; try again later
    NaruszenieUnikalnosci,  // a unique key refused the row
};

TKLVRodzajBleduBazy RodzajBleduBazy(const Exception& AWyjatek, TKLVSilnik ASilnik);
inline bool CzyAwariaPolaczenia(const Exception& AWyjatek, TKLVSilnik ASilnik) {
    return RodzajBleduBazy(AWyjatek, ASilnik) == TKLVRodzajBleduBazy::AwariaPolaczenia;
}
// The exception's message and, for a failed ODBC call, each of the driver's
// records as "[SQLSTATE] text", its lines apart: the link's own message says
// only which step failed, and a refused password, a server that is down and
// a database file that cannot be opened would read the same.
AnsiString TrescBleduBazy(const Exception& AWyjatek);
// One of the driver's records of a failed ODBC call: its SQLSTATE and its
// text, each line trimmed, blank lines dropped, a line end between them.
struct TKLVRekordSterownika {
    AnsiString Stan;
    AnsiString Tekst;
};
// The driver's records the exception carries, in order; none for an
// exception that is no failed ODBC call.
std::vector<TKLVRekordSterownika> RekordySterownika(const Exception& AWyjatek);

// Whether the exception is the library's database error (whatever its kind):
// its text is the driver's, which is for the log, not for a shop.
bool CzyBladBazy(const Exception& AWyjatek);
