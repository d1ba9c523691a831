/*
 * Carries out one HTTP request per Wykonaj call on a fresh libcurl handle, and lets another thread
 * cut it short. Wykonaj blocks while libcurl calls back to open and close the socket, store the
 * body and ask whether to go on. The cut works through shared state: FGniazdo, guarded by
 * FBlokada, names the socket to shut down, and the atomic FPrzerwij stops the transfer at the next
 * progress call.
 */
#include "exchange/net/KlvHttp.h"

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "exchange/net/KlvCurl_p.h"
#include "exchange/net/TKLVUstawieniaSieci.h"

// Socket callbacks that keep FGniazdo in step with what libcurl has open, so Rozlacz has a
// descriptor to act on while Wykonaj is blocked.
struct TKlvHttpGniazdo {
    static curl_socket_t Otworz(void* klient, curlsocktype, struct curl_sockaddr* adres) {
        auto* polaczenie = static_cast<TKlvPolaczenieHttp*>(klient);
        // Close-on-exec keeps the socket from leaking into a program started meanwhile.
        const int fd = socket(adres->family, adres->socktype | SOCK_CLOEXEC, adres->protocol);
        if (fd < 0) return CURL_SOCKET_BAD;
        std::lock_guard<std::mutex> lock(polaczenie->FBlokada);
        polaczenie->FGniazdo = fd;
        // A cut that came before the socket existed still applies to it.
        if (polaczenie->FPrzerwij) shutdown(fd, SHUT_RDWR);
        return fd;
    }
    static int Zamknij(void* klient, curl_socket_t fd) {
        auto* polaczenie = static_cast<TKlvPolaczenieHttp*>(klient);
        {
            std::lock_guard<std::mutex> lock(polaczenie->FBlokada);
            // Forgotten before the close: once closed, the number may be reused, and Rozlacz would
            // shut down an unrelated descriptor. The comparison leaves a newer socket's record
            // alone when an older one closes.
            if (polaczenie->FGniazdo == fd) polaczenie->FGniazdo = -1;
        }
        return close(fd);
    }
};

namespace {

size_t Zapisz(char* dane, size_t rozmiar, size_t ile, void* cel) {
    static_cast<std::string*>(cel)->append(dane, rozmiar * ile);
    // libcurl takes any other count than the one it offered as a write error and ends the
    // transfer.
    return rozmiar * ile;
}

size_t Odrzuc(char*, size_t rozmiar, size_t ile, void*) { return rozmiar * ile; }

// A nonzero result makes libcurl abort, which also covers moments when there is no socket to shut
// down.
int Postep(void* przerwij, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(przerwij)->load() ? 1 : 0;
}

bool MaSchemat(const std::string& adres) {
    const auto pos = adres.find("://");
    if (pos == std::string::npos || pos == 0) return false;
    for (size_t i = 0; i < pos; ++i) {
        const char ch = adres[i];
        const bool znak = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                          ch == '+' || ch == '-' || ch == '.';
        if (!znak) return false;
    }
    return true;
}

}  // namespace

TKlvOdpowiedzHttp TKlvPolaczenieHttp::Wykonaj(const TKlvZapytanieHttp& Zapytanie) {
    // A cut belongs to one request; one left from an earlier call must not stop this one.
    FPrzerwij = false;
    TKlvOdpowiedzHttp wynik;
    if (!KlvCurlGotowy()) {
        wynik.Blad = curl_easy_strerror(CURLE_FAILED_INIT);
        return wynik;
    }
    // Without a scheme libcurl would guess the protocol itself, so a caller that wants it explicit
    // gets an error before anything is sent.
    if (Zapytanie.TylkoZeSchematem && !MaSchemat(Zapytanie.Adres)) {
        wynik.Blad = std::string(curl_easy_strerror(CURLE_UNSUPPORTED_PROTOCOL)) + ": " + Zapytanie.Adres;
        return wynik;
    }
    TKlvCurl curl(curl_easy_init());
    if (!curl) {
        wynik.Blad = curl_easy_strerror(CURLE_FAILED_INIT);
        return wynik;
    }
    const TKLVUstawieniaSieci ustawienia = TKLVUstawieniaSieci::Biezace();
    // Zeroed so that an empty first byte later means libcurl left no detailed message.
    char bufor[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, Zapytanie.Adres.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, bufor);
    KlvWeryfikujCertyfikaty(c, ustawienia.PlikCA, ustawienia.KatalogCA);
    if (Zapytanie.OdTls10) curl_easy_setopt(c, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_0);
    if (Zapytanie.Http10) curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    if (Zapytanie.LimitPolaczenia > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, Zapytanie.LimitPolaczenia);
    if (Zapytanie.LimitCalosci > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT, Zapytanie.LimitCalosci);
    if (!Zapytanie.AgentUzytkownika.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, Zapytanie.AgentUzytkownika.c_str());
    curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, &TKlvHttpGniazdo::Otworz);
    curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &TKlvHttpGniazdo::Zamknij);
    curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Postep);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &FPrzerwij);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Zapytanie.BezTresci ? &Odrzuc : &Zapisz);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &wynik.Body);

    TKlvListaCurl naglowki;
    for (const std::string& linia : Zapytanie.Naglowki) KlvDopisz(naglowki, linia.c_str());
    // libcurl would otherwise announce "Expect: 100-continue" for larger
    // bodies and wait for the server's go-ahead.
    KlvDopisz(naglowki, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, naglowki.get());
    if (Zapytanie.Metoda == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, Zapytanie.Body.data());
        // The body is not copied, so Zapytanie.Body must stay unchanged until the transfer ends.
        // The explicit size lets it contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Zapytanie.Body.size()));
    }
    if (Zapytanie.Przekierowania) {
        // A redirection may not take the request, its credentials and its
        // answer off TLS.
        const bool zTls = Zapytanie.Adres.size() >= 8 && strncasecmp(Zapytanie.Adres.c_str(), "https://", 8) == 0;
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, Zapytanie.MaksPrzekierowan);
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, zTls && !Zapytanie.NaZwyklyHttp ? "https" : "http,https");
    }
    if (Zapytanie.BasicAuth) {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(c, CURLOPT_USERNAME, Zapytanie.Uzytkownik.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, Zapytanie.Haslo.c_str());
    }

    const CURLcode kod = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl.reset();  // closes the socket before the watcher may look again
    // Any HTTP status counts as an answer, so a 404 gives Odpowiedz true and Kod 404; judging the
    // code is left to the caller.
    if (kod == CURLE_OK && status > 0) {
        wynik.Odpowiedz = true;
        wynik.Kod = status;
        return wynik;
    }
    // A broken transfer may have stored part of the body, which must not pass for an answer.
    wynik.Body.clear();
    wynik.Blad = bufor[0] ? bufor : curl_easy_strerror(kod);
    return wynik;
}

// Shuts the socket down but does not close it: libcurl still owns the descriptor and closes it
// through Zamknij. Under the lock, either the socket is already recorded and is shut down here, or
// Otworz finds the flag set and does it.
void TKlvPolaczenieHttp::Rozlacz() {
    std::lock_guard<std::mutex> lock(FBlokada);
    FPrzerwij = true;
    if (FGniazdo >= 0) shutdown(FGniazdo, SHUT_RDWR);
}

bool TKlvPolaczenieHttp::Polaczony() const {
    std::lock_guard<std::mutex> lock(FBlokada);
    return FGniazdo >= 0;
}

// Percent-encodes byte by byte, leaving letters, digits and "-_.~" alone. A space, 0x20, gives
// "%20", and a multibyte character gives one group per byte.
std::string KlvKodujUrl(const std::string& Tekst) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string wynik;
    // Unsigned, because a byte such as 0xC5 must index kHex with 12 and 5 for "%C5"; as a negative
    // char its shift would point before the table.
    for (unsigned char ch : Tekst) {
        const bool wolny = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                           ch == '-' || ch == '_' || ch == '.' || ch == '~';
        if (wolny) {
            wynik += static_cast<char>(ch);
            continue;
        }
        wynik += '%';
        wynik += kHex[ch >> 4];
        wynik += kHex[ch & 15];
    }
    return wynik;
}
