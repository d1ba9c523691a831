#include "exchange/net/TKLVKlientFtp.h"

#include <fnmatch.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <unordered_map>

#include "exchange/app/NazwaDoLogu.h"
#include "exchange/app/PlikWymiany.h"
#include "exchange/net/KlvCurl_p.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"

namespace {

CURL* Uchwyt(void* P) { return static_cast<CURL*>(P); }

// Quoted commands, in the order they are sent.
struct TListaPolecen {
    TKlvListaCurl Lista;
    void Dodaj(const std::string& Polecenie) { KlvDopisz(Lista, Polecenie.c_str()); }
};

// The chosen version is the only one allowed: the lower and the upper bound
// are the same. curl's two enumerations combine as plain numbers.
long WersjaSSL(int Kod) {
    auto tylko = [](long Min, long Max) { return Min | Max; };
    switch (Kod) {
        case wersjaTLS10: return tylko(CURL_SSLVERSION_TLSv1_0, CURL_SSLVERSION_MAX_TLSv1_0);
        case wersjaTLS11: return tylko(CURL_SSLVERSION_TLSv1_1, CURL_SSLVERSION_MAX_TLSv1_1);
        case wersjaTLS12: return tylko(CURL_SSLVERSION_TLSv1_2, CURL_SSLVERSION_MAX_TLSv1_2);
        default: return CURL_SSLVERSION_TLSv1_0;
    }
}

// The shared login of the thread, while a TKLVWspolneLogowanieFtp lives.
thread_local std::weak_ptr<TWspolneLogowanie> BiezaceLogowanie;

std::string Koduj(const std::string& Tekst) {
    std::string wynik;
    for (unsigned char znak : Tekst) {
        if (std::isalnum(znak) || znak == '-' || znak == '.' || znak == '_' || znak == '~' || znak == '/') {
            wynik += static_cast<char>(znak);
            continue;
        }
        char kod[4];
        std::snprintf(kod, sizeof kod, "%%%02X", znak);
        wynik += kod;
    }
    return wynik;
}

}  // namespace

// libcurl keeps the connections of every handle joined to the share in one
// pool, so a handle that ends leaves its connection there for the next.
struct TWspolneLogowanie {
    CURLSH* Wspolne = curl_share_init();
    // Per server and account: the folder the login put the session in, as
    // the server named it, and the folders entered since.
    std::unordered_map<std::string, std::string> Wejscia;
    std::set<std::string> Katalogi;

    TWspolneLogowanie() {
        curl_share_setopt(Wspolne, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(Wspolne, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    // Closes the pooled connections, each with QUIT.
    ~TWspolneLogowanie() { curl_share_cleanup(Wspolne); }
    TWspolneLogowanie(const TWspolneLogowanie&) = delete;
    TWspolneLogowanie& operator=(const TWspolneLogowanie&) = delete;
};

TKLVWspolneLogowanieFtp::TKLVWspolneLogowanieFtp() {
    if (!KlvCurlGotowy() || !BiezaceLogowanie.expired()) return;
    F = std::make_shared<TWspolneLogowanie>();
    if (!F->Wspolne) {
        F.reset();
        return;
    }
    BiezaceLogowanie = F;
}

TKLVWspolneLogowanieFtp::~TKLVWspolneLogowanieFtp() {
    if (F) BiezaceLogowanie.reset();
}

bool KLVFtpNazwaBezpieczna(const AnsiString& Nazwa) {
    return Nazwa.find_first_of(std::string("\r\n\0", 3)) == AnsiString::npos;
}

bool KLVFtpNazwaPlikuZListy(const AnsiString& Nazwa) {
    for (const unsigned char znak : Nazwa)
        if (znak < 0x20 || znak == 0x7F) return false;
    return !Nazwa.empty() && Nazwa.find_first_of("/\\") == AnsiString::npos && Nazwa.find("..") == AnsiString::npos &&
           Nazwa != ".";
}

// What one transfer collects: the server's answers, the bytes of a listing
// or a download, and where an upload reads from.
struct TKLVKlientFtp::TPrzebieg {
    TKLVKlientFtp* Klient = nullptr;
    std::string Odpowiedzi;  // every answer line of the server, CR LF ended
    std::string Dane;        // a listing's bytes
    TAtomicFileWriter* Zapis = nullptr;
    bool BladZapisu = false;
    std::FILE* Odczyt = nullptr;

    // The last answer line that begins with the prefix (any line without one).
    std::string OstatniaOdpowiedz(const char* Prefiks = nullptr) const {
        const std::string p = Prefiks ? Prefiks : "";
        size_t koniec = Odpowiedzi.size();
        while (koniec > 0) {
            const size_t nowa = koniec >= 2 ? Odpowiedzi.rfind('\n', koniec - 2) : std::string::npos;
            const size_t poczatek = nowa == std::string::npos ? 0 : nowa + 1;
            std::string linia = Odpowiedzi.substr(poczatek, koniec - poczatek);
            while (!linia.empty() && (linia.back() == '\n' || linia.back() == '\r')) linia.pop_back();
            if (linia.compare(0, p.size(), p) == 0 && !linia.empty()) return linia;
            koniec = poczatek;
        }
        return std::string();
    }
};

namespace {

size_t NaOdpowiedz(char* Bufor, size_t Rozmiar, size_t Ilosc, void* Dane) {
    static_cast<TKLVKlientFtp::TPrzebieg*>(Dane)->Odpowiedzi.append(Bufor, Rozmiar * Ilosc);
    return Rozmiar * Ilosc;
}

size_t NaDane(char* Bufor, size_t Rozmiar, size_t Ilosc, void* Dane) {
    auto* p = static_cast<TKLVKlientFtp::TPrzebieg*>(Dane);
    const size_t bajty = Rozmiar * Ilosc;
    if (!p->Zapis) {
        p->Dane.append(Bufor, bajty);
        return bajty;
    }
    if (!p->Zapis->Write(std::string_view(Bufor, bajty))) {
        p->BladZapisu = true;
        return 0;
    }
    return bajty;
}

size_t NaOdczyt(char* Bufor, size_t Rozmiar, size_t Ilosc, void* Dane) {
    auto* p = static_cast<TKLVKlientFtp::TPrzebieg*>(Dane);
    const size_t przeczytane = std::fread(Bufor, 1, Rozmiar * Ilosc, p->Odczyt);
    if (przeczytane == 0 && std::ferror(p->Odczyt)) return CURL_READFUNC_ABORT;
    return przeczytane;
}

int NaPostep(void* Dane, curl_off_t DoPobrania, curl_off_t Pobrane, curl_off_t DoWyslania, curl_off_t Wyslane) {
    auto* p = static_cast<TKLVKlientFtp::TPrzebieg*>(Dane);
    if (p->Klient && p->Klient->OnPraca) {
        if (DoWyslania > 0 || Wyslane > 0) p->Klient->OnPraca(Wyslane, DoWyslania);
        else if (DoPobrania > 0 || Pobrane > 0) p->Klient->OnPraca(Pobrane, DoPobrania);
    }
    return 0;
}

}  // namespace

TKLVKlientFtp::TKLVKlientFtp() {
    if (!KlvCurlGotowy()) throw Exception(u"Nie można zainicjować biblioteki sieciowej");
}

TKLVKlientFtp::~TKLVKlientFtp() {
    // The handle goes before the shared login it may hold the last share of.
    if (FCurl) curl_easy_cleanup(Uchwyt(FCurl));
}

void TKLVKlientFtp::UstawGotowy(bool Gotowy) {
    FGotowy = Gotowy;
    if (OnStatus) OnStatus(Gotowy);
}

std::string TKLVKlientFtp::Sciezka(const AnsiString& Nazwa) const {
    if (!KLVFtpNazwaBezpieczna(Nazwa) || !KLVFtpNazwaBezpieczna(FKatalog))
        throw Exception(u"Niedozwolona nazwa pliku lub katalogu FTP");
    std::string katalog = AnsiToUtf8(FKatalog);
    while (katalog.size() > 1 && katalog.back() == '/') katalog.pop_back();
    if (katalog == "." || katalog == "./") katalog.clear();
    const std::string plik = AnsiToUtf8(Nazwa);
    if (katalog.empty()) return plik;
    if (plik.empty()) return katalog;
    return katalog == "/" ? "/" + plik : katalog + "/" + plik;
}

std::string TKLVKlientFtp::KluczLogowania() const { return Adres("") + "\n" + AnsiToUtf8(FUstawienia.Uzytkownik); }

std::string TKLVKlientFtp::Adres(const std::string& Sciezka) const {
    const char* schemat = FUstawienia.TrybTLS == tlsNiejawny ? "ftps://" : "ftp://";
    std::string host = AnsiToUtf8(FUstawienia.Host);
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    std::string adres = schemat + host + ":" + std::to_string(FUstawienia.Port & 0xFFFF) + "/";
    // A path from the root is written with an encoded first slash, which
    // tells curl it is absolute rather than relative to the login folder.
    if (!Sciezka.empty() && Sciezka.front() == '/') return adres + "%2F" + Koduj(Sciezka.substr(1));
    return adres + Koduj(Sciezka);
}

void TKLVKlientFtp::Przygotuj() {
    CURL* c = Uchwyt(FCurl);
    curl_easy_reset(c);
    if (FWspolne) curl_easy_setopt(c, CURLOPT_SHARE, FWspolne->Wspolne);
    const std::string uzytkownik = AnsiToUtf8(FUstawienia.Uzytkownik);
    const std::string haslo = AnsiToUtf8(FUstawienia.Haslo);
    curl_easy_setopt(c, CURLOPT_USERNAME, uzytkownik.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, haslo.c_str());
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    if (FUstawienia.Pasywny) curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
    else curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    if (FUstawienia.TimeoutOdczytu > 0) {
        const long sekundy = (FUstawienia.TimeoutOdczytu + 999) / 1000;
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, sekundy);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, sekundy);
    }
    if (FUstawienia.TrybTLS != tlsBrak) {
        if (FUstawienia.TrybTLS == tlsWymagany) curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        else if (FUstawienia.TrybTLS == tlsJesliMozna)
            curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(c, CURLOPT_SSLVERSION, WersjaSSL(FUstawienia.WersjaTLS));
        KlvWeryfikujCertyfikaty(c, FUstawienia.PlikCA, FUstawienia.KatalogCA);
    }
}

void TKLVKlientFtp::Wykonaj(TPrzebieg& P, const char* Operacja) {
    CURL* c = Uchwyt(FCurl);
    P.Klient = this;
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, NaOdpowiedz);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &P);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, NaDane);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &P);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, NaPostep);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &P);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    char blad[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, blad);
    const CURLcode wynik = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    if (wynik == CURLE_OK) return;
    // The server's answer says most; curl's own text covers what never got
    // an answer (a refused connection, a certificate).
    std::string tekst = P.OstatniaOdpowiedz();
    if (tekst.empty() || tekst[0] < '4') tekst = blad[0] ? blad : curl_easy_strerror(wynik);
    const bool polaczenie = wynik == CURLE_COULDNT_CONNECT || wynik == CURLE_COULDNT_RESOLVE_HOST ||
                            wynik == CURLE_OPERATION_TIMEDOUT || wynik == CURLE_SEND_ERROR ||
                            wynik == CURLE_RECV_ERROR || wynik == CURLE_SSL_CONNECT_ERROR ||
                            wynik == CURLE_PEER_FAILED_VERIFICATION || wynik == CURLE_LOGIN_DENIED ||
                            wynik == CURLE_GOT_NOTHING || wynik == CURLE_USE_SSL_FAILED;
    if (polaczenie && FGotowy) UstawGotowy(false);
    // The answer is the server's text: it reaches the log as one line.
    throw Exception(Utf8ToUtf16(std::string(Operacja) + ": " + AnsiToUtf8(NazwaDoLoguZBajtow(tekst))));
}

void TKLVKlientFtp::Polacz(const TUstawienia& Ustawienia) {
    Rozlacz();
    FUstawienia = Ustawienia;
    FKatalog.clear();
    FCurl = curl_easy_init();
    if (!FCurl) throw Exception(u"Nie można utworzyć połączenia FTP");
    FWspolne = BiezaceLogowanie.lock();
    Przygotuj();
    TPrzebieg p;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    Wykonaj(p, "Logowanie");
    const std::string wejscie = p.OstatniaOdpowiedz("257");
    const size_t od = wejscie.find('"'), Do = wejscie.rfind('"');
    FWejscie = od != std::string::npos && Do > od ? wejscie.substr(od + 1, Do - od - 1) : std::string();
    if (FWspolne) {
        // A connection taken up from the shared login sends no login and
        // so names no folder; the login that made it did.
        std::string& znane = FWspolne->Wejscia[KluczLogowania()];
        long nowePolaczenia = 0;
        curl_easy_getinfo(Uchwyt(FCurl), CURLINFO_NUM_CONNECTS, &nowePolaczenia);
        if (nowePolaczenia == 0) FWejscie = znane;
        else znane = FWejscie;
    }
    UstawGotowy(true);
}

void TKLVKlientFtp::Rozlacz() {
    if (!FCurl) return;
    // Cleaning the handle sends QUIT on a live control connection.
    curl_easy_cleanup(Uchwyt(FCurl));
    FCurl = nullptr;
    FWspolne.reset();
    if (FGotowy) UstawGotowy(false);
}

void TKLVKlientFtp::ZmienKatalog(const AnsiString& Katalog) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    const AnsiString poprzedni = FKatalog;
    FKatalog = Katalog;
    std::string cel;
    try {
        cel = Sciezka("");
    } catch (...) {
        FKatalog = poprzedni;
        throw;
    }
    if (cel.empty()) return;
    const std::string wpis = KluczLogowania() + "\n" + cel;
    if (FWspolne && FWspolne->Katalogi.count(wpis)) return;
    // The folder is entered and left again in one go, so that the later
    // commands, which name their paths from the login folder, mean what they
    // say. A refused CWD ends the sequence before the way back.
    TListaPolecen polecenia;
    polecenia.Dodaj("CWD " + cel);
    if (!FWejscie.empty()) {
        polecenia.Dodaj("CWD " + FWejscie);
    } else if (cel.front() != '/') {
        for (size_t i = 0; i <= cel.size(); ++i)
            if (i == cel.size() || cel[i] == '/') polecenia.Dodaj("CDUP");
    }
    Przygotuj();
    TPrzebieg p;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_QUOTE, polecenia.Lista.get());
    try {
        Wykonaj(p, "Zmiana katalogu");
    } catch (...) {
        FKatalog = poprzedni;
        throw;
    }
    if (FWspolne) FWspolne->Katalogi.insert(wpis);
}

std::vector<AnsiString> TKLVKlientFtp::ListaNazw(const AnsiString& Maska) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    const std::string katalog = Sciezka("");
    std::string polecenie = "NLST";
    if (!katalog.empty()) polecenie += " " + katalog;
    Przygotuj();
    TPrzebieg p;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_CUSTOMREQUEST, polecenie.c_str());
    Wykonaj(p, "Lista plików");

    // Some servers answer a listing of a folder with the folder in front of
    // every name; that prefix is theirs, not part of the name.
    std::string przedrostek = katalog.empty() ? std::string() : katalog + "/";
    std::vector<AnsiString> nazwy;
    size_t poczatek = 0;
    while (poczatek < p.Dane.size()) {
        size_t koniec = p.Dane.find('\n', poczatek);
        if (koniec == std::string::npos) koniec = p.Dane.size();
        std::string nazwa = p.Dane.substr(poczatek, koniec - poczatek);
        poczatek = koniec + 1;
        if (!nazwa.empty() && nazwa.back() == '\r') nazwa.pop_back();
        if (!przedrostek.empty() && nazwa.compare(0, przedrostek.size(), przedrostek) == 0)
            nazwa.erase(0, przedrostek.size());
        if (nazwa.empty()) continue;
        // Servers disagree on masks (some ignore them, some list nothing),
        // so the mask is matched here, without regard to letter case as the
        // shop's file names are written either way.
        if (!Maska.empty() && fnmatch(AnsiToUtf8(Maska).c_str(), nazwa.c_str(), FNM_CASEFOLD) != 0) continue;
        nazwy.push_back(Utf8ToAnsi(nazwa));
    }
    return nazwy;
}

int64_t TKLVKlientFtp::Rozmiar(const AnsiString& Nazwa) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    TListaPolecen polecenia;
    polecenia.Dodaj("TYPE I");
    // The leading "*" lets the sequence go on when the server refuses: a
    // refusal is the answer "no such file", not a failed check.
    polecenia.Dodaj("*SIZE " + Sciezka(Nazwa));
    Przygotuj();
    TPrzebieg p;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_QUOTE, polecenia.Lista.get());
    Wykonaj(p, "Rozmiar pliku");
    const std::string odpowiedz = p.OstatniaOdpowiedz("213 ");
    if (odpowiedz.empty()) return -1;
    try {
        return std::stoll(odpowiedz.substr(4));
    } catch (const std::exception&) {
        return -1;
    }
}

void TKLVKlientFtp::Pobierz(const AnsiString& Nazwa, const AnsiString& SciezkaLokalna) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    const std::string zdalna = Sciezka(Nazwa);
    TAtomicFileWriter zapis(SciezkaLokalna, LinkiWFolderzeWymiany);
    if (!zapis.Open())
        throw Exception(u"Nie można utworzyć pliku: " +
                        Utf8ToUtf16(AnsiToUtf8(NazwaDoLoguZBajtow(SystemPath(SciezkaLokalna)))) + u" (" +
                        Utf8ToUtf16(AnsiToUtf8(PowodNiezapisania(SciezkaLokalna))) + u")");
    Przygotuj();
    TPrzebieg p;
    p.Zapis = &zapis;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres(zdalna).c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_TRANSFERTEXT, 0L);
    Wykonaj(p, "Odbieranie pliku");
    if (p.BladZapisu || !zapis.Commit())
        throw Exception(u"Nie można zapisać pliku: " +
                        Utf8ToUtf16(AnsiToUtf8(NazwaDoLoguZBajtow(SystemPath(SciezkaLokalna)))));
}

void TKLVKlientFtp::Wyslij(const AnsiString& SciezkaLokalna, const AnsiString& Nazwa) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    const std::string zdalna = Sciezka(Nazwa);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> plik(std::fopen(SystemPath(SciezkaLokalna).c_str(), "rb"),
                                                         std::fclose);
    if (!plik)
        throw Exception(u"Nie można otworzyć pliku: " +
                        Utf8ToUtf16(AnsiToUtf8(NazwaDoLoguZBajtow(SystemPath(SciezkaLokalna)))));
    std::fseek(plik.get(), 0, SEEK_END);
    const long dlugosc = std::ftell(plik.get());
    std::fseek(plik.get(), 0, SEEK_SET);
    Przygotuj();
    TPrzebieg p;
    p.Odczyt = plik.get();
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres(zdalna).c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_READFUNCTION, NaOdczyt);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_READDATA, &p);
    if (dlugosc >= 0) curl_easy_setopt(Uchwyt(FCurl), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(dlugosc));
    Wykonaj(p, "Wysyłanie pliku");
}

void TKLVKlientFtp::Usun(const AnsiString& Nazwa) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    TListaPolecen polecenia;
    polecenia.Dodaj("DELE " + Sciezka(Nazwa));
    Przygotuj();
    TPrzebieg p;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_QUOTE, polecenia.Lista.get());
    Wykonaj(p, "Usuwanie pliku");
}

void TKLVKlientFtp::ZmienNazwe(const AnsiString& Stara, const AnsiString& Nowa) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    TListaPolecen polecenia;
    polecenia.Dodaj("RNFR " + Sciezka(Stara));
    polecenia.Dodaj("RNTO " + Sciezka(Nowa));
    Przygotuj();
    TPrzebieg p;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_QUOTE, polecenia.Lista.get());
    Wykonaj(p, "Zmiana nazwy pliku");
}
