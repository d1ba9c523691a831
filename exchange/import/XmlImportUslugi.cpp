// The delivery charge and the commission of an order as service positions
// of one unit each, commission first; the service goods item of a charge is
// found by the charge's name, and created under an own code when no goods
// item has that name. A created goods item is saved at once and stays when
// the order is refused later.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "library/foundation/TMCfgParam.h"
#include "library/foundation/TxfTools.h"
#include "outside/business/TDmKLVAsortyment.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaKodowWazonych.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVTekstyZamowienia.h"

namespace {

constexpr int KLV_TYP_TOWARU_USLUGA = 2;
constexpr int KLV_STAWKA_USLUGI = 2300;  // 23 % in hundredths of a percent
constexpr int KLV_KONFIG_KODOW_USLUG = 5;

// Compares to two decimal places, so an amount such as 0.004 counts as no charge.
bool Niezerowa(long double Kwota) { return PorownajKwoty(Kwota, 0, 2) != 0; }

}  // namespace

// A charge without a name or an amount is left out and is not an error. False means that the
// service goods item could neither be found nor created; by then the commission may already stand
// in the document when the delivery fails. The commission comes first so that a percentage is
// taken from the order without the delivery charge.
bool XmlImport::DodajUslugiZamowienia(TDmKLVDokument* Dokument, const TSkIntDaneDostawyDoPozycjiZam& Dostawa,
                                      const TSkIntDaneProwizjiDoPozycjiZam& Prowizja) {
    // The commission, as an amount or a percentage of the order.
    if (!Prowizja.Nazwa.empty() && (Niezerowa(Prowizja.WartoscBrutto) || Prowizja.Procent != 0)) {
        long double kwota = Prowizja.WartoscBrutto;
        // A given amount wins; the percentage is used only when the amount is exactly 0.
        if (kwota == 0) {
            // The net and tax read below come from this summing, so it must follow the last goods
            // position.
            Dokument->WysumujPozycje(false);
            const TDmKLVDokument* podstawa = Dokument;
            // For an order in a foreign currency the base is the currency document, so the
            // commission comes out in the currency of the order.
            if (CzyDokumentSprzedazyWWalucieObcej(Dokument) && Dokument->GetDokumentWalutowy())
                podstawa = Dokument->GetDokumentWalutowy()->Dokument;
            const long double baza =
                static_cast<long double>(podstawa->GetNetto()) + static_cast<long double>(podstawa->GetPodatek());
            kwota = TxfTools(baza * static_cast<long double>(Prowizja.Procent)).Round(2);
        }
        // Checked again, because a small percentage can round to 0.00. Then neither a position nor
        // a goods item is made.
        if (Niezerowa(kwota)) {
            const int towId = ZnajdzLubZalozUsluge(Prowizja.Nazwa);
            if (towId < 0) return false;
            DodajPozycjeUslugi(Dokument, towId, kwota);
        }
    }
    // The delivery.
    if (!Dostawa.Nazwa.empty() && Niezerowa(Dostawa.WartoscBrutto)) {
        const int towId = ZnajdzLubZalozUsluge(Dostawa.Nazwa);
        if (towId < 0) return false;
        DodajPozycjeUslugi(Dokument, towId, Dostawa.WartoscBrutto);
    }
    return true;
}

// Adds one unit without a discount and sets its price from the gross charge. The net and tax are
// then read back and compared with the charge, and if they miss it, the position is set a second
// time through its value.
void XmlImport::DodajPozycjeUslugi(TDmKLVDokument* Dokument, int TowId, long double Brutto) {
    TDmKLVTowar towar(nullptr, Wykazy, nullptr);
    TDmKLVPozycjeDok* pozycje = Dokument->GetPozycje();
    // The service's position with the price of the order's price level.
    towar.Odczytaj(TowId);
    pozycje->Dodaj(TowId);
    // Gives the position its VAT rate, so it must come before the gross charge is turned into a
    // net one.
    pozycje->AktualizujTypStawkeICeny(&towar, Dokument->GetMagId(), false);
    // The same price levels as for goods positions: any level other than 2, 3 or 4 counts as 1.
    // This sets only the default price; the charge itself comes from Brutto.
    switch (Dokument->GetPoziomCen()) {
        case 2: pozycje->UstawCeneDomyslna(2, towar.GetCenaHurt()); break;
        case 3: pozycje->UstawCeneDomyslna(3, static_cast<double>(towar.GetCenaNoc())); break;
        case 4: pozycje->UstawCeneDomyslna(4, static_cast<double>(towar.GetCenaDod())); break;
        default: pozycje->UstawCeneDomyslna(1, static_cast<double>(towar.GetCenaDet())); break;
    }
    // A sale position at the given gross price.
    pozycje->SetTypPozycji(0);
    const double brutto = static_cast<double>(Brutto);
    // At 23 % a gross charge of 12.30 gives 10.00 net.
    const double netto = TDmKLVPozycjeDok::BruttoDoNetto(pozycje->GetStawka(), brutto);
    double n = 0, p = 0;
    if (CzyDokumentSprzedazyWWalucieObcej(Dokument) && Dokument->GetDokumentWalutowy()) {
        // In the order's currency too.
        TKLVDokumentWalutowy* waluta = Dokument->GetDokumentWalutowy();
        // As for goods, the currency position has to exist before its figures are set.
        waluta->UtworzPozycjeWalutowaNaPodstawieNowejPozycjiWWalucieDomyslnej(pozycje->GetIndeks(), 0);
        waluta->UstawPozycjeJakFaktureWWalucie(netto, 1, 0, 0, 0);
        waluta->Dokument->GetPozycje()->NettoIPodatek(0, n, p);
        // Rounding can miss the charge. At 23 %, gross 12.33 gives net 10.02 and VAT 2.30 when
        // each is rounded to two places, together 12.32. For one unit the price and the value are
        // the same number, hence netto twice.
        if (PorownajKwoty(static_cast<long double>(n) + p, Brutto, 2) != 0)
            waluta->UstawPozycjeJakFakturePrzezWartoscWWalucie(netto, netto, 1, 0, 0);
        // The position in the home currency is not set separately for such an order.
        return;
    }
    // Priced as on an invoice.
    pozycje->UstawJakFakture(netto, 1, 0, 0, 0);
    pozycje->NettoIPodatek(0, n, p);
    // The same comparison as for the currency position, here on the document's own position.
    if (PorownajKwoty(static_cast<long double>(n) + p, Brutto, 2) != 0)
        pozycje->UstawJakFakturePrzezWartosc(netto, netto, 1, 0, 0);
}

// The search goes by name, so a later order with the same charge name finds the service created
// for an earlier one. A different spelling from the shop can lead to another goods item.
int XmlImport::ZnajdzLubZalozUsluge(const AnsiString& Nazwa) {
    const int towId = TDmKLVTowar::ZnajdzTowarPoNazwie(Wykazy, Nazwa);
    return towId >= 0 ? towId : ZalozUsluge(Nazwa);
}

// Lets no exception out: a failure is logged and becomes -1, which DodajUslugiZamowienia turns
// into false.
int XmlImport::ZalozUsluge(const AnsiString& Nazwa) {
    int wynik = -1;
    Loguj(Ansi("Zakładanie towaru - usługa o nazwie: ") + Nazwa, plFinest);
    try {
        const int asId = AsortymentUslug();
        AnsiString kod;
        // Without a code nothing is saved and the result stays -1.
        if (GenerujKodUslugi(Nazwa, kod)) {
            wynik = ZapiszUsluge(Nazwa, kod, asId);
            Loguj(Ansi("Zapisano do bazy usługę: ") + Nazwa + ", TowId: " + IntToStr(wynik), plInfo);
        }
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Błąd przy zapisie tworzenia usługi: ") + Nazwa);
        wynik = -1;
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("Błąd przy zapisie tworzenia usługi: ") + Nazwa);
        wynik = -1;
    }
    return wynik;
}

// Takes the first that is there: the configured id, the assortment "Usługa", then "Usługi", and
// last the value of parameter 33. A configured id of 0 counts as set, since only negative ones
// mean none.
int XmlImport::AsortymentUslug() {
    if (Konfig->UslugaAsortUslugiId() >= 0) return Konfig->UslugaAsortUslugiId();
    int asId = TDmKLVAsortyment::ZnajdzAsortymentWgNazwy(Wykazy, Ansi("Usługa"));
    if (asId < 0) asId = TDmKLVAsortyment::ZnajdzAsortymentWgNazwy(Wykazy, Ansi("Usługi"));
    if (asId < 0) asId = Wykazy->Parametr(33, true)->GetAsInteger();
    return asId;
}

// Kod is emptied at the start and filled only on success, so after false it is always empty.
// Errors from the generator are logged here and do not reach ZalozUsluge.
bool XmlImport::GenerujKodUslugi(const AnsiString& Nazwa, AnsiString& Kod) {
    Kod.clear();
    TDmKLVListaKodowWazonych kody(nullptr, Wykazy, true);
    try {
        const AnsiString kod = kody.GenerujKodWlasny(KLV_KONFIG_KODOW_USLUG);
        // A blank code means that the range of own codes is used up; the settings must be changed
        // before a new service can be created.
        if (Trim(kod).empty()) {
            Loguj(Ansi("Zakładanie usługi dla zamówień ") + Nazwa + ": " +
                      Ansi("Koniec zakresu numeracji kodów własnych.") + "\r\n" +
                      Ansi("Aby program mógł nadawać kody własne, należy zmienić ustawienia programu."),
                  plWarning);
            return false;
        }
        Kod = kod;
        return true;
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Błąd podczas generowania kodu własnego dla usługi: ") + Nazwa);
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("Błąd podczas generowania kodu własnego dla usługi: ") + Nazwa);
    }
    return false;
}

// Saves the service as an active goods item. Errors are logged and give -1, as when no code could
// be made.
int XmlImport::ZapiszUsluge(const AnsiString& Nazwa, const AnsiString& Kod, int AsId) {
    try {
        TDmKLVTowar towar(nullptr, Wykazy, nullptr);
        towar.SetTypTowaru(KLV_TYP_TOWARU_USLUGA);
        towar.SetKodGlowny(Kod);
        towar.SetNazwa(Nazwa);
        // A new service gets this fixed rate whatever the rates of the ordered goods are.
        // DodajPozycjeUslugi reads the item back and takes the VAT out of the charge at the rate
        // of its position.
        towar.SetStawka(KLV_STAWKA_USLUGI);
        towar.SetAsId(AsId);
        towar.SetWysylacNaKasy(true);
        towar.SetAktywny(true);
        towar.SetJakieZmianyCen(1);
        towar.ZapiszZmiany();
        // The id is read after the save; the caller needs it to read the new item and add its
        // position.
        return towar.GetId();
    } catch (const Exception& e) {
        LogujWyjatek(&e, Ansi("Błąd przy zapisie usługi do bazy: ") + Nazwa);
    } catch (...) {
        LogujWyjatek(nullptr, Ansi("Błąd przy zapisie usługi do bazy: ") + Nazwa);
    }
    return -1;
}
