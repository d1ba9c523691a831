#pragma once
// Private to the order import: how an order file of the shop is taken from
// the import folder. The shop's uploader may still be writing a file when a
// run lists it, and the folder is one that others write, so a file is read
// only when it is a regular file under its own name (never through a link),
// has not changed for the settle time, and did not change while it was read.
//
// "Not changed for the settle time" is what the service itself saw: the same
// size and times at looks at least the settle time apart on its own tick.
// The file's times are only compared with themselves, never with the
// service's clock: a file server's clock an hour off would hold every file
// back for the hour, or take a file still being written.
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/Text.h"

namespace klv_import {

enum class TStanPlikuZamowien {
    Gotowy,       // read whole, settled and unchanged while it was read
    Zapisywany,   // changed within the settle time or while it was read
    Dowiazanie,   // a symbolic link stands under the name: never read
    ZaDuzy,       // above the size limit: not read
    Zniknal,      // no longer there
    Niedostepny,  // cannot be opened or read, or is no regular file (Blad)
};

// What the service saw of a file at its last look.
struct TStanPliku {
    dev_t Urzadzenie = 0;
    ino_t Wezel = 0;
    long long Rozmiar = 0;
    long long Zmiana = 0;  // modification time in nanoseconds
    long long Status = 0;  // status change time in nanoseconds
    bool operator==(const TStanPliku& B) const {
        return Urzadzenie == B.Urzadzenie && Wezel == B.Wezel && Rozmiar == B.Rozmiar && Zmiana == B.Zmiana &&
               Status == B.Status;
    }
};

// The importer's looks at the files of its folder, kept from run to run.
class TObserwacjePlikow {
public:
    // Seconds the file has been seen unchanged, by the platform tick, with
    // this look: 0 at its first look and after any change.
    double Niezmieniony(const std::string& Sciezka, const TStanPliku& Stan);
    void Zapomnij(const std::string& Sciezka) { FPliki.erase(Sciezka); }
    // Forgets the files no longer listed.
    void Zostaw(const std::set<std::string>& Sciezki);

private:
    struct TObserwacja {
        TStanPliku Stan;
        uint32_t Tik = 0;         // the tick of the last look
        double Niezmieniony = 0;  // seconds unchanged up to that look
    };
    std::map<std::string, TObserwacja> FPliki;
};

struct TPlikZamowien {
    std::string Bajty;
    // SHA-256 in hex of the file's name and bytes: what the exchange that
    // reads it keys its delivery by (XmlImportPochodzenie.cpp), wherever
    // its folder is.
    AnsiString SkrotTresci;
    // SHA-256 of the file's folder by its inode number, its name and its
    // bytes: the same file in the same folder, also when the folder is
    // reached by another path (a link re-pointed, another mount point); a
    // copy in another folder or another file of the same name does not give
    // it. Earlier versions keyed the delivery by it alone.
    AnsiString SkrotFolderu;
    // The digest that versions before that gave the same file, which took
    // the folder's resolved path in.
    AnsiString SkrotDawny;
    long long Rozmiar = 0;
    // Seconds the service has seen the file unchanged (TObserwacjePlikow).
    double Wiek = 0;
    TStanPliku Stan;  // as it was read
    int Blad = 0;     // errno of Niedostepny
    // The read lease was refused because the file is another user's and
    // the process lacks CAP_LEASE: the settle time alone decided.
    bool BezPrawaDzierzawy = false;
};

TStanPlikuZamowien CzytajPlikZamowien(const AnsiString& Sciezka, double CzasUstalenia, long long MaksRozmiar,
                                      TObserwacjePlikow& Obserwacje, TPlikZamowien& Plik);
// The file's state now, without following a link; false when it cannot be
// looked at.
bool StanPliku(const AnsiString& Sciezka, TStanPliku& Stan);

// Whether some process holds a file open for writing. An uploader that
// pauses (a slow line, a stalled FTP client) leaves the file unchanged for
// as long as it likes while it still means to write; the settle time
// cannot tell that from a file that is done, the kernel can: it refuses a
// read lease while anyone holds the file open for writing. The lease needs
// the service to own the file (or CAP_LEASE) and a file system that keeps
// leases; where it cannot be asked (EACCES, EINVAL, ENOSYS) the answer is
// NieWiadomo and the settle time alone decides.
enum class TPisarzPliku {
    Brak,       // nobody holds it open for writing
    Jest,       // someone does: the file is not settled
    NieWiadomo  // the lease cannot be asked for here
};
// Of a file opened read-only by the caller; ABezPrawa, when given, is set
// when the answer is NieWiadomo for want of CAP_LEASE on another user's file
// (and not for a file system without leases).
TPisarzPliku PisarzPliku(int Uchwyt, bool* ABezPrawa = nullptr);
// Of the file under a name, opened without following a link.
TPisarzPliku PisarzPliku(const AnsiString& Sciezka);
// True the first time in the process it is asked: the lease's refusal for
// want of CAP_LEASE is a lasting property of how the service was started,
// so its warning is logged once, not for every file of every run.
bool PierwszyBrakPrawaDzierzawy();

// SHA-256 of the bytes in lower-case hex.
AnsiString SkrotSha256(std::string_view Bajty);

}  // namespace klv_import
