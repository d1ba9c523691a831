#pragma once
// The FTP settings record the exchange runs hand to the FTP client by value,
// and the one place where it becomes the client's connection settings.
//
// The TLS mode here is the client's own numbering (`TTrybTLS`, what the
// connection does); the configuration stores the position in its list of
// mode names, a different order. `TrybTLSZKonfiguracji` is the only place
// where one becomes the other, so "explicit TLS" chosen anywhere is explicit
// TLS.
#include "exchange/app/KLVTls.h"
#include "exchange/net/TKLVKlientFtp.h"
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
    unsigned char TrybTLS = tlsBrak;        // a TTrybTLS
    unsigned char WersjaTLS = wersjaTLS12;  // a TWersjaTLS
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
TTrybTLS TrybTLSZKonfiguracji(int SzyfrowanieFTP);

// The exchange configuration's FTP server (host, account, port, passive mode,
// read time-out, TLS mode and version) with its exchange folder FolderFTP as
// the remote folder; no dial-up line.
TKonfig KonfiguracjaFtp(const SkIntKLVKonfig& Konfig);

// What the FTP client connects with: the record's server, account and TLS,
// the low 16 bits of its port, and the certificate authorities of the
// network settings.
TKLVKlientFtp::TUstawienia UstawieniaKlientaFtp(const TKonfig& Konfig);
