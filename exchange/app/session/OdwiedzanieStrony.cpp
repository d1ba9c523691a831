#include "exchange/app/session/OdwiedzanieStrony.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/TFeldgateServiceThread.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/net/TKLVUstawieniaSieci.h"

namespace {

size_t Odrzuc(char*, size_t Rozmiar, size_t Ile, void*) { return Rozmiar * Ile; }

struct CurlUsun {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListaUsun {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

std::string OdwiedzAdres(const std::string& Adres) {
    static std::once_flag raz;
    std::call_once(raz, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlUsun> curl(curl_easy_init());
    if (!curl) return curl_easy_strerror(CURLE_FAILED_INIT);
    CURL* c = curl.get();
    const TKLVUstawieniaSieci ustawienia = TKLVUstawieniaSieci::Biezace();
    char bufor[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, Adres.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, bufor);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, CURL_SSLVERSION_TLSv1_0);
    if (!ustawienia.PlikCA.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ustawienia.PlikCA.c_str());
    if (!ustawienia.KatalogCA.empty()) curl_easy_setopt(c, CURLOPT_CAPATH, ustawienia.KatalogCA.c_str());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/4.0 (compatible; MSIE 5.0; Windows NT)");
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, nullptr);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Odrzuc);
    std::unique_ptr<curl_slist, ListaUsun> naglowki;
    for (const char* linia : {"Content-Type: application/x-www-form-urlencoded", "Pragma: no-cache",
                              "Accept: text/html, */*"}) {
        if (curl_slist* nowa = curl_slist_append(naglowki.get(), linia)) {
            naglowki.release();
            naglowki.reset(nowa);
        }
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, naglowki.get());
    const CURLcode kod = curl_easy_perform(c);
    if (kod == CURLE_OK) return std::string();
    return bufor[0] ? std::string(bufor) : std::string(curl_easy_strerror(kod));
}

void TFeldgateServiceThread::OdwiedzStrone() {
    const AnsiString strona = Wymiana ? Wymiana->Konfiguracja->Strona : AnsiString();
    if (strona.empty()) {
        Komunikat(Ansi("UWAGA! Niepoprawny adres strony ") + strona, plWarning);
        return;
    }
    const AnsiString adres = AdresStrony(strona);
    const std::string blad = OdwiedzAdres(AnsiToUtf8(adres));
    if (!blad.empty()) {
        const Exception E(Utf8ToAnsi(blad));
        KomunikatWyjatku(&E, Ansi("Błąd podczas odwiedzania strony: ") + adres);
    }
}
