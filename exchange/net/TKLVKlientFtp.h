#pragma once
// The FTP and FTPS connection the exchange clients drive, on libcurl.
//
// The exchange modules think in the commands of an FTP session: connect and
// log in, change folder, list names, ask for a size, store, retrieve, delete,
// rename, disconnect. libcurl thinks in transfers. This class keeps one easy
// handle for the whole session (so the control connection is reused) and
// turns each command into one transfer or one quoted command. Files are
// addressed by their full path from the login folder and curl never changes
// folder itself, so every command means the same whatever ran before it.
//
// Failures raise `Exception` carrying the server's own answer (for example
// "550 No files found."), which the callers search for the words they know.
// Names that reach a command are checked: a line break would smuggle a second
// command to the server.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/app/KLVTls.h"
#include "platform/Text.h"

// What a TKLVWspolneLogowanieFtp keeps; internal.
struct TWspolneLogowanie;

class TKLVKlientFtp {
public:
    struct TUstawienia {
        AnsiString Host;
        AnsiString Uzytkownik;
        AnsiString Haslo;
        int Port = 21;
        bool Pasywny = true;
        // Milliseconds without an answer or data before a command fails;
        // 0 or less keeps libcurl's own limits.
        int TimeoutOdczytu = -1;
        int TrybTLS = tlsBrak;  // a TTrybTLS
        // A TWersjaTLS (that version only); any other value: the highest
        // both sides speak, TLS 1.0 at least.
        int WersjaTLS = wersjaTLS12;
        // Certificate authorities: a bundle file, a folder, or both empty for
        // the system's store. Certificates and host names are always verified.
        AnsiString PlikCA;
        AnsiString KatalogCA;
    };

    TKLVKlientFtp();
    ~TKLVKlientFtp();
    TKLVKlientFtp(const TKLVKlientFtp&) = delete;
    TKLVKlientFtp& operator=(const TKLVKlientFtp&) = delete;

    // Connects and logs in; the session is ready afterwards.
    void Polacz(const TUstawienia& Ustawienia);
    void Rozlacz();
    bool Gotowy() const { return FGotowy; }

    // Checks that the folder exists and makes it the folder of the later
    // commands; "./" and the empty text are the login folder.
    void ZmienKatalog(const AnsiString& Katalog);
    // The bare name list (NLST) of the current folder in the server's order;
    // with a mask ("*.xml"), the names that match it, letter case ignored.
    std::vector<AnsiString> ListaNazw(const AnsiString& Maska = AnsiString());
    // The size the server gives, -1 when it gives none (a missing file).
    // The transfer type is set to binary first: some servers refuse a size
    // in ASCII mode, which would make an existing file look absent.
    int64_t Rozmiar(const AnsiString& Nazwa);
    // Retrieves a file whole: the local file is replaced only once every
    // byte has arrived.
    void Pobierz(const AnsiString& Nazwa, const AnsiString& SciezkaLokalna);
    void Wyslij(const AnsiString& SciezkaLokalna, const AnsiString& Nazwa);
    void Usun(const AnsiString& Nazwa);
    void ZmienNazwe(const AnsiString& Stara, const AnsiString& Nowa);

    // Bytes moved so far and the size when known, during Pobierz and Wyslij.
    std::function<void(int64_t Zrobione, int64_t Calosc)> OnPraca;
    // Called with true when the session becomes ready, false when it ends.
    std::function<void(bool Gotowy)> OnStatus;

    // What one command collects from curl; internal.
    struct TPrzebieg;

private:
    void Przygotuj();
    void Wykonaj(TPrzebieg& Przebieg, const char* Operacja);
    std::string Sciezka(const AnsiString& Nazwa) const;
    std::string Adres(const std::string& Sciezka) const;
    // The server and account a shared login is kept for.
    std::string KluczLogowania() const;
    void UstawGotowy(bool Gotowy);

    // The shared login this session joined, if any; it outlives the handle.
    std::shared_ptr<TWspolneLogowanie> FWspolne;
    void* FCurl = nullptr;
    TUstawienia FUstawienia;
    AnsiString FKatalog;
    // The folder the server put the session in at login, as it named it.
    std::string FWejscie;
    bool FGotowy = false;
};

// One login for a run of FTP jobs. While an object of this class lives, a
// session that a client on this thread ends leaves its logged-in connection
// behind, and the next client for the same server and account takes it up
// instead of connecting and logging in again: an export that sends its files
// one by one, each by a job of its own, logs in once. A remote folder that
// has been entered once over the shared login is not entered again. The
// connection is closed (QUIT) when the object and the last client that used
// it are gone. An inner object while another lives on the thread changes
// nothing. Not for sharing between threads.
class TKLVWspolneLogowanieFtp {
public:
    TKLVWspolneLogowanieFtp();
    ~TKLVWspolneLogowanieFtp();
    TKLVWspolneLogowanieFtp(const TKLVWspolneLogowanieFtp&) = delete;
    TKLVWspolneLogowanieFtp& operator=(const TKLVWspolneLogowanieFtp&) = delete;

private:
    std::shared_ptr<TWspolneLogowanie> F;
};

// A name that may go into a command: no line breaks, no NUL.
bool KLVFtpNazwaBezpieczna(const AnsiString& Nazwa);
// A name from the server's listing that may become a local file: a plain
// file name that stays inside the local folder (no separator, no "..") and
// that a listing or a log line shows as it is (no control characters).
bool KLVFtpNazwaPlikuZListy(const AnsiString& Nazwa);
