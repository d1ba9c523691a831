// The goods positions of an imported order, and goods by main code.
#include <cmath>
#include <memory>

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

int XmlImport::ZnajdzTowarPoKodzie(const AnsiString& Kod) {
    TKMQuery q(nullptr);
    Wykazy->BazaDanych->PowiazQuery(&q);
    q.SetForwardOnly(true);
    q.GetSQL()->SetText("select top 1 TowId from Towar where Kod = " + TxTools(Kod).ToDBField(-1));
    q.Open();
    return q.GetEof() ? -1 : q.FieldByName("TowId")->GetAsInteger();
}

namespace {

// The figures of one position as the shop sent them.
struct TDanePozycji {
    double Ilosc = 0;
    double Opakowania = 0;
    double Cena = 0;
    double Rabat = 0;
    double Brutto = 0;
    bool JestCena = false;
    AnsiString Komentarz1;
    AnsiString Komentarz2;
    bool Skladniki = false;
};

double Liczba(const TQXmlNode& Element) {
    return static_cast<double>(LiczbaZPliku(Element.getName(), Element.getValue()));
}

}  // namespace

bool XmlImport::DodajPozycjeZamowienia(const TQXmlNode& Pozycje, TDmKLVDokument* Dokument,
                                       std::vector<std::unique_ptr<TDmKLVDokument>>& Receptury) {
    auto towar = std::make_unique<TDmKLVTowar>(nullptr, Wykazy);
    TKLVRabatKontrahenta rabat(false, false);
    const bool walutowe = CzyDokumentSprzedazyWWalucieObcej(Dokument);
    TKLVBuforTowarow* bufor = Wykazy->GetBuforTowarow();
    TDmKLVPozycjeDok* pozycje = Dokument->GetPozycje();
    for (int i = 0; i < Pozycje.getCount(); ++i) {
        const TQXmlNode& pozycja = Pozycje.getNode(i);
        // 1. The goods.
        int towId = -1;
        if (const TQXmlNode* id = pozycja.getNodePtr("towar_id")) towId = Calkowita(id->getValue());
        if (towId < 0) {
            const TQXmlNode* kod = pozycja.getNodePtr("kod");
            if (kod && !kod->getValue().empty()) towId = ZnajdzTowarPoKodzie(kod->getValue());
        }
        if (towId < 0) {
            Loguj(Ansi("UWAGA: W pozycji dokumentu zamówienia brak lub niepoprawny id towaru") + pozycja.getValue() +
                      Ansi(". Pomijam tą pozycje."),
                  plWarning);
            continue;
        }
        // 2.
        try {
            bufor->ZablokujNaTowarze(towId);
            bufor->Odblokuj();
        } catch (const Exception&) {
            bufor->Odblokuj();
            Loguj(Ansi("UWAGA W pozycji dok. zamówienia przysłano id towaru który nie istnieje w bazie, pozycja dok. "
                       "zostaje pominięta."),
                  plSevere);
            continue;
        }
        // 3, 4.
        TDanePozycji d;
        pozycje->Dodaj(towId);
        pozycje->SetTypPozycji(0);
        for (int j = 0; j < pozycja.getCount(); ++j) {
            const TQXmlNode& e = pozycja.getNode(j);
            const AnsiString& n = e.getName();
            if (n == "ilosc") d.Ilosc = Liczba(e);
            else if (n == "il_opak_zbiorczych") d.Opakowania = Liczba(e);
            else if (n == "cena_po_rabacie") {
                d.Cena = Liczba(e);
                d.JestCena = !e.getValue().empty() && d.Cena != 0;
            } else if (n == "rabat_procentowy") d.Rabat = Liczba(e);
            else if (n == "wartosc_brutto") d.Brutto = Liczba(e);
            else if (n == "komentarz1") d.Komentarz1 = e.getValue();
            else if (n == "komentarz2") d.Komentarz2 = e.getValue();
            else if (n == "skladniki") d.Skladniki = Wykazy->RozszerzonaObslugaZamowien;
        }
        // 5.
        towar->Odczytaj(towId);
        pozycje->AktualizujTypStawkeICeny(towar.get(), Dokument->GetMagId(), false);
        // 6.
        const int poziom = Dokument->GetPoziomCen();
        double cenaKarty = 0;
        int poziomKarty = 1;
        switch (poziom) {
        case 2: cenaKarty = towar->GetCenaHurt(); poziomKarty = 2; break;
        case 3: cenaKarty = towar->GetCenaNoc(); poziomKarty = 3; break;
        case 4: cenaKarty = towar->GetCenaDod(); poziomKarty = 4; break;
        default: cenaKarty = towar->GetCenaDet(); break;
        }
        pozycje->UstawCeneDomyslna(poziomKarty, cenaKarty);
        // 7.
        pozycje->SetTekstyPoz(0, d.Komentarz1);
        pozycje->SetTekstyPoz(13, d.Komentarz2);
        // 8.
        TKLVDokumentWalutowy* waluta = walutowe ? Dokument->GetDokumentWalutowy() : nullptr;
        if (waluta) waluta->UtworzPozycjeWalutowaNaPodstawieNowejPozycjiWWalucieDomyslnej(pozycje->GetIndeks(), 0);
        if (!d.JestCena && d.Brutto != 0) {
            // 9. From the value.
            const double netto = pozycje->BruttoDoNetto(pozycje->GetStawka(), d.Brutto);
            const double cena = d.Ilosc == 0 ? 0 : TfTools::Round(netto / d.Ilosc, 4);
            if (waluta)
                waluta->UstawPozycjeJakFakturePrzezWartoscWWalucie(cena, netto, d.Ilosc, d.Opakowania, 0);
            else
                pozycje->UstawJakFakturePrzezWartosc(cena, netto, d.Ilosc, d.Opakowania, 0);
        } else {
            // 10. From the price.
            const double netto = pozycje->BruttoDoNetto(pozycje->GetStawka(), d.Cena);
            rabat.SetWartosc(d.Rabat);
            const double przedRabatem = rabat.ObliczPrzedRabatem(netto);
            if (std::fabs(cenaKarty - przedRabatem) > 0.00009)
                Loguj(Ansi("INFO: Cena dla towaru o id: ") + IntToStr(towId) +
                          Ansi(" otrzymana w pozycji dok inna niż w karcie towaru (pozycja:") +
                          FloatToStr(TfTools::Round(przedRabatem, 4)) + ", karta tow: " + FloatToStr(cenaKarty) +
                          ") - poziom cen: " + IntToStr(poziom),
                      plInfo);
            if (waluta)
                waluta->UstawPozycjeJakFaktureWWalucie(przedRabatem, d.Ilosc, d.Rabat, d.Opakowania, 0);
            else
                pozycje->UstawJakFakture(przedRabatem, d.Ilosc, d.Rabat, d.Opakowania, 0);
        }
        // 11. Components.
        const TQXmlNode* skladniki = pozycja.getNodePtr("skladniki");
        if (!d.Skladniki || !skladniki || skladniki->getCount() == 0) continue;
        if (towar->GetTypTowaru() == 0 && (towar->GetSledzeniePartii() == 5 || towar->GetSledzeniePartii() == 6)) {
            DodajRecepture(*skladniki, Dokument, pozycje->GetIloscPozycji() - 1, Receptury);
            continue;
        }
        Loguj(Ansi("Towar: ") + towar->GetNazwa() + " (TowId: " + IntToStr(towId) +
                  Ansi(") nie jest wzorcem ani recepturą - a przyszły dla niego składniki w pozycji. Receptura nie "
                       "zostanie dla takiego towaru stworzona."),
              plWarning);
    }
    return true;
}
