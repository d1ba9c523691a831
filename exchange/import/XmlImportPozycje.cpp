// The goods positions of an imported order, and goods by main code.
#include <cmath>
#include <memory>
#include <vector>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/import/XmlImport.h"
#include "exchange/import/detail/ImportNarzedzia_p.h"
#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/foundation/TfTools.h"
#include "library/foundation/TxTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVTowar.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVDokumentWalutowy.h"
#include "outside/business/TKLVRabatKontrahenta.h"
#include "outside/business/TKLVTekstyZamowienia.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/connection/TKLVBuforTowarow.h"

using namespace klv_import;

// Looks up a goods item by its code in a statement of its own. The code goes in as a literal made
// by ToDBField. There is no "order by", so if several rows share the code, the server decides
// which one comes back. A code without a row gives -1; TowarPozycji and DodajSkladnikiReceptury
// test for a negative result.
int XmlImport::ZnajdzTowarPoKodzie(const AnsiString& Kod) {
    TKMQuery q(nullptr);
    Wykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.SetBoundedResult(true);
    q.GetSQL()->SetText("select top 1 TowId from Towar where Kod = " + TxTools(Kod).ToDBField(-1));
    q.Open();
    return q.GetEof() ? -1 : q.FieldByName("TowId")->GetAsInteger();
}

// The figures of one position as the shop sent them.
struct TDanePozycjiZamowienia {
    double Ilosc = 0;
    double Opakowania = 0;
    // Gross unit price with the discount already in it. UstawWartosciPozycji takes the VAT out and
    // then works back to the price before the discount.
    double Cena = 0;
    double Rabat = 0;
    double Brutto = 0;
    // False when the price is missing, empty or zero; the position is then valued from Brutto,
    // provided that is not zero.
    bool JestCena = false;
    AnsiString Komentarz1;
    AnsiString Komentarz2;
    // Set when the position has a "skladniki" element and extended order handling is on. It does
    // not tell whether the element has any children.
    bool Skladniki = false;
};

namespace {

double Liczba(const TQXmlNode& Element) {
    return static_cast<double>(LiczbaZPliku(Element.getName(), Element.getValue()));
}

// Goes through the child elements once, so their order does not matter. Unknown names are passed
// over, a repeated figure overwrites the earlier one, and a figure that was not sent keeps the
// zero from the struct.
TDanePozycjiZamowienia CzytajDanePozycji(const TQXmlNode& Pozycja, bool RozszerzonaObsluga) {
    TDanePozycjiZamowienia d;
    for (int j = 0; j < Pozycja.getCount(); ++j) {
        const TQXmlNode& e = Pozycja.getNode(j);
        const AnsiString& n = e.getName();
        if (n == "ilosc") d.Ilosc = Liczba(e);
        else if (n == "il_opak_zbiorczych") d.Opakowania = Liczba(e);
        else if (n == "cena_po_rabacie") {
            d.Cena = Liczba(e);
            // A price of 0 counts as no price: with cena_po_rabacie 0 and wartosc_brutto 246 the
            // position is valued from the 246.
            d.JestCena = !e.getValue().empty() && d.Cena != 0;
        } else if (n == "rabat_procentowy") d.Rabat = Liczba(e);
        else if (n == "wartosc_brutto") d.Brutto = Liczba(e);
        else if (n == "komentarz1") d.Komentarz1 = e.getValue();
        else if (n == "komentarz2") d.Komentarz2 = e.getValue();
        else if (n == "skladniki") d.Skladniki = RozszerzonaObsluga;
    }
    return d;
}

}  // namespace

// The id decides and the code is only a fallback. An id that was sent but is not in the database
// is not tried again by code; TowarIstniejeWBazie then has the position left out. The warning is
// logged here, so the caller only has to skip on a negative result.
int XmlImport::TowarPozycji(const TQXmlNode& Pozycja) {
    int towId = -1;
    if (const TQXmlNode* id = Pozycja.getNodePtr("towar_id")) towId = Calkowita(id->getValue());
    // An id of 0 counts as given; only a missing or negative one leads to the search by code.
    if (towId < 0) {
        const TQXmlNode* kod = Pozycja.getNodePtr("kod");
        if (kod && !kod->getValue().empty()) towId = ZnajdzTowarPoKodzie(kod->getValue());
    }
    if (towId < 0)
        Loguj(Ansi("UWAGA: W pozycji dokumentu zamówienia brak lub niepoprawny id towaru") + Pozycja.getValue() +
                  Ansi(". Pomijam tą pozycje."),
              plWarning);
    return towId;
}

bool XmlImport::TowarIstniejeWBazie(int TowId) {
    if (klv_import::TowarIstnieje(Wykazy->GetBuforTowarow(), TowId)) return true;
    Loguj(Ansi("UWAGA W pozycji dok. zamówienia przysłano id towaru który nie istnieje w bazie, pozycja dok. "
               "zostaje pominięta."),
          plSevere);
    return false;
}

// Works on the current position of the order, so the position must have been added and the goods
// item read before the call. The returned price serves UstawWartosciPozycji only for comparing and
// logging; it does not become the price of the position there.
double XmlImport::UstawCenyZKartyTowaru(TDmKLVTowar& Towar, TDmKLVDokument* Dokument) {
    TDmKLVPozycjeDok* pozycje = Dokument->GetPozycje();
    pozycje->AktualizujTypStawkeICeny(&Towar, Dokument->GetMagId(), false);
    double cenaKarty = 0;
    int poziomKarty = 1;
    // Levels 2, 3 and 4 have a price of their own. Any other level, 1 included, takes GetCenaDet
    // and is stored as level 1.
    switch (Dokument->GetPoziomCen()) {
        case 2:
            cenaKarty = Towar.GetCenaHurt();
            poziomKarty = 2;
            break;
        case 3:
            cenaKarty = Towar.GetCenaNoc();
            poziomKarty = 3;
            break;
        case 4:
            cenaKarty = Towar.GetCenaDod();
            poziomKarty = 4;
            break;
        default: cenaKarty = Towar.GetCenaDet(); break;
    }
    pozycje->UstawCeneDomyslna(poziomKarty, cenaKarty);
    return cenaKarty;
}

// Sets the figures of the current position in one of two ways: from the gross value when no price
// came, otherwise from the price and discount. With neither price nor value the second way runs
// with a price of 0. UstawCenyZKartyTowaru has to run first, because the VAT rate used here is
// taken from the position.
void XmlImport::UstawWartosciPozycji(const TDanePozycjiZamowienia& d, double CenaKarty, int TowId,
                                     TDmKLVDokument* Dokument, bool Walutowe) {
    TDmKLVPozycjeDok* pozycje = Dokument->GetPozycje();
    TKLVDokumentWalutowy* waluta = Walutowe ? Dokument->GetDokumentWalutowy() : nullptr;
    // The currency position is made from the current position before any figures are set, because
    // the currency calls below fill that new position.
    if (waluta) waluta->UtworzPozycjeWalutowaNaPodstawieNowejPozycjiWWalucieDomyslnej(pozycje->GetIndeks(), 0);
    if (!d.JestCena && d.Brutto != 0) {
        // The price follows from the value the shop sent.
        const double netto = pozycje->BruttoDoNetto(pozycje->GetStawka(), d.Brutto);
        // At 23 % a gross value of 246 is 200 net; for 3 units the price is 66.6667. Three times
        // that is 200.0001, which is why the net value is handed over next to the price. A
        // quantity of 0 gives price 0 instead of a division by zero.
        const double cena = d.Ilosc == 0 ? 0 : TfTools::Round(netto / d.Ilosc, 4);
        if (waluta) waluta->UstawPozycjeJakFakturePrzezWartoscWWalucie(cena, netto, d.Ilosc, d.Opakowania, 0);
        else pozycje->UstawJakFakturePrzezWartosc(cena, netto, d.Ilosc, d.Opakowania, 0);
        return;
    }
    // The value follows from the price and the discount.
    const double netto = pozycje->BruttoDoNetto(pozycje->GetStawka(), d.Cena);
    TKLVRabatKontrahenta rabat(false, false);
    rabat.SetWartosc(d.Rabat);
    // The invoice calls take the price before the discount and the discount separately. A net
    // price of 90 with a 10 % discount becomes 100 here; passing 90 on would take the discount off
    // twice.
    const double przedRabatem = rabat.ObliczPrzedRabatem(netto);
    // The tolerance lies just under one unit of the fourth decimal place: a difference of 0.0001
    // is reported, one of 0.00005 is not. The message is not even built when nobody listens to the
    // log.
    if (CzyLogJestSluchany() && std::fabs(CenaKarty - przedRabatem) > 0.00009)
        Loguj(Ansi("INFO: Cena dla towaru o id: ") + IntToStr(TowId) +
                  Ansi(" otrzymana w pozycji dok inna niż w karcie towaru (pozycja:") +
                  FloatToStr(TfTools::Round(przedRabatem, 4)) + ", karta tow: " + FloatToStr(CenaKarty) +
                  ") - poziom cen: " + IntToStr(Dokument->GetPoziomCen()),
              plInfo);
    if (waluta) waluta->UstawPozycjeJakFaktureWWalucie(przedRabatem, d.Ilosc, d.Rabat, d.Opakowania, 0);
    else pozycje->UstawJakFakture(przedRabatem, d.Ilosc, d.Rabat, d.Opakowania, 0);
}

void XmlImport::DodajSkladnikiPozycji(const TQXmlNode& Pozycja, const TDanePozycjiZamowienia& d, TDmKLVTowar& Towar,
                                      int TowId, TDmKLVDokument* Dokument,
                                      std::vector<std::unique_ptr<TDmKLVDokument>>& Receptury) {
    const TQXmlNode* skladniki = Pozycja.getNodePtr("skladniki");
    // With extended handling off, d.Skladniki is false and the components are dropped without a
    // message.
    if (!d.Skladniki || !skladniki || skladniki->getCount() == 0) return;
    // A recipe is made just for goods of type 0 with batch tracking 5 or 6. For other goods a
    // warning is logged and the ordered position itself stays.
    if (Towar.GetTypTowaru() == 0 && (Towar.GetSledzeniePartii() == 5 || Towar.GetSledzeniePartii() == 6)) {
        // The position added last is the one being worked on: with three positions in the order
        // its index is 2.
        DodajRecepture(*skladniki, Dokument, Dokument->GetPozycje()->GetIloscPozycji() - 1, Receptury);
        return;
    }
    Loguj(Ansi("Towar: ") + Towar.GetNazwa() + " (TowId: " + IntToStr(TowId) +
              Ansi(") nie jest wzorcem ani recepturą - a przyszły dla niego składniki w pozycji. Receptura nie "
                   "zostanie dla takiego towaru stworzona."),
          plWarning);
}

// A position without usable goods is logged and left out, and the import goes on with the next
// one. The same goods object is reused for each position, so what is taken from it must be taken
// before the next Odczytaj.
bool XmlImport::DodajPozycjeZamowienia(const TQXmlNode& Pozycje, TDmKLVDokument* Dokument,
                                       std::vector<std::unique_ptr<TDmKLVDokument>>& Receptury) {
    auto towar = std::make_unique<TDmKLVTowar>(nullptr, Wykazy);
    // The goods of an order are read in one statement, not one per
    // position; a goods item found by its code is read alone.
    std::vector<int> zapowiedziane;
    for (int i = 0; i < Pozycje.getCount(); ++i)
        if (const TQXmlNode* id = Pozycje.getNode(i).getNodePtr("towar_id")) {
            const int towId = Calkowita(id->getValue());
            // Negative ids are not announced, since TowarPozycji goes by the code for them.
            if (towId >= 0) zapowiedziane.push_back(towId);
        }
    // Of each goods item only what a position takes from it: its VAT rate,
    // prices, kind and batch tracking, and its name for the log.
    towar->ZapowiedzOdczyty(std::move(zapowiedziane),
                            "TowId, Nazwa, VatId, TypTowaru, SledzeniePartii, CenaDet, CenaHurt, CenaNoc, CenaDod");
    const bool walutowe = CzyDokumentSprzedazyWWalucieObcej(Dokument);
    TDmKLVPozycjeDok* pozycje = Dokument->GetPozycje();
    // This is an upper bound, as some positions may still be left out.
    pozycje->Rezerwuj(Pozycje.getCount());
    for (int i = 0; i < Pozycje.getCount(); ++i) {
        const TQXmlNode& pozycja = Pozycje.getNode(i);
        const int towId = TowarPozycji(pozycja);
        // The skip comes before Dodaj, so no empty position is left in the order. Indexes in the
        // document can therefore differ from i: if the second of three elements is skipped, the
        // third gets index 1.
        if (towId < 0 || !TowarIstniejeWBazie(towId)) continue;
        // The new position becomes the current one, and the calls through pozycje below act on it.
        pozycje->Dodaj(towId);
        pozycje->SetTypPozycji(0);
        const TDanePozycjiZamowienia d = CzytajDanePozycji(pozycja, Wykazy->RozszerzonaObslugaZamowien);
        // Only the columns named in ZapowiedzOdczyty are asked for; using another property of the
        // goods item below means adding its column there.
        towar->Odczytaj(towId);
        // The goods module read the VAT rates for this order already.
        pozycje->PrzyjmijStawkiVat(*towar);
        const double cenaKarty = UstawCenyZKartyTowaru(*towar, Dokument);
        pozycje->SetTekstyPoz(0, d.Komentarz1);
        pozycje->SetTekstyPoz(13, d.Komentarz2);
        UstawWartosciPozycji(d, cenaKarty, towId, Dokument, walutowe);
        // Comes after the texts are set, because UtworzRecepture copies texts 0 and 13 of this
        // position to the recipe's product.
        DodajSkladnikiPozycji(pozycja, d, *towar, towId, Dokument, Receptury);
    }
    return true;
}
