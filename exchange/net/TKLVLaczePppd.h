#pragma once
// The dial-up line through pppd, the PPP daemon of the system.
//
// The phone book is a folder of pppd peer files (empty: the system's own,
// /etc/ppp/peers, through "call"); an entry is a peer file in it, named as
// a plain file name. pppd is started with an argument vector and
// "updetach", so the started process ends when the line is up (status 0)
// or has failed (another status); the daemon that then holds the line is
// found by the unique "ipparam" of its command line and hung up with
// SIGTERM. The dial-up user name and password reach pppd as an options file
// read from an inherited pipe, never on its command line.
#include <sys/types.h>

#include <map>
#include <mutex>
#include <string>

#include "exchange/net/TKLVLaczeDodzwaniane.h"

class TKLVLaczePppd : public IKLVLaczeDodzwaniane {
public:
    // AProgram: pppd's path; ASieci: the folder of the network interfaces.
    explicit TKLVLaczePppd(std::string AProgram, std::string ASieci = "/sys/class/net");

    // pppd's path when it is installed, else empty.
    static std::string ZnajdzPppd();
    // An entry name that names a peer file in its folder and nothing else.
    static bool CzyNazwaPolaczenia(const AnsiString& ANazwa);
    // The options file that hands pppd the user name and the password.
    static std::string OpcjeLogowania(const AnsiString& AUzytkownik, const AnsiString& AHaslo);

    // The PPP interfaces that are up.
    int IloscAktywnych() override;
    long Wybierz(const AnsiString& KsiazkaTelefoniczna, const AnsiString& Polaczenie, const AnsiString& Uzytkownik,
                 const AnsiString& Haslo, AnsiString& Opis) override;
    bool Stan(long Uchwyt, TStan& Stan) override;
    bool Rozlacz(long Uchwyt) override;

private:
    struct TLinia {
        pid_t Wybierajacy = 0;  // the started pppd while it dials
        int Status = -1;        // its exit status once it has ended
        pid_t Demon = 0;        // the daemon that holds the line
        std::string Znacznik;   // the line's ipparam
    };
    pid_t ZnajdzDemona(const std::string& AZnacznik) const;
    void SprawdzWybierajacego(TLinia& ALinia);

    std::string FProgram;
    std::string FSieci;
    std::mutex FBlokada;
    std::map<long, TLinia> FLinie;
    long FNastepny = 1;
};
