// The price list printed from a document: the user picks goods from the
// whole goods list, the document's goods start picked, and each picked
// goods becomes one line at the price of the chosen level, with the
// quantity the document moves of it.
#include <map>

#include "exchange/print/TDmKLVWydrukDok.h"
#include "library/foundation/TBrlList.h"
#include "library/foundation/TfTools.h"
#include "outside/business/TDmKLVDokument.h"
#include "outside/business/TDmKLVListaTowarow.h"
#include "outside/business/TDmKLVPozycjeDok.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVKwoty.h"
#include "outside/business/TKLVTekstyKwot.h"
#include "outside/connection/TKLVBuforTowarow.h"
#include "platform/Exception.h"

namespace {

// The price levels of the choice: 0 the document's own prices, 1 to 4 the
// goods' price levels, 5 the warehouse prices of the document.
constexpr int PoziomCenDokumentu = 0;
constexpr int PoziomCenMagazynowych = 5;

bool Wsrod(int ATyp, std::initializer_list<int> ATypy) {
    for (int t : ATypy)
        if (t == ATyp) return true;
    return false;
}

// Which quantity and which price the document's kind lends the list: an
// inventory-like document counts its incoming quantity, and a sale or a
// transfer prices its lines after discount.
struct TCenyRodzaju {
    bool IloscPlus = false;
    bool PoRabacie = false;
};

TCenyRodzaju CenyRodzaju(int ATypDok, const TDmKLVDokument& ADokument) {
    if (Wsrod(ATypDok, {14, 16, 17})) return {true, ADokument.GetPoziomCen() >= 1 && ADokument.GetPoziomCen() <= 4};
    if (Wsrod(ATypDok, {5, 8, 18, 19, 20, 21, 28, 33, 34, 35, 36, 37, 38, 40, 49, 66, 75, 76})) return {false, true};
    if (Wsrod(ATypDok, {6, 7, 80})) return {false, ADokument.GetRodzajMW() == 0};
    return {};
}

// The first position of the goods, -1 when the document has none.
int IndeksPozycjiZTowarem(TDmKLVPozycjeDok& APozycje, int ATowId) {
    for (int i = 0; i < APozycje.GetIloscPozycji(); ++i) {
        APozycje.SetIndeks(i);
        if (APozycje.GetTowId() == ATowId) return i;
    }
    return -1;
}

const char* const PolaCenPoziomow[] = {"CenaPoziomu1", "CenaPoziomu2", "CenaPoziomu3", "CenaPoziomu4"};

}  // namespace

void TDmKLVWydrukDok::PrzygotujCennikZDokumentu() {
    FCennikZDokumentu.clear();
    FWierszeCennika = &FCennikZDokumentu;
    FSumaCennika1 = FSumaCennika2 = 0;
    if (FDokument == nullptr) return;
    TDmKLVWDWykazy* wykazy = GetWykazy();
    TDmKLVPozycjeDok& pozycje = *FDokument->GetPozycje();
    const TCenyRodzaju ceny = CenyRodzaju(FTypDok, *FDokument);

    TDmKLVListaTowarow towary(nullptr, wykazy, false);
    towary.UstawPoleSortowania("Nazwa");
    towary.UstawSortowanieRosnace(true);
    towary.WczytajZBazy();
    TBrlSetOfIntegers wybrane(100);
    for (int i = 0; i < pozycje.GetIloscPozycji(); ++i) {
        pozycje.SetIndeks(i);
        wybrane.Add(pozycje.GetTowId());
    }
    if (!towary.ZaznaczWieleWWykazie(wybrane, false, nullptr, false)) throw EAbort(UnicodeString());

    std::map<int, size_t> wierszTowaru;
    TKLVBuforTowarow* bufor = wykazy->GetBuforTowarow();
    for (int t = 0; t < towary.GetIlosc(); ++t) {
        towary.SetPozycja(t);
        const int towId = towary.GetId();
        if (!wybrane.Contains(towId)) continue;
        const bool zDokumentu = FPoziomCennika == PoziomCenDokumentu || FPoziomCennika == PoziomCenMagazynowych;
        const int indeks = IndeksPozycjiZTowarem(pozycje, towId);
        if (zDokumentu && indeks < 0) continue;
        bufor->ZablokujNaTowarze(towId);
        struct TZwolnij {
            TKLVBuforTowarow* B;
            ~TZwolnij() { B->Odblokuj(); }
        } zwolnij{bufor};
        TKLVWierszCennika wiersz;
        wiersz.TowId = towId;
        if (FPoziomCennika == PoziomCenDokumentu) {
            wiersz.Cena = ceny.PoRabacie ? pozycje.GetCenaPoRabacie() : pozycje.GetCenaDet();
            wiersz.Stawka = pozycje.GetVatId();
        } else if (FPoziomCennika == PoziomCenMagazynowych) {
            wiersz.Cena = ceny.PoRabacie ? pozycje.GetCenaMag() : pozycje.GetCenaPoRabacie();
            wiersz.Stawka = pozycje.GetVatId();
        } else if (FPoziomCennika >= 1 && FPoziomCennika <= 4) {
            wiersz.Cena = OdczytajCeneNettoZPola(bufor->Pole(PolaCenPoziomow[FPoziomCennika - 1]));
            wiersz.Stawka = OdczytajStawkeZPola(bufor->Pole("StawkaVat"));
        }
        wierszTowaru[towId] = FCennikZDokumentu.size();
        FCennikZDokumentu.push_back(wiersz);
    }

    for (int i = 0; i < pozycje.GetIloscPozycji(); ++i) {
        pozycje.SetIndeks(i);
        const auto it = wierszTowaru.find(pozycje.GetTowId());
        if (it == wierszTowaru.end()) continue;
        TKLVWierszCennika& wiersz = FCennikZDokumentu[it->second];
        wiersz.Ilosc =
            TfTools::Round(wiersz.Ilosc + (ceny.IloscPlus ? pozycje.GetIloscPlus() : pozycje.GetIloscEfektywna()), 3);
    }

    for (const TKLVWierszCennika& w : FCennikZDokumentu) {
        const short stawka = static_cast<short>(w.Stawka);
        FSumaCennika1 = TfTools::Round(FSumaCennika1 + ObliczWartoscNetto(w.Ilosc, TfTools::Round(w.Cena, 2)), 2);
        FSumaCennika2 = TfTools::Round(
            FSumaCennika2 + ObliczWartoscNetto(w.Ilosc, TfTools::Round(NettoDoBrutto(stawka, w.Cena), 2)), 2);
    }
}
