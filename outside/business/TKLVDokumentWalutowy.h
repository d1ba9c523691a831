#pragma once
// The foreign-currency view of a document: a second document in memory
// whose positions hold the figures in the document's currency. Setting a
// currency position sets the matching home position too, at the
// document's rate; the home document writes both when it is saved.
#include <memory>

#include "platform/SysUtils.h"

class TDmKLVDokument;

class TKLVDokumentWalutowy {
public:
    explicit TKLVDokumentWalutowy(TDmKLVDokument* ADokumentDomowy);
    ~TKLVDokumentWalutowy();

    // The view's document: its positions are the currency positions.
    TDmKLVDokument* Dokument;

    // Fills the view from the home document: a position for each home
    // position (its goods, rate, quantities and discount, and the currency
    // price and amounts it carries) and the currency totals.
    void PrzepiszDaneDokumentu();

    // Makes the currency position for the home position at AIndeks (the
    // second argument is accepted for the callers' sake) and makes it the
    // current one of the view.
    void UtworzPozycjeWalutowaNaPodstawieNowejPozycjiWWalucieDomyslnej(int AIndeks, int AOpcje);
    // As TDmKLVPozycjeDok's setters, in the currency, on the current
    // position of the view; the home position follows at the rate.
    void UstawPozycjeJakFaktureWWalucie(double ACenaPrzedRabatem, double AIlosc, double ARabat, double AOpakowania,
                                        int AOpcje);
    // The date a document's rate is taken for: the date of its own rate
    // when it has one, else its date.
    static TDateTime UstalDateKursuDlaDokumentu(const TDmKLVDokument* ADokument);
    void UstawPozycjeJakFakturePrzezWartoscWWalucie(double ACena, double ANetto, double AIlosc, double AOpakowania,
                                                    int AOpcje);
    // Keeps the currency figures of AWidok's positions in the home
    // document's positions, text 52 ("price;net;tax;gross" in the currency),
    // so that a copy of the positions carries them; nothing without a view.
    static void ZapamietajDaneWalutoweWTekstPozDokOryginalnego(TKLVDokumentWalutowy* AWidok);

private:
    void PrzeniesNaPozycjeDomowa();

    TDmKLVDokument* FDomowy;
    std::unique_ptr<TDmKLVDokument> FDokument;
};

// Whether a purchase kind is one made in a foreign currency: 2 and 3 the
// intra-community acquisitions of goods and of services, 4 one at the zero
// rate, 5 an import. Kinds 6 and 7, which print templates of their own,
// are home-currency purchases.
bool CzyRodzajZakupuWalutowy(int ARodzajZakupu);
// Whether the document is a purchase (types 2, 4, 26, 31, 32) paid in a
// foreign currency.
bool CzyDokumentZakupuWWalucieObcej(const TDmKLVDokument* ADokument);
// Whether the document is a purchase or a sale in a foreign currency
// (CzyDokumentSprzedazyWWalucieObcej).
bool CzyDokumentWWalucieObcej(const TDmKLVDokument* ADokument);
