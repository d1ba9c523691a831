#include "outside/business/TDmKlvMail.h"

#include <curl/curl.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "outside/business/TDmKLVKontrahent.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVWiadomoscEmail.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

namespace {

struct TZrodlo {
    const std::string* Dane;
    size_t Pozycja = 0;
};

size_t CzytajWiadomosc(char* ABufor, size_t ARozmiar, size_t ALiczba, void* AZrodlo) {
    auto* z = static_cast<TZrodlo*>(AZrodlo);
    const size_t n = std::min(ARozmiar * ALiczba, z->Dane->size() - z->Pozycja);
    std::memcpy(ABufor, z->Dane->data() + z->Pozycja, n);
    z->Pozycja += n;
    return n;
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
    if (!CzyJedenAdresEmail(FOdbiorca)) {
        BladWysylki = Ansi("Adres odbiorcy nie jest jednym adresem e-mail");
        return;
    }
    TKLVWiadomoscEmail w;
    w.Nadawca = Trim(FKonto.Nadawca);
    w.IdWiadomosci = IdWiadomosciEmail(std::to_string(time(nullptr)) + "." + Losowe() + ".klv", w.Nadawca);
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
    TZrodlo zrodlo{&wiadomosc};
    char bufor[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(c.get(), CURLOPT_VERBOSE, 0L);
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
    curl_easy_setopt(c.get(), CURLOPT_READDATA, &zrodlo);
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, bufor);
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    const CURLcode wynik = curl_easy_perform(c.get());
    if (wynik == CURLE_OK) {
        Wyslano = true;
        return;
    }
    BladWysylki = Utf8ToAnsi(std::string(url) + ": " + (bufor[0] ? bufor : curl_easy_strerror(wynik)));
}
