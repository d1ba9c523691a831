#include "outside/business/TDmKLVListaWalut.h"

#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"

int TDmKLVListaWalut::NaprawiajEURO(TDmKLVWDWykazy* AWykazy) {
    return klv_detail::JednaLiczba(AWykazy->BazaDanych, "select min(WalId) as WalId from Waluta where Kod = 'EUR'",
                                   "WalId", -1);
}

TDmKLVListaWalut::TDmKLVListaWalut(TComponent* AOwner, TDmKLVWDWykazy* AWykazy)
    : TDmKLVListaElementow(AOwner, AWykazy, false) {}

bool TDmKLVListaWalut::ZnajdzElement(int AId, int) {
    const int poprzednia = GetPozycja();
    for (int i = 0; i < GetIlosc(); ++i) {
        SetPozycja(i);
        if (GetId() == AId) return true;
    }
    if (poprzednia >= 0) SetPozycja(poprzednia);
    return false;
}
