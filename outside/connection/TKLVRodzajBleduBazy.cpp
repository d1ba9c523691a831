#include "outside/connection/TKLVRodzajBleduBazy.h"

#include "library/data/EMOdbcError.h"
#include "library/foundation/EMException.h"

namespace {

// SQLite's primary result codes (the low byte of an extended one).
constexpr int SqliteConstraint = 19;
constexpr int SqliteAwarie[] = {
    5,   // SQLITE_BUSY: another connection holds the lock
    6,   // SQLITE_LOCKED
    8,   // SQLITE_READONLY: the file may not be written just now
    10,  // SQLITE_IOERR
    13,  // SQLITE_FULL
    14,  // SQLITE_CANTOPEN: the file or its journal cannot be opened
    15,  // SQLITE_PROTOCOL
};

bool Zaczyna(const AnsiString& ATekst, const char* APrefiks) { return ATekst.rfind(APrefiks, 0) == 0; }

TKLVRodzajBleduBazy RodzajPostgresql(const AnsiString& AStan) {
    if (AStan == "23505") return TKLVRodzajBleduBazy::NaruszenieUnikalnosci;
    if (Zaczyna(AStan, "08") || Zaczyna(AStan, "40") || Zaczyna(AStan, "57") || Zaczyna(AStan, "HYT") ||
        AStan == "55P03")
        return TKLVRodzajBleduBazy::AwariaPolaczenia;
    return TKLVRodzajBleduBazy::Inny;
}

TKLVRodzajBleduBazy RodzajSqlite(const EMOdbcDriverError& ARekord) {
    const int kod = ARekord.GetNativeError() & 0xFF;
    for (int awaria : SqliteAwarie)
        if (kod == awaria) return TKLVRodzajBleduBazy::AwariaPolaczenia;
    if (kod == SqliteConstraint && ARekord.GetDriverMessage().find("UNIQUE") != AnsiString::npos)
        return TKLVRodzajBleduBazy::NaruszenieUnikalnosci;
    // The driver manager's own states, for a link that was never made.
    if (Zaczyna(ARekord.GetSqlState(), "08") || Zaczyna(ARekord.GetSqlState(), "HYT"))
        return TKLVRodzajBleduBazy::AwariaPolaczenia;
    return TKLVRodzajBleduBazy::Inny;
}

}  // namespace

TKLVRodzajBleduBazy RodzajBleduBazy(const Exception& AWyjatek, TKLVSilnik ASilnik) {
    const auto* blad = dynamic_cast<const EMException*>(&AWyjatek);
    if (!blad) return TKLVRodzajBleduBazy::Inny;
    // The first record that tells decides: a driver may add records of
    // other states behind the one that explains the failure.
    for (int i = 0; i < blad->GetTopicCount(); ++i) {
        const EMException* temat = blad->GetTopics(i);
        if (const auto* odbc = dynamic_cast<const EMOdbcError*>(temat)) {
            if (odbc->GetNumber() == EMOdbcError::QueryTimeout) return TKLVRodzajBleduBazy::AwariaPolaczenia;
            continue;
        }
        const auto* rekord = dynamic_cast<const EMOdbcDriverError*>(temat);
        if (!rekord) continue;
        const TKLVRodzajBleduBazy rodzaj =
            ASilnik == TKLVSilnik::Sqlite ? RodzajSqlite(*rekord) : RodzajPostgresql(rekord->GetSqlState());
        if (rodzaj != TKLVRodzajBleduBazy::Inny) return rodzaj;
    }
    return TKLVRodzajBleduBazy::Inny;
}

bool CzyBladBazy(const Exception& AWyjatek) {
    const auto* blad = dynamic_cast<const EMException*>(&AWyjatek);
    if (!blad) return false;
    for (int i = 0; i < blad->GetTopicCount(); ++i)
        if (dynamic_cast<const EMOdbcError*>(blad->GetTopics(i))) return true;
    return false;
}
