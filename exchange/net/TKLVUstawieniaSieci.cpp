/*
 * Holds the process-wide network settings behind a mutex and hands them out and takes them in as
 * whole copies.
 */
#include "exchange/net/TKLVUstawieniaSieci.h"

#include <mutex>

namespace {

std::mutex gBlokada;

TKLVUstawieniaSieci& Wspolne() {
    // Filled with the defaults on the first call. The reference must be used only while gBlokada
    // is held, as both callers do.
    static TKLVUstawieniaSieci ustawienia = TKLVUstawieniaSieci::Domyslne();
    return ustawienia;
}

}  // namespace

TKLVUstawieniaSieci TKLVUstawieniaSieci::Domyslne() {
    TKLVUstawieniaSieci u;
    u.AdresVIES = "https://ec.europa.eu/taxation_customs/vies/services/checkVatService";
    u.AdresOpisuVIES = "https://ec.europa.eu/taxation_customs/vies/checkVatService.wsdl";
    u.AdresTIN = "https://ec.europa.eu/taxation_customs/tin/services/checkTinService";
    u.AdresOpisuTIN = "https://ec.europa.eu/taxation_customs/tin/checkTinService.wsdl";
    u.KontaktVIES = "TAXUD-VIESWEB@ec.europa.eu";
    u.AdresWykazu = "https://wl-api.mf.gov.pl";
    u.AdresWykazuTestowy = "https://wl-test.mf.gov.pl/";
    u.AdresRejestru = "https://wyszukiwarkaregon.stat.gov.pl/wsBIR/UslugaBIRzewnPubl.svc";
    return u;
}

TKLVUstawieniaSieci TKLVUstawieniaSieci::Biezace() {
    std::lock_guard<std::mutex> lock(gBlokada);
    // The returned copy is made before the lock is released, so a reader never gets a mix of old
    // and new fields.
    return Wspolne();
}

void TKLVUstawieniaSieci::Ustaw(const TKLVUstawieniaSieci& Ustawienia) {
    std::lock_guard<std::mutex> lock(gBlokada);
    Wspolne() = Ustawienia;
}
