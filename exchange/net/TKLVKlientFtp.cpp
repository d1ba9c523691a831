#include "exchange/net/TKLVKlientFtp.h"

#include <fnmatch.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <set>
#include <unordered_map>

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
    auto Tylko = [](long Min, long Max) { return Min | Max; };
    switch (Kod) {
        case wersjaTLS10: return Tylko(CURL_SSLVERSION_TLSv1_0, CURL_SSLVERSION_MAX_TLSv1_0);
        case wersjaTLS11: return Tylko(CURL_SSLVERSION_TLSv1_1, CURL_SSLVERSION_MAX_TLSv1_1);
        case wersjaTLS12: return Tylko(CURL_SSLVERSION_TLSv1_2, CURL_SSLVERSION_MAX_TLSv1_2);
        default: return CURL_SSLVERSION_TLSv1_0;
    }
}

// The shared login of the thread, while a TKLVWspolneLogowanieFtp lives.
thread_local std::weak_ptr<TWspolneLogowanie> BiezaceLogowanie;

std::string Koduj(const std::string& Tekst) {
    std::string Wynik;
    for (unsigned char Znak : Tekst) {
        if (std::isalnum(Znak) || Znak == '-' || Znak == '.' || Znak == '_' || Znak == '~' || Znak == '/') {
            Wynik += static_cast<char>(Znak);
            continue;
        }
        char Kod[4];
        std::snprintf(Kod, sizeof Kod, "%%%02X", Znak);
        Wynik += Kod;
    }
    return Wynik;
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
    for (const unsigned char Znak : Nazwa)
        if (Znak < 0x20 || Znak == 0x7F) return false;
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
        const std::string P = Prefiks ? Prefiks : "";
        size_t Koniec = Odpowiedzi.size();
        while (Koniec > 0) {
            const size_t Nowa = Koniec >= 2 ? Odpowiedzi.rfind('\n', Koniec - 2) : std::string::npos;
            const size_t Poczatek = Nowa == std::string::npos ? 0 : Nowa + 1;
            std::string Linia = Odpowiedzi.substr(Poczatek, Koniec - Poczatek);
            while (!Linia.empty() && (Linia.back() == '\n' || Linia.back() == '\r')) Linia.pop_back();
            if (Linia.compare(0, P.size(), P) == 0 && !Linia.empty()) return Linia;
            Koniec = Poczatek;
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
    auto* P = static_cast<TKLVKlientFtp::TPrzebieg*>(Dane);
    const size_t Bajty = Rozmiar * Ilosc;
    if (!P->Zapis) {
        P->Dane.append(Bufor, Bajty);
        return Bajty;
    }
    if (!P->Zapis->Write(std::string_view(Bufor, Bajty))) {
        P->BladZapisu = true;
        return 0;
    }
    return Bajty;
}

size_t NaOdczyt(char* Bufor, size_t Rozmiar, size_t Ilosc, void* Dane) {
    auto* P = static_cast<TKLVKlientFtp::TPrzebieg*>(Dane);
    const size_t Przeczytane = std::fread(Bufor, 1, Rozmiar * Ilosc, P->Odczyt);
    if (Przeczytane == 0 && std::ferror(P->Odczyt)) return CURL_READFUNC_ABORT;
    return Przeczytane;
}

int NaPostep(void* Dane, curl_off_t DoPobrania, curl_off_t Pobrane, curl_off_t DoWyslania, curl_off_t Wyslane) {
    auto* P = static_cast<TKLVKlientFtp::TPrzebieg*>(Dane);
    if (P->Klient && P->Klient->OnPraca) {
        if (DoWyslania > 0 || Wyslane > 0) P->Klient->OnPraca(Wyslane, DoWyslania);
        else if (DoPobrania > 0 || Pobrane > 0) P->Klient->OnPraca(Pobrane, DoPobrania);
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
    std::string Katalog = AnsiToUtf8(FKatalog);
    while (Katalog.size() > 1 && Katalog.back() == '/') Katalog.pop_back();
    if (Katalog == "." || Katalog == "./") Katalog.clear();
    const std::string Plik = AnsiToUtf8(Nazwa);
    if (Katalog.empty()) return Plik;
    if (Plik.empty()) return Katalog;
    return Katalog == "/" ? "/" + Plik : Katalog + "/" + Plik;
}

std::string TKLVKlientFtp::KluczLogowania() const { return Adres("") + "\n" + AnsiToUtf8(FUstawienia.Uzytkownik); }

std::string TKLVKlientFtp::Adres(const std::string& Sciezka) const {
    const char* Schemat = FUstawienia.TrybTLS == tlsNiejawny ? "ftps://" : "ftp://";
    std::string Host = AnsiToUtf8(FUstawienia.Host);
    if (Host.find(':') != std::string::npos && Host.front() != '[') Host = "[" + Host + "]";
    std::string Adres = Schemat + Host + ":" + std::to_string(FUstawienia.Port & 0xFFFF) + "/";
    // A path from the root is written with an encoded first slash, which
    // tells curl it is absolute rather than relative to the login folder.
    if (!Sciezka.empty() && Sciezka.front() == '/') return Adres + "%2F" + Koduj(Sciezka.substr(1));
    return Adres + Koduj(Sciezka);
}

void TKLVKlientFtp::Przygotuj() {
    CURL* C = Uchwyt(FCurl);
    curl_easy_reset(C);
    if (FWspolne) curl_easy_setopt(C, CURLOPT_SHARE, FWspolne->Wspolne);
    const std::string Uzytkownik = AnsiToUtf8(FUstawienia.Uzytkownik);
    const std::string Haslo = AnsiToUtf8(FUstawienia.Haslo);
    curl_easy_setopt(C, CURLOPT_USERNAME, Uzytkownik.c_str());
    curl_easy_setopt(C, CURLOPT_PASSWORD, Haslo.c_str());
    curl_easy_setopt(C, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(C, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(C, CURLOPT_NOSIGNAL, 1L);
    if (FUstawienia.Pasywny) curl_easy_setopt(C, CURLOPT_FTPPORT, nullptr);
    else curl_easy_setopt(C, CURLOPT_FTPPORT, "-");
    if (FUstawienia.TimeoutOdczytu > 0) {
        const long Sekundy = (FUstawienia.TimeoutOdczytu + 999) / 1000;
        curl_easy_setopt(C, CURLOPT_SERVER_RESPONSE_TIMEOUT, Sekundy);
        curl_easy_setopt(C, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(C, CURLOPT_LOW_SPEED_TIME, Sekundy);
    }
    if (FUstawienia.TrybTLS != tlsBrak) {
        if (FUstawienia.TrybTLS == tlsWymagany) curl_easy_setopt(C, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        else if (FUstawienia.TrybTLS == tlsJesliMozna)
            curl_easy_setopt(C, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(C, CURLOPT_SSLVERSION, WersjaSSL(FUstawienia.WersjaTLS));
        KlvWeryfikujCertyfikaty(C, FUstawienia.PlikCA, FUstawienia.KatalogCA);
    }
}

void TKLVKlientFtp::Wykonaj(TPrzebieg& P, const char* Operacja) {
    CURL* C = Uchwyt(FCurl);
    P.Klient = this;
    curl_easy_setopt(C, CURLOPT_HEADERFUNCTION, NaOdpowiedz);
    curl_easy_setopt(C, CURLOPT_HEADERDATA, &P);
    curl_easy_setopt(C, CURLOPT_WRITEFUNCTION, NaDane);
    curl_easy_setopt(C, CURLOPT_WRITEDATA, &P);
    curl_easy_setopt(C, CURLOPT_XFERINFOFUNCTION, NaPostep);
    curl_easy_setopt(C, CURLOPT_XFERINFODATA, &P);
    curl_easy_setopt(C, CURLOPT_NOPROGRESS, 0L);
    char Blad[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(C, CURLOPT_ERRORBUFFER, Blad);
    const CURLcode Wynik = curl_easy_perform(C);
    curl_easy_setopt(C, CURLOPT_ERRORBUFFER, nullptr);
    if (Wynik == CURLE_OK) return;
    // The server's answer says most; curl's own text covers what never got
    // an answer (a refused connection, a certificate).
    std::string Tekst = P.OstatniaOdpowiedz();
    if (Tekst.empty() || Tekst[0] < '4') Tekst = Blad[0] ? Blad : curl_easy_strerror(Wynik);
    const bool Polaczenie = Wynik == CURLE_COULDNT_CONNECT || Wynik == CURLE_COULDNT_RESOLVE_HOST ||
                            Wynik == CURLE_OPERATION_TIMEDOUT || Wynik == CURLE_SEND_ERROR ||
                            Wynik == CURLE_RECV_ERROR || Wynik == CURLE_SSL_CONNECT_ERROR ||
                            Wynik == CURLE_PEER_FAILED_VERIFICATION || Wynik == CURLE_LOGIN_DENIED ||
                            Wynik == CURLE_GOT_NOTHING || Wynik == CURLE_USE_SSL_FAILED;
    if (Polaczenie && FGotowy) UstawGotowy(false);
    throw Exception(Utf8ToUtf16(std::string(Operacja) + ": " + Tekst));
}

void TKLVKlientFtp::Polacz(const TUstawienia& Ustawienia) {
    Rozlacz();
    FUstawienia = Ustawienia;
    FKatalog.clear();
    FCurl = curl_easy_init();
    if (!FCurl) throw Exception(u"Nie można utworzyć połączenia FTP");
    FWspolne = BiezaceLogowanie.lock();
    Przygotuj();
    TPrzebieg P;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    Wykonaj(P, "Logowanie");
    const std::string Wejscie = P.OstatniaOdpowiedz("257");
    const size_t Od = Wejscie.find('"'), Do = Wejscie.rfind('"');
    FWejscie = Od != std::string::npos && Do > Od ? Wejscie.substr(Od + 1, Do - Od - 1) : std::string();
    if (FWspolne) {
        // A connection taken up from the shared login sends no login and
        // so names no folder; the login that made it did.
        std::string& Znane = FWspolne->Wejscia[KluczLogowania()];
        long NowePolaczenia = 0;
        curl_easy_getinfo(Uchwyt(FCurl), CURLINFO_NUM_CONNECTS, &NowePolaczenia);
        if (NowePolaczenia == 0) FWejscie = Znane;
        else Znane = FWejscie;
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
    const AnsiString Poprzedni = FKatalog;
    FKatalog = Katalog;
    std::string Cel;
    try {
        Cel = Sciezka("");
    } catch (...) {
        FKatalog = Poprzedni;
        throw;
    }
    if (Cel.empty()) return;
    const std::string Wpis = KluczLogowania() + "\n" + Cel;
    if (FWspolne && FWspolne->Katalogi.count(Wpis)) return;
    // The folder is entered and left again in one go, so that the later
    // commands, which name their paths from the login folder, mean what they
    // say. A refused CWD ends the sequence before the way back.
    TListaPolecen Polecenia;
    Polecenia.Dodaj("CWD " + Cel);
    if (!FWejscie.empty()) {
        Polecenia.Dodaj("CWD " + FWejscie);
    } else if (Cel.front() != '/') {
        for (size_t i = 0; i <= Cel.size(); ++i)
            if (i == Cel.size() || Cel[i] == '/') Polecenia.Dodaj("CDUP");
    }
    Przygotuj();
    TPrzebieg P;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_QUOTE, Polecenia.Lista.get());
    try {
        Wykonaj(P, "Zmiana katalogu");
    } catch (...) {
        FKatalog = Poprzedni;
        throw;
    }
    if (FWspolne) FWspolne->Katalogi.insert(Wpis);
}

std::vector<AnsiString> TKLVKlientFtp::ListaNazw(const AnsiString& Maska) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    const std::string Katalog = Sciezka("");
    std::string Polecenie = "NLST";
    if (!Katalog.empty()) Polecenie += " " + Katalog;
    Przygotuj();
    TPrzebieg P;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_CUSTOMREQUEST, Polecenie.c_str());
    Wykonaj(P, "Lista plików");

    // Some servers answer a listing of a folder with the folder in front of
    // every name; that prefix is theirs, not part of the name.
    std::string Przedrostek = Katalog.empty() ? std::string() : Katalog + "/";
    std::vector<AnsiString> Nazwy;
    size_t Poczatek = 0;
    while (Poczatek < P.Dane.size()) {
        size_t Koniec = P.Dane.find('\n', Poczatek);
        if (Koniec == std::string::npos) Koniec = P.Dane.size();
        std::string Nazwa = P.Dane.substr(Poczatek, Koniec - Poczatek);
        Poczatek = Koniec + 1;
        if (!Nazwa.empty() && Nazwa.back() == '\r') Nazwa.pop_back();
        if (!Przedrostek.empty() && Nazwa.compare(0, Przedrostek.size(), Przedrostek) == 0)
            Nazwa.erase(0, Przedrostek.size());
        if (Nazwa.empty()) continue;
        // Servers disagree on masks (some ignore them, some list nothing),
        // so the mask is matched here, without regard to letter case as the
        // shop's file names are written either way.
        if (!Maska.empty() && fnmatch(AnsiToUtf8(Maska).c_str(), Nazwa.c_str(), FNM_CASEFOLD) != 0) continue;
        Nazwy.push_back(Utf8ToAnsi(Nazwa));
    }
    return Nazwy;
}

int64_t TKLVKlientFtp::Rozmiar(const AnsiString& Nazwa) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    TListaPolecen Polecenia;
    Polecenia.Dodaj("TYPE I");
    // The leading "*" lets the sequence go on when the server refuses: a
    // refusal is the answer "no such file", not a failed check.
    Polecenia.Dodaj("*SIZE " + Sciezka(Nazwa));
    Przygotuj();
    TPrzebieg P;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_QUOTE, Polecenia.Lista.get());
    Wykonaj(P, "Rozmiar pliku");
    const std::string Odpowiedz = P.OstatniaOdpowiedz("213 ");
    if (Odpowiedz.empty()) return -1;
    try {
        return std::stoll(Odpowiedz.substr(4));
    } catch (const std::exception&) {
        return -1;
    }
}

void TKLVKlientFtp::Pobierz(const AnsiString& Nazwa, const AnsiString& SciezkaLokalna) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    const std::string Zdalna = Sciezka(Nazwa);
    TAtomicFileWriter Zapis(SciezkaLokalna, LinkiWFolderzeWymiany);
    if (!Zapis.Open())
        throw Exception(u"Nie można utworzyć pliku: " + Utf8ToUtf16(SystemPath(SciezkaLokalna)) + u" (" +
                        Utf8ToUtf16(AnsiToUtf8(PowodNiezapisania(SciezkaLokalna))) + u")");
    Przygotuj();
    TPrzebieg P;
    P.Zapis = &Zapis;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres(Zdalna).c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_TRANSFERTEXT, 0L);
    Wykonaj(P, "Odbieranie pliku");
    if (P.BladZapisu || !Zapis.Commit())
        throw Exception(u"Nie można zapisać pliku: " + Utf8ToUtf16(SystemPath(SciezkaLokalna)));
}

void TKLVKlientFtp::Wyslij(const AnsiString& SciezkaLokalna, const AnsiString& Nazwa) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    const std::string Zdalna = Sciezka(Nazwa);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> Plik(std::fopen(SystemPath(SciezkaLokalna).c_str(), "rb"),
                                                         std::fclose);
    if (!Plik) throw Exception(u"Nie można otworzyć pliku: " + Utf8ToUtf16(SystemPath(SciezkaLokalna)));
    std::fseek(Plik.get(), 0, SEEK_END);
    const long Dlugosc = std::ftell(Plik.get());
    std::fseek(Plik.get(), 0, SEEK_SET);
    Przygotuj();
    TPrzebieg P;
    P.Odczyt = Plik.get();
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres(Zdalna).c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_READFUNCTION, NaOdczyt);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_READDATA, &P);
    if (Dlugosc >= 0) curl_easy_setopt(Uchwyt(FCurl), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(Dlugosc));
    Wykonaj(P, "Wysyłanie pliku");
}

void TKLVKlientFtp::Usun(const AnsiString& Nazwa) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    TListaPolecen Polecenia;
    Polecenia.Dodaj("DELE " + Sciezka(Nazwa));
    Przygotuj();
    TPrzebieg P;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_QUOTE, Polecenia.Lista.get());
    Wykonaj(P, "Usuwanie pliku");
}

void TKLVKlientFtp::ZmienNazwe(const AnsiString& Stara, const AnsiString& Nowa) {
    if (!FCurl) throw Exception(u"Brak połączenia FTP");
    TListaPolecen Polecenia;
    Polecenia.Dodaj("RNFR " + Sciezka(Stara));
    Polecenia.Dodaj("RNTO " + Sciezka(Nowa));
    Przygotuj();
    TPrzebieg P;
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_URL, Adres("").c_str());
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(Uchwyt(FCurl), CURLOPT_QUOTE, Polecenia.Lista.get());
    Wykonaj(P, "Zmiana nazwy pliku");
}
