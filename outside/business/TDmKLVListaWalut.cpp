/*
 * Looks up currencies in two ways: the static NaprawiajEURO methods query Waluta directly and need
 * no list, while ZnajdzElement searches the rows that WczytajZBazy has already read.
 */
#include "outside/business/TDmKLVListaWalut.h"

#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/detail/Zapytania_p.h"

int TDmKLVListaWalut::NaprawiajEURO(TDmKLVWDWykazy* AWykazy) {
    // When several rows carry the code EUR, the lowest id wins.
    return klv_detail::JednaLiczba(AWykazy->BazaDanych, "select min(WalId) as WalId from Waluta where Kod = 'EUR'",
                                   "WalId", -1);
}

bool TDmKLVListaWalut::NaprawiajEURO(TDmKLVWDWykazy* AWykazy, int& AWalId, AnsiString& AKod, AnsiString& ANazwa,
                                     long double& AKurs, AnsiString& ANrTabeli, TDateTime& ADataKursu,
                                     bool& AZmieniony) {
    // Set before the early returns, so the flag agrees with the result on each of them.
    AZmieniony = false;
    if (AKurs != 0) return false;
    TKMQuery q(nullptr);
    AWykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    // Rows without a positive rate are passed over, so the euro found here can have a higher id
    // than the one the other NaprawiajEURO returns.
    q.GetSQL()->SetText(
        "select top 1 WalId, Kod, Nazwa, Kurs from Waluta where Kod = 'EUR' and Kurs > 0 order by WalId");
    q.Open();
    if (q.GetEof()) return false;
    AWalId = q.FieldByName("WalId")->GetAsInteger();
    AKod = q.FieldByName("Kod")->GetAsString();
    ANazwa = q.FieldByName("Nazwa")->GetAsString();
    AKurs = q.FieldByName("Kurs")->GetAsFloat();
    ANrTabeli.clear();
    ADataKursu = 0;
    AZmieniony = true;
    return true;
}

TDmKLVListaWalut::TDmKLVListaWalut(TComponent* AOwner, TDmKLVWDWykazy* AWykazy)
    : TDmKLVListaElementow(AOwner, AWykazy, false) {}

bool TDmKLVListaWalut::ZnajdzElement(int AId, int) {
    const int poprzednia = GetPozycja();
    for (int i = 0; i < GetIlosc(); ++i) {
        SetPozycja(i);
        if (GetId() == AId) return true;
    }
    // The search moved the position, so a miss puts it back. In an empty list it was -1, which
    // SetPozycja would reject.
    if (poprzednia >= 0) SetPozycja(poprzednia);
    return false;
}
