// The goods filters' lists on the export tab: the chosen categories and
// assortments, kept as list modules of the retail package for display and
// changed through its multi-select window. A kept list with no rows stands
// for every row of the table, so a table that grows later is still sent
// whole when everything was chosen. The goods group is one saved goods
// filter, chosen in the retail package's window of them.
#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/session/WymianaDanych.h"
#include "exchange/app/window/TFrmMain.h"
#include "library/controls/TKLVEdit.h"
#include "library/foundation/TBrlList.h"
#include "outside/business/TDmKLVGrupa.h"
#include "outside/business/TDmKLVListaAsortymentow.h"
#include "outside/business/TDmKLVListaKategorii.h"
#include "outside/business/TFmKLVZapisFiltraTowarow.h"
#include "platform/SysUtils.h"
#include "platform/windows/StdCtrls.h"

namespace {
constexpr int KrokZbioru = 100;

// Reads the whole table into the kept list and keeps the rows of the set;
// when every row is in it, the list is emptied to stand for all.
void ZostawWybrane(TDmKLVListaElementow& Lista, const TBrlSetOfIntegers& Zbior) {
    Lista.UstawPoleSortowania("Nazwa");
    Lista.UstawSortowanieRosnace(true);
    Lista.WczytajZBazy();
    bool usunieto = false;
    for (int i = 0; i < Lista.GetIlosc();) {
        Lista.SetPozycja(i);
        if (Lista.GetNowy() || !Zbior.Contains(Lista.GetId())) {
            Lista.Usun();
            usunieto = true;
        } else {
            ++i;
        }
    }
    if (!usunieto) Lista.UsunWszystko();
}

AnsiString OpisWybranych(TDmKLVListaElementow& Lista, const char* Wiele) {
    if (Lista.GetIlosc() == 0) return "<wszystkie>";
    if (Lista.GetIlosc() == 1) {
        Lista.SetPozycja(0);
        return Lista.GetOpis();
    }
    return Ansi(Wiele) + IntToStr(Lista.GetIlosc());
}
}  // namespace

void TFrmMain::ZbudujListy() {
    for (auto [nazwa, pole, obsluga] : {std::tuple{"SbKategorie", "EdKategoria", &TFrmMain::SbKategorieClick},
                                        std::tuple{"SbAsortyment", "EdAsortyment", &TFrmMain::SbAsortymentClick},
                                        std::tuple{"SbGrupa", "EdGrupa", &TFrmMain::SbGrupaClick}})
        PrzyciskObok(Kontrolka<TKLVEdit>(pole), nazwa, "...")->OnClick = [this, obsluga = obsluga](TObject* s) {
            (this->*obsluga)(s);
        };
}

void TFrmMain::PokazWybrane(TDmKLVListaElementow& Lista, const TBrlSetOfIntegers& Zbior, const char* Pole,
                            const char* Wiele) {
    Lista.UsunWszystko();
    ZostawWybrane(Lista, Zbior);
    Kontrolka<TKLVEdit>(Pole)->SetText(OpisWybranych(Lista, Wiele));
}

template <class TPelnaLista>
void TFrmMain::WybierzZListy(TDmKLVListaElementow& Lista, TBrlSetOfIntegers& Zbior, const char* Pole,
                             const char* Wiele) {
    TBrlSetOfIntegers wybrane(KrokZbioru);
    {
        TPelnaLista pelna(nullptr, FWymiana->Wykazy, false);
        // An empty kept list is "all": the window opens with every row marked.
        const bool wszystkie = Lista.GetIlosc() == 0;
        if (wszystkie) pelna.WczytajZBazy();
        TDmKLVListaElementow& poczatek = wszystkie ? static_cast<TDmKLVListaElementow&>(pelna) : Lista;
        for (int i = 0; i < poczatek.GetIlosc(); ++i) {
            poczatek.SetPozycja(i);
            wybrane.Add(poczatek.GetId());
        }
        pelna.WczytajZBazy();
        if (pelna.ZaznaczWieleWWykazie(wybrane, false, nullptr, false)) {
            ZostawWybrane(Lista, wybrane);
            Zbior.Clear();
            Zbior.AddSet(wybrane);
        }
    }
    Kontrolka<TKLVEdit>(Pole)->SetText(OpisWybranych(Lista, Wiele));
}

void TFrmMain::SbKategorieClick(TObject*) {
    WybierzZListy<TDmKLVListaKategorii>(*FListaKategorii, FWymiana->Konfiguracja->Kategorie, "EdKategoria",
                                        "wybranych kategorii: ");
}

void TFrmMain::SbAsortymentClick(TObject*) {
    WybierzZListy<TDmKLVListaAsortymentow>(*FListaAsortymentow, FWymiana->Konfiguracja->Asortymenty, "EdAsortyment",
                                           "wybranych asortymentów: ");
}

void TFrmMain::SbGrupaClick(TObject*) {
    TDmKLVGrupa grupa(nullptr, FWymiana->Wykazy);
    if (!TFmKLVZapisFiltraTowarow::WskazIOdczytajFiltr(&grupa)) return;
    SkIntKLVKonfig& k = *FWymiana->Konfiguracja;
    k.FiltrGrupaId = grupa.GetId();
    k.FiltrGrupaNazwa = grupa.GetNazwa();
    Kontrolka<TKLVEdit>("EdGrupa")->SetText(k.FiltrGrupaNazwa);
}
