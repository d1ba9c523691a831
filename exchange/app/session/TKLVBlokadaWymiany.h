#pragma once
// The lock that makes one service the only one exchanging data through an
// exchange folder or with a retail database. Two services may reach the same
// folder under two paths (a link) and the same database under two connection
// names; each would re-send what the other sent and import the other's
// orders a second time. So the lock belongs to what is shared:
// - each exchange folder by its real path (links resolved): an exclusive
//   advisory lock on ".feldgate.lock" in it;
// - the database: on SQLite the same kind of lock on a file beside the
//   database file; on PostgreSQL a session advisory lock held by the
//   service's own connection (never a long-open transaction, which would
//   hold back the retail program's own writes).
// A holder keeps what it took for the life of the object, so a second
// service stays idle for as long as the first one runs. The system drops
// file locks when the holding process ends, however it ends, and the server
// drops an advisory lock with its connection, so a killed service never
// leaves anything locked; a reconnected session takes its database lock
// again at its next run.

#include <map>
#include <string>
#include <vector>

#include "platform/Text.h"

class TKLVBazaDanych;

class TKLVBlokadaWymiany {
public:
    TKLVBlokadaWymiany() = default;
    ~TKLVBlokadaWymiany();
    TKLVBlokadaWymiany(const TKLVBlokadaWymiany&) = delete;
    TKLVBlokadaWymiany& operator=(const TKLVBlokadaWymiany&) = delete;

    // Takes, without waiting, every lock of the folders and the database
    // that it does not hold yet; false when another holder has one or a lock
    // file cannot be opened (Blad() tells which, without saying what the
    // caller does about it). Locks taken stay taken.
    bool Zablokuj(const std::vector<AnsiString>& Foldery, TKLVBazaDanych* Baza);
    // Whether the last successful Zablokuj took over after a refusal: what
    // the other holder wrote meanwhile (the sent state) must be read again.
    bool Przejeto() const { return FPrzejeto; }
    void Odblokuj();
    const AnsiString& Blad() const { return FBlad; }
    // Whether the last refusal was a lock file that could not be opened: a
    // folder the service may not write, which no waiting mends.
    bool BrakDostepu() const { return FBrakDostepu; }

    // The lock file of a folder, by its real path.
    static std::string PlikBlokadyFolderu(const AnsiString& Folder);

private:
    bool ZablokujPlik(const std::string& Sciezka, const AnsiString& Czego);
    bool ZablokujBaze(TKLVBazaDanych* Baza);

    std::map<std::string, int> FPliki;  // lock file -> descriptor holding it
    AnsiString FBlad;
    bool FOdmowa = false;
    bool FBrakDostepu = false;
    bool FPrzejeto = false;
};
