#include "outside/business/TDmKlvMail.h"

#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVWiadomoscEmail.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

// Where one send stands. It only moves forward, each step on what libcurl
// reports to the callbacks below, and what the send came to is read from it
// and libcurl's result alone (OcenWysylke).
enum class TEtapWysylki {
    // Connecting, the greeting, the commands before the data.
    Rozmowa,
    // The server said to go on with the data (its 354): the message is on
    // its way.
    Dane,
    // libcurl has read the last byte of the message: the answer to its final
    // dot is awaited. A small message is here as soon as it fits the socket's
    // buffers, before the server has it.
    CzekaNaOdpowiedz,
    // The server answered the final dot with its 250: the message is its.
    Przyjeta,
    // The server answered the final dot with a refusal.
    Odrzucona,
};

// Why PostepWysylki ended the transfer, when it did.
enum class TPrzerwanie {
    Brak,
    // A bound on a wait passed.
    CzasMinal,
    // CzyPrzerwac asked to stop.
    Zatrzymanie,
};

// What one send reads and hears: the message handed out piece by piece, the
// server's last reply line, the step it stands at and the waits it runs.
struct TPrzebieg {
    const std::string* Dane = nullptr;
    size_t Pozycja = 0;
    TEtapWysylki Etap = TEtapWysylki::Rozmowa;
    // Once set, every later call of PostepWysylki ends the transfer too:
    // the goodbye after it is not awaited either.
    TPrzerwanie Przerwanie = TPrzerwanie::Brak;
    std::string OstatniaOdpowiedz;
    const std::function<bool()>* CzyPrzerwac = nullptr;
    // TDmKlvMail::PrzedTrescia, asked at the first read of the message; and
    // whether it was asked and said no.
    const std::function<bool()>* PrzedTrescia = nullptr;
    bool TrescRozpoczeta = false;
    bool TrescWstrzymana = false;
    // The bound on each wait for a reply, kept here: libcurl's own lets a
    // wait run to about twice the bound, and starts again for the QUIT
    // after an end of data that was not answered.
    std::chrono::seconds CzasNaOdpowiedz{TDmKlvMail::DomyslnyCzasOczekiwania};
    // Since when a reply is awaited: from the send's start for the
    // connection and the greeting, then from each line the client sent and
    // from the last of the data; none once the server has answered.
    std::optional<std::chrono::steady_clock::time_point> OdpowiedzOd;
    // When the last of the message was handed out: its answer and the
    // goodbye after it share one bound from then.
    std::optional<std::chrono::steady_clock::time_point> KoniecDanychOd;
    // When a stop was first asked.
    std::optional<std::chrono::steady_clock::time_point> ZatrzymanieOd;
    // libcurl's error buffer: it holds the text of libcurl's first failure
    // from just before that text comes to SluchajSerwera.
    const char* BladCurl = nullptr;
    // The sockets libcurl holds open: the connection's attempts, then the
    // connection alone.
    std::vector<curl_socket_t> Gniazda;
    // Read at libcurl's first failure: whether, the whole message handed
    // out, the server had acknowledged every byte of it and the connection
    // was not reset (ZamknietaPoCalejWiadomosci).
    std::optional<bool> ZamknietaPoCalej;
};

// A connection that breaks once the whole message went out may be one the
// server ended after taking the message (a relay whose filter dies once it
// queued it): it had acknowledged every byte sent, and it closed the
// connection, or is closing it. A reset is not that: a server resets a
// connection whose data it did not read to the end (or one it aborts), and
// drops what it had not read. libcurl reports both alike, as a failure to
// receive, so what tells them apart is what TCP knows of the connection.
bool ZamknietaPoCalejWiadomosci(curl_socket_t AGniazdo) {
    tcp_info stan{};
    socklen_t rozmiar = sizeof stan;
    if (getsockopt(AGniazdo, IPPROTO_TCP, TCP_INFO, &stan, &rozmiar) != 0) return false;
    const bool bezResetu = stan.tcpi_state == TCP_ESTABLISHED || stan.tcpi_state == TCP_CLOSE_WAIT;
    return bezResetu && stan.tcpi_unacked == 0;
}

// At libcurl's first failure, before it closes the connection (and
// anything it still writes to a server that closed draws a reset): how
// the connection stood, when the whole message had been handed out.
void ZapamietajStanPrzyBledzie(TPrzebieg& APrzebieg) {
    if (APrzebieg.ZamknietaPoCalej || APrzebieg.BladCurl == nullptr || APrzebieg.BladCurl[0] == 0) return;
    APrzebieg.ZamknietaPoCalej = APrzebieg.Etap == TEtapWysylki::CzekaNaOdpowiedz && APrzebieg.Gniazda.size() == 1 &&
                                 ZamknietaPoCalejWiadomosci(APrzebieg.Gniazda[0]);
}

int NotujGniazdo(void* APrzebieg, curl_socket_t AGniazdo, curlsocktype ARodzaj) {
    if (ARodzaj == CURLSOCKTYPE_IPCXN) static_cast<TPrzebieg*>(APrzebieg)->Gniazda.push_back(AGniazdo);
    return CURL_SOCKOPT_OK;
}

int ZamknijGniazdo(void* APrzebieg, curl_socket_t AGniazdo) {
    auto& gniazda = static_cast<TPrzebieg*>(APrzebieg)->Gniazda;
    gniazda.erase(std::remove(gniazda.begin(), gniazda.end(), AGniazdo), gniazda.end());
    return close(AGniazdo);
}

// Once the whole message is out, the server's answer decides whether it was
// taken: a stop then waits this long for it, as a message that arrives but
// counts as not sent goes once more.
constexpr std::chrono::seconds CzasNaOdpowiedzPoDanych{3};

size_t CzytajWiadomosc(char* ABufor, size_t ARozmiar, size_t ALiczba, void* APrzebieg) {
    auto* p = static_cast<TPrzebieg*>(APrzebieg);
    // libcurl reads the message only once the server has said to go on with
    // the data: this is the moment before the first byte of the text.
    if (!p->TrescRozpoczeta) {
        p->TrescRozpoczeta = true;
        if (p->PrzedTrescia && *p->PrzedTrescia && !(*p->PrzedTrescia)()) {
            p->TrescWstrzymana = true;
            return CURL_READFUNC_ABORT;
        }
    }
    const size_t n = std::min(ARozmiar * ALiczba, p->Dane->size() - p->Pozycja);
    std::memcpy(ABufor, p->Dane->data() + p->Pozycja, n);
    p->Pozycja += n;
    if (n == 0 && p->Etap < TEtapWysylki::CzekaNaOdpowiedz) {
        p->Etap = TEtapWysylki::CzekaNaOdpowiedz;
        p->KoniecDanychOd = p->OdpowiedzOd = std::chrono::steady_clock::now();
    }
    return n;
}

// A reply line of the server as log text: printable ASCII only, as a
// server's text is outside input, and of a bounded length.
std::string BezpiecznaOdpowiedz(const char* ADane, size_t ARozmiar) {
    constexpr size_t Najwiecej = 200;
    std::string wynik;
    for (size_t i = 0; i < ARozmiar && wynik.size() < Najwiecej; ++i) {
        const unsigned char c = static_cast<unsigned char>(ADane[i]);
        if (c == '\r' || c == '\n') continue;
        wynik += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return wynik;
}

// Only what the server says is looked at; the client's own lines (AUTH
// among them) are dropped unread.
int SluchajSerwera(CURL*, curl_infotype ARodzaj, char* ADane, size_t ARozmiar, void* APrzebieg) {
    auto* p = static_cast<TPrzebieg*>(APrzebieg);
    // libcurl's own texts, among them its failures.
    if (ARodzaj == CURLINFO_TEXT) ZapamietajStanPrzyBledzie(*p);
    // Of a client's line only that it went: from then a reply is awaited.
    if (ARodzaj == CURLINFO_HEADER_OUT) p->OdpowiedzOd = std::chrono::steady_clock::now();
    if (ARodzaj != CURLINFO_HEADER_IN) return 0;
    p->OdpowiedzOd.reset();
    const std::string odpowiedz = BezpiecznaOdpowiedz(ADane, ARozmiar);
    if (p->Etap == TEtapWysylki::Rozmowa && odpowiedz.rfind("354", 0) == 0) p->Etap = TEtapWysylki::Dane;
    // The reply to the data's final dot: the message is the server's now,
    // or it was refused.
    if (p->Etap == TEtapWysylki::CzekaNaOdpowiedz && !odpowiedz.empty())
        p->Etap = odpowiedz.rfind("250", 0) == 0 ? TEtapWysylki::Przyjeta : TEtapWysylki::Odrzucona;
    // The goodbye to the QUIT after a failure must not hide its reason.
    if (odpowiedz.rfind("221", 0) != 0) p->OstatniaOdpowiedz = odpowiedz;
    return 0;
}

int PostepWysylki(void* APrzebieg, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* p = static_cast<TPrzebieg*>(APrzebieg);
    if (p->Przerwanie != TPrzerwanie::Brak) return 1;
    const auto teraz = std::chrono::steady_clock::now();
    const bool czekaNaOdpowiedz = p->Etap == TEtapWysylki::CzekaNaOdpowiedz;
    if ((czekaNaOdpowiedz && teraz - *p->KoniecDanychOd >= p->CzasNaOdpowiedz) ||
        (p->OdpowiedzOd && teraz - *p->OdpowiedzOd >= p->CzasNaOdpowiedz)) {
        p->Przerwanie = TPrzerwanie::CzasMinal;
        return 1;
    }
    if (!p->ZatrzymanieOd) {
        if (p->CzyPrzerwac == nullptr || !*p->CzyPrzerwac || !(*p->CzyPrzerwac)()) return 0;
        p->ZatrzymanieOd = teraz;
    }
    if (czekaNaOdpowiedz && teraz - *p->ZatrzymanieOd < CzasNaOdpowiedzPoDanych) return 0;
    p->Przerwanie = TPrzerwanie::Zatrzymanie;
    return 1;
}

// libcurl's result for a connection that broke: a reset, a close, an error
// receiving or sending.
bool CzyZerwane(CURLcode AWynik) {
    return AWynik == CURLE_RECV_ERROR || AWynik == CURLE_SEND_ERROR || AWynik == CURLE_GOT_NOTHING;
}

// The server's reply refuses (a 4xx or 5xx).
bool CzyOdmowa(const std::string& AOdpowiedz) {
    return !AOdpowiedz.empty() && (AOdpowiedz[0] == '4' || AOdpowiedz[0] == '5');
}

TKLVBladPoczty RodzajBleduCurl(CURLcode AWynik, const std::string& AOdpowiedz) {
    const bool odmowa = CzyOdmowa(AOdpowiedz);
    switch (AWynik) {
        case CURLE_LOGIN_DENIED:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_AUTH_ERROR:
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL: return TKLVBladPoczty::Konfiguracja;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING: return TKLVBladPoczty::Serwer;
        default: break;
    }
    // A refusal of this message, for now (4xx) or for good (5xx), unless
    // the server is closing ("421"). libcurl names a refused recipient a
    // send error too, so the server's words come first.
    if (odmowa) {
        if (AOdpowiedz.rfind("421", 0) == 0) return TKLVBladPoczty::Serwer;
        return AOdpowiedz[0] == '4' ? TKLVBladPoczty::OdmowaChwilowa : TKLVBladPoczty::Wiadomosc;
    }
    // Without a refusal, a receive or send error is the connection that
    // broke (a reset, a close), and a reply past reading the server's.
    return CzyZerwane(AWynik) || AWynik == CURLE_WEIRD_SERVER_REPLY ? TKLVBladPoczty::Serwer
                                                                    : TKLVBladPoczty::Wiadomosc;
}

// What a send came to: its kind of failure and the reason, read from the
// step it stood at when libcurl returned and from why it ended.
struct TOcenaWysylki {
    TKLVBladPoczty Rodzaj = TKLVBladPoczty::Brak;
    std::string Powod;
    // TDmKlvMail::MoglaDotrzec.
    bool MoglaDotrzec = false;
};

TOcenaWysylki OcenWysylke(const TPrzebieg& APrzebieg, CURLcode AWynik, const std::string& AUrl,
                          const std::string& ASlowaCurl, long ACzas) {
    // The server took the message even when something failed after its 250.
    if (AWynik == CURLE_OK || APrzebieg.Etap == TEtapWysylki::Przyjeta) return {};
    if (APrzebieg.TrescWstrzymana)
        return {TKLVBladPoczty::Przerwano, AUrl + ": wysyłkę wstrzymano przed treścią wiadomości (nie zanotowano jej)"};
    const std::string& odpowiedz = APrzebieg.OstatniaOdpowiedz;
    const std::string nieOdpowiedzial = AUrl + ": serwer nie potwierdził przyjęcia całej wiadomości ";
    switch (APrzebieg.Etap) {
        case TEtapWysylki::CzekaNaOdpowiedz:
            // Sent whole and never answered, which the caller may send once
            // more as the same message: only the wait for the answer running
            // out with the connection open, or a stop in that wait.
            if (APrzebieg.Przerwanie == TPrzerwanie::Zatrzymanie)
                return {TKLVBladPoczty::BezOdpowiedzi, nieOdpowiedzial + "(przerwano na żądanie zatrzymania)", true};
            if (APrzebieg.Przerwanie == TPrzerwanie::CzasMinal || AWynik == CURLE_OPERATION_TIMEDOUT)
                return {TKLVBladPoczty::BezOdpowiedzi, nieOdpowiedzial + "w " + std::to_string(ACzas) + " s", true};
            [[fallthrough]];
        case TEtapWysylki::Dane:
            // The connection broke while the message went or before its
            // answer: without its 250 the server never took the message
            // over, so the message goes again as after any transfer that
            // failed; but one the server closed once it had the whole of it
            // may have been taken all the same.
            if (CzyZerwane(AWynik)) {
                // A failure to send left some of it unsent.
                const bool moglaDotrzec = AWynik != CURLE_SEND_ERROR && APrzebieg.ZamknietaPoCalej.value_or(false);
                return {TKLVBladPoczty::Serwer,
                        AUrl + ": połączenie z serwerem zerwane, zanim odpowiedział na wiadomość (" + ASlowaCurl + ")",
                        moglaDotrzec};
            }
            break;
        case TEtapWysylki::Rozmowa:
        case TEtapWysylki::Odrzucona:
        case TEtapWysylki::Przyjeta: break;
    }
    if (APrzebieg.Przerwanie == TPrzerwanie::CzasMinal)
        return {TKLVBladPoczty::Serwer,
                AUrl + ": " + curl_easy_strerror(CURLE_OPERATION_TIMEDOUT) + " (" + std::to_string(ACzas) + " s)"};
    TOcenaWysylki ocena{APrzebieg.Przerwanie == TPrzerwanie::Zatrzymanie ? TKLVBladPoczty::Przerwano
                                                                         : RodzajBleduCurl(AWynik, odpowiedz),
                        AUrl + ": " + ASlowaCurl};
    // The server's own words when it refused.
    if (CzyOdmowa(odpowiedz)) ocena.Powod += " (odpowiedź serwera: " + odpowiedz + ")";
    return ocena;
}

std::string DataRfc5322() {
    char bufor[64];
    const time_t teraz = time(nullptr);
    struct tm czas {};
    gmtime_r(&teraz, &czas);
    strftime(bufor, sizeof bufor, "%a, %d %b %Y %H:%M:%S +0000", &czas);
    return bufor;
}

std::string Losowe() {
    std::random_device los;
    return std::to_string(los()) + "_" + std::to_string(los());
}

std::string Granica() { return "=_KLV_" + Losowe(); }

// A Message-ID kept from an earlier send is outside text by the time it
// comes back: only a plain "<local@domain>" goes into a header.
bool CzyIdWiadomosci(const std::string& AId) {
    constexpr size_t Najwiecej = 250;
    if (AId.size() < 5 || AId.size() > Najwiecej || AId.front() != '<' || AId.back() != '>') return false;
    const std::string srodek = AId.substr(1, AId.size() - 2);
    const size_t malpa = srodek.find('@');
    if (malpa == 0 || malpa == std::string::npos || malpa + 1 == srodek.size()) return false;
    return std::all_of(srodek.begin(), srodek.end(), [](char c) {
        return c > 0x20 && c < 0x7F && c != '<' && c != '>' && c != '"' && c != ';' && c != '\\';
    });
}

std::string Nazwa(const AnsiString& APlik) {
    const size_t ukosnik = APlik.find_last_of("/\\");
    return ukosnik == AnsiString::npos ? APlik : APlik.substr(ukosnik + 1);
}

AnsiString AdresKontrahenta(TDmKLVWDWykazy* AWykazy, int AId) {
    if (AWykazy == nullptr || AId < 1) return AnsiString();
    TDmKLVKontrahent kontrahent(nullptr, AWykazy);
    kontrahent.Odczytaj(AId);
    return Trim(kontrahent.GetEMail());
}

}  // namespace

TDmKlvMail::TDmKlvMail(TComponent* AOwner, TDmKLVWDWykazy* AWykazy) : TComponent(AOwner), FWykazy(AWykazy) {}

void TDmKlvMail::WstepniePrzygotujWiadomosc() {
    Temat.clear();
    Tresc.clear();
    FOdbiorca.clear();
    FZalaczniki.clear();
    Wyslano = false;
    Adres.clear();
    BladWysylki.clear();
    IdWiadomosci.clear();
}

bool TDmKlvMail::UstawKonfiguracjeEMail(bool /*APytaj*/, int AId) {
    FKonto = FKontoBezBazy;
    if (FWykazy != nullptr) {
        FKonto = TKLVKontoPoczty();
        int konfId = AId;
        if (konfId < 0 && FWykazy->BazaDanych != nullptr)
            TDmKLVKonfigEmail::OdczytajKonfiguracjeEmail(FWykazy, konfId, FWykazy->BazaDanych->UzId, TypKonfiguracji);
        if (konfId >= 0) {
            TDmKLVKonfigEmail konfiguracja(nullptr, FWykazy, konfId);
            konfiguracja.Odczytaj(konfId);
            FKonto = konfiguracja.GetKonto();
        }
    }
    return !Trim(FKonto.Serwer).empty() && CzyJedenAdresEmail(Trim(FKonto.Nadawca));
}

void TDmKlvMail::UstalOdbiorceKontrahentPlatnik(int AKontrId, int APlatnikId) {
    FOdbiorca = AdresKontrahenta(FWykazy, AKontrId);
    if (FOdbiorca.empty()) FOdbiorca = AdresKontrahenta(FWykazy, APlatnikId);
}

void TDmKlvMail::DodajZalacznik(const AnsiString& APlik) { FZalaczniki.push_back(APlik); }

void TDmKlvMail::WyslijEmail() {
    Wyslano = false;
    Adres = FOdbiorca;
    BladWysylki.clear();
    RodzajBledu = TKLVBladPoczty::Wiadomosc;
    MoglaDotrzec = false;
    WstrzymanoPrzedTrescia = false;
    if (!CzyJedenAdresEmail(FOdbiorca)) {
        BladWysylki = Ansi("Adres odbiorcy nie jest jednym adresem e-mail");
        return;
    }
    TKLVWiadomoscEmail w;
    w.Nadawca = Trim(FKonto.Nadawca);
    if (!CzyIdWiadomosci(IdWiadomosci)) IdWiadomosci = NowyIdWiadomosciEmail(w.Nadawca);
    w.IdWiadomosci = IdWiadomosci;
    w.Odbiorca = FOdbiorca;
    w.Temat = Temat;
    w.Tresc = Tresc;
    for (const AnsiString& plik : FZalaczniki) {
        std::ifstream wejscie(SystemPath(plik), std::ios::binary);
        if (plik.empty() || !wejscie) {
            BladWysylki = Ansi("Brak pliku załącznika: ") + plik;
            return;
        }
        w.Zalaczniki.push_back({Nazwa(plik), std::string(std::istreambuf_iterator<char>(wejscie), {})});
    }
    const std::string wiadomosc = ZbudujWiadomosc(w, Granica(), DataRfc5322());

    // Declared before the handle, as its callbacks use them until it is
    // cleaned up.
    TPrzebieg przebieg;
    przebieg.Dane = &wiadomosc;
    przebieg.CzyPrzerwac = &CzyPrzerwac;
    przebieg.PrzedTrescia = &PrzedTrescia;
    const long czas = std::max(1, CzasOczekiwania);
    przebieg.CzasNaOdpowiedz = std::chrono::seconds(czas);
    char bufor[CURL_ERROR_SIZE] = {};
    przebieg.BladCurl = bufor;
    std::unique_ptr<CURL, void (*)(CURL*)> c(curl_easy_init(), curl_easy_cleanup);
    if (!c) {
        BladWysylki = "curl_easy_init";
        return;
    }
    const bool odPoczatku = FKonto.Tls == TKLVKontoPoczty::OdPoczatku;
    const std::string url = std::string(odPoczatku ? "smtps://" : "smtp://") + AnsiToUtf8(Trim(FKonto.Serwer)) + ":" +
                            std::to_string(FKonto.Port);
    const std::string nadawca = "<" + AnsiToUtf8(w.Nadawca) + ">";
    const std::string odbiorca = "<" + AnsiToUtf8(w.Odbiorca) + ">";
    const std::string uzytkownik = AnsiToUtf8(FKonto.Uzytkownik), haslo = AnsiToUtf8(FKonto.Haslo);
    curl_slist* odbiorcy = curl_slist_append(nullptr, odbiorca.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> lista(odbiorcy, curl_slist_free_all);
    curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
    // The trace is on only for SluchajSerwera, which keeps the server's
    // replies and nothing of what the client sends.
    curl_easy_setopt(c.get(), CURLOPT_DEBUGFUNCTION, SluchajSerwera);
    curl_easy_setopt(c.get(), CURLOPT_DEBUGDATA, &przebieg);
    curl_easy_setopt(c.get(), CURLOPT_VERBOSE, 1L);
    // The credentials go only over TLS: a server that cannot start it is
    // refused before AUTH.
    curl_easy_setopt(c.get(), CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, FKonto.SprawdzajCertyfikat ? 1L : 0L);
    curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, FKonto.SprawdzajCertyfikat ? 2L : 0L);
    if (!FKonto.PlikCA.empty()) curl_easy_setopt(c.get(), CURLOPT_CAINFO, SystemPath(FKonto.PlikCA).c_str());
    if (!uzytkownik.empty()) {
        curl_easy_setopt(c.get(), CURLOPT_USERNAME, uzytkownik.c_str());
        curl_easy_setopt(c.get(), CURLOPT_PASSWORD, haslo.c_str());
    }
    curl_easy_setopt(c.get(), CURLOPT_MAIL_FROM, nadawca.c_str());
    curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT, odbiorcy);
    curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, CzytajWiadomosc);
    curl_easy_setopt(c.get(), CURLOPT_READDATA, &przebieg);
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, bufor);
    // Every wait has its own bound, and none for the whole message: a large
    // attachment over a slow link takes as long as it takes while it moves.
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, czas);
    curl_easy_setopt(c.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, czas);
    curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_TIME, czas);
    curl_easy_setopt(c.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFOFUNCTION, PostepWysylki);
    curl_easy_setopt(c.get(), CURLOPT_XFERINFODATA, &przebieg);
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    // The connection's socket, for how it stood when it broke.
    curl_easy_setopt(c.get(), CURLOPT_SOCKOPTFUNCTION, NotujGniazdo);
    curl_easy_setopt(c.get(), CURLOPT_SOCKOPTDATA, &przebieg);
    curl_easy_setopt(c.get(), CURLOPT_CLOSESOCKETFUNCTION, ZamknijGniazdo);
    curl_easy_setopt(c.get(), CURLOPT_CLOSESOCKETDATA, &przebieg);
    // Closed with the transfer. A failed or stopped one is dropped without
    // a QUIT; the QUIT after a message the server has not answered comes
    // within the one bound of PostepWysylki.
    curl_easy_setopt(c.get(), CURLOPT_FORBID_REUSE, 1L);
    przebieg.OdpowiedzOd = std::chrono::steady_clock::now();
    const CURLcode wynik = curl_easy_perform(c.get());
    const TOcenaWysylki ocena = OcenWysylke(przebieg, wynik, url, bufor[0] ? bufor : curl_easy_strerror(wynik), czas);
    RodzajBledu = ocena.Rodzaj;
    MoglaDotrzec = ocena.MoglaDotrzec;
    WstrzymanoPrzedTrescia = przebieg.TrescWstrzymana;
    Wyslano = ocena.Rodzaj == TKLVBladPoczty::Brak;
    BladWysylki = Utf8ToAnsi(ocena.Powod);
}
