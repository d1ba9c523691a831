#pragma once
// Real FTP servers on 127.0.0.1 for the exchange tests: vsftpd in plain,
// explicit-TLS and implicit-TLS modes with a certificate authority made for
// the run, and a scripted pyftpdlib server for the faults (refused rename,
// dropped connection, slow answers). Each server lives as long as its object.
#include <string>
#include <vector>

#include <sys/types.h>

// A certificate authority and a server certificate for "localhost" and
// 127.0.0.1 (or for another name, to prove that host names are checked).
struct TTestoweCA {
    std::string Katalog;
    std::string PlikCA;
    std::string Certyfikat;
    std::string Klucz;
    // Empty Katalog when openssl failed.
    static TTestoweCA Utworz(const std::string& Katalog, const std::string& NazwaHosta = "localhost");
};

class TSerwerFtp {
public:
    enum TRodzaj { Zwykly, JawnyTLS, WymaganyTLS, NiejawnyTLS };

    // vsftpd serving a fresh folder as the root of the test user.
    static TSerwerFtp Vsftpd(TRodzaj Rodzaj, const TTestoweCA* CA = nullptr);
    // The scripted server; faults as the script names them ("refuse-rename",
    // "drop-retr", "slow-300" ...).
    static TSerwerFtp Skryptowy(const std::vector<std::string>& Usterki = {});

    TSerwerFtp(TSerwerFtp&& Inny) noexcept;
    TSerwerFtp& operator=(TSerwerFtp&&) = delete;
    ~TSerwerFtp();

    bool Dziala() const { return FPid > 0 && FPort > 0; }
    // Why it could not start, for the skip message.
    const std::string& Powod() const { return FPowod; }
    int Port() const { return FPort; }
    const std::string& Uzytkownik() const { return FUzytkownik; }
    const std::string& Haslo() const { return FHaslo; }
    // The folder the test user lands in, on this machine.
    const std::string& Katalog() const { return FKatalog; }
    // The commands the server received (the scripted server logs them).
    std::vector<std::string> Polecenia() const;

private:
    TSerwerFtp() = default;
    pid_t FPid = -1;
    int FPort = 0;
    std::string FUzytkownik, FHaslo, FKatalog, FRobocze, FDziennik, FPowod;
};

// Writes a file with the given bytes; true on success.
bool ZapiszTestowyPlik(const std::string& Sciezka, const std::string& Tresc);
std::string CzytajTestowyPlik(const std::string& Sciezka);
