#include "outside/business/TDmKLVListaWalut.h"

#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"

int TDmKLVListaWalut::NaprawiajEURO(TDmKLVWDWykazy* AWykazy) {
    return klv_detail::JednaLiczba(AWykazy->BazaDanych, "select min(WalId) as WalId from Waluta where Kod = 'EUR'",
                                   "WalId", -1);
}
