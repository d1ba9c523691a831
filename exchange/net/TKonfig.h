#pragma once
// The FTP settings record the exchange runs hand to the FTP client by value.
//
// The TLS mode here is the client's own numbering (what the connection
// does); the configuration stores the position in its list of mode names,
// a different order. The two mappings below are the only place where one
// becomes the other, so "explicit TLS" chosen anywhere is explicit TLS.
#include "platform/Text.h"

class SkIntKLVKonfig;

struct TKonfig {
    AnsiString Host;
    AnsiString Uzytkownik;
    AnsiString Haslo;
    int Port = 0;
    bool Pasywny = false;
    AnsiString KatalogZdalny;
    // Milliseconds; applied only when above 0.
    int TimeoutOdczytu = -1;
    // 0 no TLS, 1 implicit, 2 explicit and required, 3 explicit when offered.
    unsigned char TrybTLS = 0;
    // 3 TLS 1.0, 4 TLS 1.1, 5 TLS 1.2.
    unsigned char WersjaTLS = 5;
    // Dial the line first when not 0.
    unsigned char Dodzwaniane = 0;
    AnsiString KsiazkaTelefoniczna;
    AnsiString NazwaPolaczenia;
    AnsiString UzytkownikDodzwaniany;
    AnsiString HasloDodzwaniane;
};

// The TLS version code comes from SkIntKLVKonfig::MetodaTLS.
// The configuration's FTP encryption setting is the index in its list
// "NoTLSSupport", "UseExplicitTLS", "UseImplicitTLS", "UseRequireTLS".
unsigned char TrybTLSZKonfiguracji(int SzyfrowanieFTP);

// The exchange configuration's FTP server (host, account, port, passive mode,
// read time-out, TLS mode and version) with its exchange folder FolderFTP as
// the remote folder; no dial-up line.
TKonfig KonfiguracjaFtp(const SkIntKLVKonfig& Konfig);
