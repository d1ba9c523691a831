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
#include <string>
#include <vector>

#include "platform/Text.h"

class TKLVKlientFtp {
public:
    // How TLS is used, in the numbering of the FTP settings record.
    enum TTrybTLS { tlsBrak = 0, tlsNiejawny = 1, tlsWymagany = 2, tlsJesliMozna = 3 };

    struct TUstawienia {
        AnsiString Host;
        AnsiString Uzytkownik;
        AnsiString Haslo;
        int Port = 21;
        bool Pasywny = true;
        // Milliseconds without an answer or data before a command fails;
        // 0 or less keeps libcurl's own limits.
        int TimeoutOdczytu = -1;
        int TrybTLS = tlsBrak;
        // 3 TLS 1.0, 4 TLS 1.1, 5 TLS 1.2 (that version only); any other
        // value: the highest both sides speak, TLS 1.0 at least.
        int WersjaTLS = 5;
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
    void UstawGotowy(bool Gotowy);

    void* FCurl = nullptr;
    TUstawienia FUstawienia;
    AnsiString FKatalog;
    // The folder the server put the session in at login, as it named it.
    std::string FWejscie;
    bool FGotowy = false;
};

// A name that may go into a command: no line breaks, no NUL.
bool KLVFtpNazwaBezpieczna(const AnsiString& Nazwa);
