/*
 * Keeps a second document in memory with the figures in the foreign currency and carries them to
 * and from the home document. PrzepiszDaneDokumentu fills the view from the home document; the
 * setters go the other way, changing the view's current position and then letting
 * PrzeniesNaPozycjeDomowa convert it at the home document's rate. The two position lists are
 * matched by index, so they must stay in the same order. The view owns its own document but not
 * the home one, which has to outlive it.
 */
#include "outside/business/TKLVDokumentWalutowy.h"

#include "library/foundation/TfTools.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVDokKursy.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TKLVTekstyZamowienia.h"

TKLVDokumentWalutowy::TKLVDokumentWalutowy(TDmKLVDokument* ADokumentDomowy)
    : FDomowy(ADokumentDomowy), FDokument(std::make_unique<TDmKLVDokument>(nullptr, ADokumentDomowy->GetWykazy())) {
    Dokument = FDokument.get();
    Dokument->OtworzNowy();
}

// Defined here because the header just declares TDmKLVDokument, and unique_ptr needs the full type
// to delete it.
TKLVDokumentWalutowy::~TKLVDokumentWalutowy() = default;

// Positions are appended, so the view has to be empty beforehand for the indexes to match those of
// the home document.
void TKLVDokumentWalutowy::PrzepiszDaneDokumentu() {
    Dokument->SetTypDok(FDomowy->GetTypDok());
    const TDmKLVPozycjeDok* domowe = FDomowy->GetPozycje();
    TDmKLVPozycjeDok* walutowe = Dokument->GetPozycje();
    for (int i = 0; i < domowe->GetIloscPozycji(); ++i) {
        const TKLVPozycjaDok& d = domowe->Pozycja(i);
        walutowe->Dodaj(d.TowId);
        TKLVPozycjaDok& w = walutowe->Biezaca();
        w.TypPozycji = d.TypPozycji;
        w.VatId = d.VatId;
        w.Stawka = d.Stawka;
        w.Ilosc = d.Ilosc;
        w.IloscMinus = d.IloscMinus;
        w.IloscOpakowan = d.IloscOpakowan;
        w.RabatProcentowy = d.RabatProcentowy;
        w.Kolejnosc = d.Kolejnosc;
        // A home position without currency figures still gets its counterpart, with goods and
        // quantities but no prices, which keeps the indexes level.
        if (!d.Walutowa) continue;
        // A price of 90 after a 10 percent discount gives 90 * 100 / 90 = 100 before it. Discounts
        // outside the open range 0 to 100 take the price as it is, which also keeps the divisor
        // from being zero.
        w.CenaNetto = d.CenaWal;
        // The price before the discount follows from the discount, as the
        // home position's does.
        w.CenaPrzedRabatem = d.RabatProcentowy > 0 && d.RabatProcentowy < 100
                                 ? TfTools::Round(d.CenaWal * 100 / (100 - d.RabatProcentowy), 4)
                                 : d.CenaWal;
        w.Netto = d.NettoWal;
        w.Podatek = d.PodatekWal;
        w.Brutto = d.BruttoWal;
    }
    if (walutowe->GetIloscPozycji() > 0) walutowe->SetIndeks(0);
    // The totals are the home document's stored currency totals, not a sum over the positions
    // copied above.
    Dokument->SetLiczba("Netto", FDomowy->GetLiczba("NettoWal"));
    Dokument->SetLiczba("Podatek", FDomowy->GetLiczba("PodatekWal"));
    Dokument->SetLiczba("Razem", FDomowy->GetLiczba("BruttoWal"));
}

void TKLVDokumentWalutowy::UtworzPozycjeWalutowaNaPodstawieNowejPozycjiWWalucieDomyslnej(int AIndeks, int /*AOpcje*/) {
    TDmKLVPozycjeDok* domowe = FDomowy->GetPozycje();
    TDmKLVPozycjeDok* walutowe = Dokument->GetPozycje();
    // The view is filled up with positions of goods id -1 until AIndeks exists: with 2 positions
    // and AIndeks 4, three are added. Quantity and price are not copied; the setters supply them
    // later.
    const TKLVPozycjaDok& wzor = domowe->Pozycja(AIndeks);
    while (walutowe->GetIloscPozycji() <= AIndeks) walutowe->Dodaj(-1);
    walutowe->SetIndeks(AIndeks);
    TKLVPozycjaDok& p = walutowe->Biezaca();
    p.TowId = wzor.TowId;
    p.VatId = wzor.VatId;
    p.Stawka = wzor.Stawka;
    p.TypPozycji = wzor.TypPozycji;
}

void TKLVDokumentWalutowy::UstawPozycjeJakFaktureWWalucie(double ACenaPrzedRabatem, double AIlosc, double ARabat,
                                                          double AOpakowania, int AOpcje) {
    Dokument->GetPozycje()->UstawJakFakture(ACenaPrzedRabatem, AIlosc, ARabat, AOpakowania, AOpcje);
    PrzeniesNaPozycjeDomowa();
}

void TKLVDokumentWalutowy::UstawPozycjeJakFakturePrzezWartoscWWalucie(double ACena, double ANetto, double AIlosc,
                                                                      double AOpakowania, int AOpcje) {
    Dokument->GetPozycje()->UstawJakFakturePrzezWartosc(ACena, ANetto, AIlosc, AOpakowania, AOpcje);
    PrzeniesNaPozycjeDomowa();
}

// Expects a current position in the view and a home position at the same index, which it leaves as
// the home document's current one.
void TKLVDokumentWalutowy::PrzeniesNaPozycjeDomowa() {
    TDmKLVPozycjeDok* walutowe = Dokument->GetPozycje();
    TDmKLVPozycjeDok* domowe = FDomowy->GetPozycje();
    const TKLVPozycjaDok& w = walutowe->Biezaca();
    const double kurs = static_cast<double>(FDomowy->GetKursy()->GetKurs(0));
    domowe->SetIndeks(walutowe->GetIndeks());
    // At a rate of 4.2 a price of 10.5 and a net of 21 for quantity 2 become 44.1 and 88.2. The
    // tax is not converted from the currency; the home position's setter receives just the price,
    // net value and quantities.
    domowe->UstawJakFakturePrzezWartosc(TfTools::Round(w.CenaNetto * kurs, 4), w.Netto * kurs, w.Ilosc, w.IloscOpakowan,
                                        0);
    TKLVPozycjaDok& d = domowe->Biezaca();
    // The setter above takes no discount, so it is copied separately, and the currency amounts are
    // stored next to the home ones unconverted.
    d.RabatProcentowy = w.RabatProcentowy;
    d.Walutowa = true;
    d.CenaWal = w.CenaNetto;
    d.NettoWal = w.Netto;
    d.PodatekWal = w.Podatek;
    d.BruttoWal = w.Brutto;
}

TDateTime TKLVDokumentWalutowy::UstalDateKursuDlaDokumentu(const TDmKLVDokument* ADokument) {
    const TDateTime kurs = const_cast<TDmKLVDokument*>(ADokument)->GetKursy()->GetData(0);
    return kurs != 0 ? kurs : ADokument->GetData();
}

bool CzyRodzajZakupuWalutowy(int ARodzajZakupu) { return ARodzajZakupu >= 2 && ARodzajZakupu <= 5; }

// A payment currency id of 0 or more counts as foreign; a document of another type gives false
// whatever its currency.
bool CzyDokumentZakupuWWalucieObcej(const TDmKLVDokument* ADokument) {
    switch (ADokument->GetTypDok()) {
        case 2:
        case 4:
        case 26:
        case 31:
        case 32: return ADokument->GetWalIdPlatnosci() >= 0;
        default: return false;
    }
}

bool CzyDokumentWWalucieObcej(const TDmKLVDokument* ADokument) {
    return CzyDokumentZakupuWWalucieObcej(ADokument) || CzyDokumentSprzedazyWWalucieObcej(ADokument);
}

void TKLVDokumentWalutowy::ZapamietajDaneWalutoweWTekstPozDokOryginalnego(TKLVDokumentWalutowy* AWidok) {
    if (AWidok == nullptr) return;
    TDmKLVPozycjeDok* domowe = AWidok->FDomowy->GetPozycje();
    const TDmKLVPozycjeDok* walutowe = AWidok->Dokument->GetPozycje();
    // SetTekstyPoz writes to the current position, so the loop has to move the home index; it is
    // remembered here and put back at the end.
    const int biezaca = domowe->GetIndeks();
    auto tekst = [](double AKwota) { return TxfTools(AKwota).ToDBField(2, 4); };
    // Stops at the shorter list, so home positions without a counterpart keep the text they had.
    for (int i = 0; i < domowe->GetIloscPozycji() && i < walutowe->GetIloscPozycji(); ++i) {
        const TKLVPozycjaDok& w = walutowe->Pozycja(i);
        domowe->SetIndeks(i);
        domowe->SetTekstyPoz(
            52, tekst(w.CenaNetto) + ";" + tekst(w.Netto) + ";" + tekst(w.Podatek) + ";" + tekst(w.Brutto));
    }
    if (biezaca >= 0) domowe->SetIndeks(biezaca);
}
