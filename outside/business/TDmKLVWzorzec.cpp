/*
 * Values a recipe's product from its components: one pass finds the first position with a positive
 * quantity and sums the net values of the outgoing ones.
 */
#include "outside/business/TDmKLVWzorzec.h"

#include "library/foundation/TfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"

void TDmKLVWzorzec::UstawJesliTrzebaWartoscPozycjiPrzychodowejWgPozycjiRozchodowychDlaReceptury(
    TDmKLVDokument* ADokument) {
    TDmKLVPozycjeDok* pozycje = ADokument->GetPozycje();
    int produkt = -1;
    double skladniki = 0;
    for (int i = 0; i < pozycje->GetIloscPozycji(); ++i) {
        const TKLVPozycjaDok& p = pozycje->Pozycja(i);
        if (p.Ilosc > 0 && produkt < 0) produkt = i;
        else if (p.IloscMinus > 0) skladniki += p.Netto;
    }
    if (produkt < 0 || pozycje->Pozycja(produkt).Netto != 0) return;
    const int biezaca = pozycje->GetIndeks();
    pozycje->SetIndeks(produkt);
    const double ilosc = pozycje->Pozycja(produkt).Ilosc;
    // Dividing is possible because the product was chosen by Ilosc > 0. Components worth 10 and 5
    // with quantity 4 give price 3.75 and value 15.
    pozycje->UstawJakFakturePrzezWartosc(TfTools::Round(skladniki / ilosc, 4), skladniki, ilosc, 0, 0);
    if (biezaca >= 0) pozycje->SetIndeks(biezaca);
}
