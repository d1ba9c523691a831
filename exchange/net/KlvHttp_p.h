#pragma once
// One HTTP(S) transfer on libcurl, shared by the REST client and the SOAP
// clients. Certificates are always verified against the authorities of the
// network settings. A transfer blocks its thread; another thread may cut it
// off with Rozlacz, which closes its socket so that the blocked call returns
// at once with a transport error.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

struct TKlvZapytanieHttp {
    std::string Metoda = "GET";  // "GET" or "POST"
    std::string Adres;
    std::vector<std::string> Naglowki;  // whole header lines, "Name: value"
    std::string Body;                   // sent by POST
    std::string AgentUzytkownika;       // empty: no User-Agent line
    // Follows up to KlvMaksPrzekierowan redirections, never from HTTPS to
    // plain HTTP.
    bool Przekierowania = false;
    bool BasicAuth = false;
    std::string Uzytkownik;
    std::string Haslo;
};

constexpr long KlvMaksPrzekierowan = 5;

struct TKlvOdpowiedzHttp {
    bool Odpowiedz = false;  // the server answered with a status line
    long Kod = 0;            // its status
    std::string Body;
    std::string Blad;  // transport error text when no answer came
};

class TKlvPolaczenieHttp {
public:
    TKlvPolaczenieHttp() = default;
    TKlvPolaczenieHttp(const TKlvPolaczenieHttp&) = delete;
    TKlvPolaczenieHttp& operator=(const TKlvPolaczenieHttp&) = delete;

    TKlvOdpowiedzHttp Wykonaj(const TKlvZapytanieHttp& Zapytanie);
    // From any thread: ends the running transfer, if any, as a failure.
    void Rozlacz();
    // A transfer holds a connection right now.
    bool Polaczony() const;

private:
    friend struct TKlvHttpGniazdo;
    mutable std::mutex FBlokada;
    int FGniazdo = -1;  // socket of the running transfer
    std::atomic<bool> FPrzerwij{false};
};

// Percent-encoding of a form or query value: everything but the unreserved
// characters of the URI syntax.
std::string KlvKodujUrl(const std::string& Tekst);
