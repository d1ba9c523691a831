/*
 * Sets libcurl up once per process, grows header lists and puts the certificate checks on a
 * handle.
 */
#include "exchange/net/KlvCurl_p.h"

#include "platform/FileSystem.h"

bool KlvCurlGotowy() {
    static const bool Gotowy = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return Gotowy;
}

void KlvDopisz(TKlvListaCurl& Lista, const char* Linia) {
    if (curl_slist* nowa = curl_slist_append(Lista.get(), Linia)) {
        (void)Lista.release();
        // The new head owns the old nodes, so the old pointer was released first; a plain reset
        // would free them while still linked.
        Lista.reset(nowa);
    }
}

void KlvWeryfikujCertyfikaty(CURL* Uchwyt, const AnsiString& PlikCA, const AnsiString& KatalogCA) {
    curl_easy_setopt(Uchwyt, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(Uchwyt, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl keeps its own copies of the two paths.
    if (!PlikCA.empty()) curl_easy_setopt(Uchwyt, CURLOPT_CAINFO, SystemPath(PlikCA).c_str());
    if (!KatalogCA.empty()) curl_easy_setopt(Uchwyt, CURLOPT_CAPATH, SystemPath(KatalogCA).c_str());
}
