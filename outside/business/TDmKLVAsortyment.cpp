/*
 * Resolves a name to an id with a single aggregate query: min(AsId) settles duplicates and yields
 * null when no row matches.
 */
#include "outside/business/TDmKLVAsortyment.h"

#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"

int TDmKLVAsortyment::ZnajdzAsortymentWgNazwy(TDmKLVWDWykazy* AWykazy, const AnsiString& ANazwa) {
    return klv_detail::JednaLiczba(
        AWykazy->BazaDanych, "select min(AsId) as AsId from Asortyment where Nazwa = " + TxTools(ANazwa).ToDBField(-1),
        "AsId", -1);
}
