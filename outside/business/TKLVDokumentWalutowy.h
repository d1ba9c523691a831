#pragma once
// The foreign-currency view of a document: a second document in memory
// whose positions hold the figures in the document's currency. Setting a
// currency position sets the matching home position too, at the
// document's rate; the home document writes both when it is saved.
#include <memory>

class TDmKLVDokument;

class TKLVDokumentWalutowy {
public:
    explicit TKLVDokumentWalutowy(TDmKLVDokument* ADokumentDomowy);
    ~TKLVDokumentWalutowy();

    // The view's document: its positions are the currency positions.
    TDmKLVDokument* Dokument;

    // Makes the currency position for the home position at AIndeks (the
    // second argument is accepted for the callers' sake) and makes it the
    // current one of the view.
    void UtworzPozycjeWalutowaNaPodstawieNowejPozycjiWWalucieDomyslnej(int AIndeks, int AOpcje);
    // As TDmKLVPozycjeDok's setters, in the currency, on the current
    // position of the view; the home position follows at the rate.
    void UstawPozycjeJakFaktureWWalucie(double ACenaPrzedRabatem, double AIlosc, double ARabat, double AOpakowania,
                                        int AOpcje);
    void UstawPozycjeJakFakturePrzezWartoscWWalucie(double ACena, double ANetto, double AIlosc, double AOpakowania,
                                                    int AOpcje);

private:
    void PrzeniesNaPozycjeDomowa();

    TDmKLVDokument* FDomowy;
    std::unique_ptr<TDmKLVDokument> FDokument;
};
