#pragma once
// libcurl's one home in the program, shared by the FTP client and the HTTP
// requests: the process-wide set-up, the owners of its handles, and the one
// certificate policy of every TLS connection.
#include <curl/curl.h>

#include <memory>

#include "platform/Text.h"

// Sets libcurl up for the process on the first call, from whichever thread
// makes it: libcurl's own set-up is not thread-safe, so it runs once under
// the guard of a function-local static. False when it failed; every later
// call then answers false too.
bool KlvCurlGotowy();

struct KlvCurlUsun {
    void operator()(CURL* Uchwyt) const noexcept { curl_easy_cleanup(Uchwyt); }
    void operator()(curl_slist* Lista) const noexcept { curl_slist_free_all(Lista); }
};
using TKlvCurl = std::unique_ptr<CURL, KlvCurlUsun>;
using TKlvListaCurl = std::unique_ptr<curl_slist, KlvCurlUsun>;

// Appends a line to the list; the list stays as it was when libcurl cannot.
void KlvDopisz(TKlvListaCurl& Lista, const char* Linia);

// The certificate policy: the peer's certificate and its host name are
// always verified, against the bundle file and the folder given (paths in
// the system's text) or, when both are empty, the system's store.
void KlvWeryfikujCertyfikaty(CURL* Uchwyt, const AnsiString& PlikCA, const AnsiString& KatalogCA);
