#pragma once
// What a failed statement says about the work it was part of. Most errors
// belong to the data (a value the column refuses, a missing row, a rule of
// the caller): doing the same again fails the same way. A fault of the link
// to the database does not: the connection was lost or refused, the server
// is shutting down, a statement ran out of time, a lock or a serialisation
// conflict with another writer, a database file that cannot be opened or
// written just now. The same work succeeds once the database is back, so a
// caller keeps the work for later instead of refusing it. A unique key that
// refused a row is a third kind: another writer stored the same thing first.
//
// The kind is read from the driver's diagnostic records chained below the
// library's database error: the SQLSTATE class for PostgreSQL (08
// connection, 40 transaction rollback, 57 operator intervention, HYT
// time-outs, 55P03 lock not available, 23505 unique violation) and the
// result code SQLite reports as the native error (busy, locked, read-only,
// I/O, full, cannot open; constraint with a UNIQUE message). The link's own
// query time-out counts as a link fault on both engines.

#include "outside/connection/TKLVDialektSQL.h"
#include "platform/Exception.h"

enum class TKLVRodzajBleduBazy {
    Inny,                   // a fault of the data or of the caller
    AwariaPolaczenia,       // the link to the database failed; try again later
    NaruszenieUnikalnosci,  // a unique key refused the row
};

TKLVRodzajBleduBazy RodzajBleduBazy(const Exception& AWyjatek, TKLVSilnik ASilnik);
inline bool CzyAwariaPolaczenia(const Exception& AWyjatek, TKLVSilnik ASilnik) {
    return RodzajBleduBazy(AWyjatek, ASilnik) == TKLVRodzajBleduBazy::AwariaPolaczenia;
}
// Whether the exception is the library's database error (whatever its kind):
// its text is the driver's, which is for the log, not for a shop.
bool CzyBladBazy(const Exception& AWyjatek);
