/*
 * Finds a customer's payer with a one-value query, passing -1 as the fallback; AWykazy must not be
 * null here.
 */
#include "outside/business/TKLVKontrahenciPlatnika.h"

#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"

int TKLVKontrahenciPlatnika::OdczytajPlatnikaDlaKontrahenta(TDmKLVWDWykazy* AWykazy, int AKontrId, int /*AKontekst*/) {
    return klv_detail::JednaLiczba(
        AWykazy->BazaDanych, "select PlatnikId from Kontrahent where KontrId = " + IntToStr(AKontrId), "PlatnikId", -1);
}
