#include "exchange/net/TKonfig.h"

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/net/TKLVUstawieniaSieci.h"

namespace {

// Positions in the configuration's list of FTP encryption choices.
enum TSzyfrowanieFTP { szNoTLSSupport = 0, szUseExplicitTLS = 1, szUseImplicitTLS = 2, szUseRequireTLS = 3 };

}  // namespace

TTrybTLS TrybTLSZKonfiguracji(int SzyfrowanieFTP) {
    switch (SzyfrowanieFTP) {
        case szUseExplicitTLS: return tlsJesliMozna;
        case szUseImplicitTLS: return tlsNiejawny;
        case szUseRequireTLS: return tlsWymagany;
        default: return tlsBrak;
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

TKLVKlientFtp::TUstawienia UstawieniaKlientaFtp(const TKonfig& Konfig) {
    TKLVKlientFtp::TUstawienia U;
    U.Host = Konfig.Host;
    U.Uzytkownik = Konfig.Uzytkownik;
    U.Haslo = Konfig.Haslo;
    U.Port = Konfig.Port & 0xFFFF;
    U.Pasywny = Konfig.Pasywny;
    U.TimeoutOdczytu = Konfig.TimeoutOdczytu;
    U.TrybTLS = Konfig.TrybTLS;
    U.WersjaTLS = Konfig.WersjaTLS;
    // The authorities that vouch for servers are the network settings'.
    const TKLVUstawieniaSieci Siec = TKLVUstawieniaSieci::Biezace();
    U.PlikCA = Siec.PlikCA;
    U.KatalogCA = Siec.KatalogCA;
    return U;
}
