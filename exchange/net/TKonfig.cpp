/*
 * Carries the FTP part of the exchange configuration to the client in two steps: KonfiguracjaFtp
 * fills a TKonfig, and UstawieniaKlientaFtp turns that into the client's own settings, adding the
 * certificate authorities.
 */
#include "exchange/net/TKonfig.h"

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/net/TKLVUstawieniaSieci.h"

namespace {

// Positions in the configuration's list of FTP encryption choices.
enum TSzyfrowanieFTP { szNoTLSSupport = 0, szUseExplicitTLS = 1, szUseImplicitTLS = 2, szUseRequireTLS = 3 };

}  // namespace

TTrybTLS TrybTLSZKonfiguracji(int SzyfrowanieFTP) {
    // The stored number is a position in the list: 1 gives tlsJesliMozna, 3 gives tlsWymagany, and
    // 0 falls to the default.
    switch (SzyfrowanieFTP) {
        case szUseExplicitTLS: return tlsJesliMozna;
        case szUseImplicitTLS: return tlsNiejawny;
        case szUseRequireTLS: return tlsWymagany;
        default: return tlsBrak;
    }
}

TKonfig KonfiguracjaFtp(const SkIntKLVKonfig& Konfig) {
    TKonfig k;
    k.Host = Konfig.HostFTP;
    k.Uzytkownik = Konfig.UserFTP;
    k.Haslo = Konfig.HasloFTP;
    k.Port = Konfig.PortFTP;
    k.Pasywny = Konfig.TrybPasywnyFTP;
    k.KatalogZdalny = Konfig.FolderFTP;
    k.TimeoutOdczytu = Konfig.TimeoutFTP;
    k.TrybTLS = TrybTLSZKonfiguracji(Konfig.SzyfrowanieFTP);
    k.WersjaTLS = SkIntKLVKonfig::MetodaTLS(Konfig.WersjaTLSFTP);
    k.Dodzwaniane = 0;
    return k;
}

TKLVKlientFtp::TUstawienia UstawieniaKlientaFtp(const TKonfig& Konfig) {
    TKLVKlientFtp::TUstawienia u;
    u.Host = Konfig.Host;
    u.Uzytkownik = Konfig.Uzytkownik;
    u.Haslo = Konfig.Haslo;
    // Keeps the low 16 bits, the range of a TCP port: 21 stays 21, while 65557 (65536 + 21) also
    // becomes 21.
    u.Port = Konfig.Port & 0xFFFF;
    u.Pasywny = Konfig.Pasywny;
    u.TimeoutOdczytu = Konfig.TimeoutOdczytu;
    u.TrybTLS = Konfig.TrybTLS;
    u.WersjaTLS = Konfig.WersjaTLS;
    // The authorities that vouch for servers are the network settings'.
    const TKLVUstawieniaSieci siec = TKLVUstawieniaSieci::Biezace();
    // Both values come from one snapshot, so they belong together even if Ustaw runs meanwhile.
    u.PlikCA = siec.PlikCA;
    u.KatalogCA = siec.KatalogCA;
    return u;
}
