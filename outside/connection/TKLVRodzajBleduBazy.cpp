#include "outside/connection/TKLVRodzajBleduBazy.h"

#include "library/data/EMOdbcError.h"
#include "library/foundation/EMException.h"
#include "platform/SysUtils.h"

namespace {

// SQLite's primary result codes (the low byte of an extended one).
constexpr int SqliteConstraint = 19;
constexpr int SqliteAwarie[] = {
    5,   // SQLITE_BUSY: another connection holds the lock
    6,   // SQLITE_LOCKED
    7,   // SQLITE_NOMEM: the process ran out of memory
    8,   // SQLITE_READONLY: the file may not be written just now
    10,  // SQLITE_IOERR
    11,  // SQLITE_CORRUPT: the database file, not the row
    13,  // SQLITE_FULL
    14,  // SQLITE_CANTOPEN: the file or its journal cannot be opened
    15,  // SQLITE_PROTOCOL
};

bool Zaczyna(const AnsiString& ATekst, const char* APrefiks) { return ATekst.rfind(APrefiks, 0) == 0; }

// The classes of PostgreSQL's states that tell of the server, not of the
// statement or its values: the same write succeeds once the server heals.
// A whole class, so a state of it this list never heard of counts as well.
constexpr const char* KlasySerwera[] = {
    "08",   // connection exception
    "28",   // the login refused
    "3D",   // the database is not there
    "40",   // transaction rollback: serialisation failure, deadlock
    "53",   // insufficient resources: disk (a full tablespace), memory,
            // connections
    "57",   // operator intervention: shutdown, cancel, starting up
    "58",   // system error: I/O of the server
    "72",   // snapshot failure
    "F0",   // the server's configuration file
    "XX",   // internal error of the server
    "HYT",  // the driver's time-outs
};
// Single states of a class whose other states belong to the statement or
// follow an earlier error of the same transaction (25P02).
constexpr const char* StanySerwera[] = {
    "25006",  // read-only transaction: a standby after a failover, or
              // default_transaction_read_only set
    "25P03",  // the server ended a session idle in a transaction
    "55006",  // object in use
    "55P03",  // lock not available
    "42501",  // insufficient privilege: the account's rights, not the row
    "HY001",  // the driver could not allocate memory
};

TKLVRodzajBleduBazy RodzajPostgresql(const AnsiString& AStan) {
    if (AStan == "23505") return TKLVRodzajBleduBazy::NaruszenieUnikalnosci;
    for (const char* klasa : KlasySerwera)
        if (Zaczyna(AStan, klasa)) return TKLVRodzajBleduBazy::AwariaPolaczenia;
    for (const char* stan : StanySerwera)
        if (AStan == stan) return TKLVRodzajBleduBazy::AwariaPolaczenia;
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

std::vector<TKLVRekordSterownika> RekordySterownika(const Exception& AWyjatek) {
    std::vector<TKLVRekordSterownika> rekordy;
    const auto* rodzina = dynamic_cast<const EMException*>(&AWyjatek);
    if (!rodzina) return rekordy;
    for (int i = 0; i < rodzina->GetTopicCount(); ++i) {
        const auto* sterownik = dynamic_cast<const EMOdbcDriverError*>(rodzina->GetTopics(i));
        if (!sterownik) continue;
        // Each of the driver's lines stays a line of its own, without the
        // indent of its continuation lines: the log gives each its own line.
        const AnsiString surowy = sterownik->GetDriverMessage();
        AnsiString komunikat;
        size_t od = 0;
        while (od <= surowy.size()) {
            size_t koniec = surowy.find('\n', od);
            if (koniec == AnsiString::npos) koniec = surowy.size();
            const AnsiString linia = Trim(surowy.substr(od, koniec - od));
            if (!linia.empty()) komunikat += (komunikat.empty() ? "" : "\n") + linia;
            od = koniec + 1;
        }
        rekordy.push_back({sterownik->GetSqlState(), komunikat});
    }
    return rekordy;
}

AnsiString TrescBleduBazy(const Exception& AWyjatek) {
    AnsiString tekst = AWyjatek.GetAnsiMessage();
    for (const TKLVRekordSterownika& r : RekordySterownika(AWyjatek)) tekst += " [" + r.Stan + "] " + r.Tekst;
    return tekst;
}
