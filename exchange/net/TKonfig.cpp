#include "exchange/net/TKonfig.h"

#include "exchange/app/SkIntKLVKonfig.h"

unsigned char TrybTLSZKonfiguracji(int SzyfrowanieFTP) {
    switch (SzyfrowanieFTP) {
    case 1: return 3;  // UseExplicitTLS: asks for TLS after connecting
    case 2: return 1;  // UseImplicitTLS: TLS from the first byte
    case 3: return 2;  // UseRequireTLS: explicit, and fails without it
    default: return 0;
    }
}

TKonfig KonfiguracjaFtp(const SkIntKLVKonfig& Konfig) {
    TKonfig K;
    K.Host = Konfig.HostFTP;
    K.Uzytkownik = Konfig.UserFTP;
    K.Haslo = Konfig.HasloFTP;
    K.Port = Konfig.PortFTP;
    K.Pasywny = Konfig.TrybPasywnyFTP;
    K.KatalogZdalny = Konfig.FolderFTP;
    K.TimeoutOdczytu = Konfig.TimeoutFTP;
    K.TrybTLS = TrybTLSZKonfiguracji(Konfig.SzyfrowanieFTP);
    K.WersjaTLS = SkIntKLVKonfig::MetodaTLS(Konfig.WersjaTLSFTP);
    K.Dodzwaniane = 0;
    return K;
}
