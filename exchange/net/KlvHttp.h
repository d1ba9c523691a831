#pragma once
// One HTTP(S) request on libcurl, for every part of the program that talks
// HTTP: the REST client, the SOAP clients and the page visit after an
// export. Certificates are always verified against the authorities of the
// network settings (the system's store unless they name others). A request
// blocks its thread; another thread may cut it off with Rozlacz, which
// closes its socket so that the blocked call returns at once with a
// transport error.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

constexpr long KlvMaksPrzekierowan = 5;

struct TKlvZapytanieHttp {
    std::string Metoda = "GET";  // "GET" or "POST"
    std::string Adres;
    std::vector<std::string> Naglowki;  // whole header lines, "Name: value"
    std::string Body;                   // sent by POST
    std::string AgentUzytkownika;       // empty: no User-Agent line
    // Follows up to MaksPrzekierowan redirections, never from HTTPS to
    // plain HTTP unless NaZwyklyHttp allows it.
    bool Przekierowania = false;
    long MaksPrzekierowan = KlvMaksPrzekierowan;
    bool NaZwyklyHttp = false;
    bool BasicAuth = false;
    std::string Uzytkownik;
    std::string Haslo;
    // An address without "scheme://" is refused; otherwise libcurl takes it
    // as plain HTTP.
    bool TylkoZeSchematem = true;
    // Speaks HTTP/1.0 instead of libcurl's choice.
    bool Http10 = false;
    // Allows TLS 1.0 and newer whatever libcurl's own lowest version is.
    bool OdTls10 = false;
    // Seconds; 0 keeps libcurl's limits.
    long LimitPolaczenia = 0;
    long LimitCalosci = 0;
    // The answer's body is read and dropped instead of kept.
    bool BezTresci = false;
};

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
