// The readers of the goods classification: the assortment tree, the goods
// groups, the goods parameters, the categories and the articles. Their
// records carry nested collections, built here in scratch collections that
// the records' constructors copy.
#include <memory>

#include "exchange/export/SklIntEksporter.h"
#include "exchange/export/detail/CzytnikSlownika_p.h"
#include "exchange/format/XmlEksport.h"
#include "outside/business/TDmKLVGrupa.h"
#include "outside/business/TDmKLVKategoria.h"
#include "outside/business/TDmKLVListaArtykulow.h"
#include "outside/business/TDmKLVListaAsortymentow.h"
#include "outside/business/TDmKLVListaGrup.h"
#include "outside/business/TDmKLVListaKategorii.h"
#include "outside/business/TDmKLVListaParametrow.h"
#include "outside/business/TDmKLVParametr.h"
#include "outside/business/TKLVAsTreeNode.h"
#include "platform/TList.h"

using czytnik::PrzekazZmiany;
using czytnik::ZRaportem;

namespace {
// Node kinds of the assortment tree: the root and the service assortments
// are no assortments of the shop; a branch lists its sub-assortments.
constexpr int RodzajKorzen = 0;
constexpr int RodzajGalaz = 1;
constexpr int RodzajUslugi = 3;
}  // namespace

void SklIntEksporter::EksportujAsortymenty() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu asortymentów", "UWAGA: Błąd podczas eksportu asortymentów", [&] {
        Biezace.Asortymenty.Zwolnij();
        TList Wezly;
        TIndeksWlasny<std::string> Pod;
        TDmKLVListaAsortymentow Lista(nullptr, FWykazy, false);
        Lista.UstawPoleSortowania("Nazwa");
        Lista.FiltrOpcjaA = true;
        Lista.FiltrOpcjaB = false;
        Lista.WczytajZBazy();
        TKLVAsTreeNode* Drzewo = Lista.Drzewo();
        Drzewo->ZwinRozwinRazemZDziecmi(true);
        TKLVAsIdxNode::OdbudujIndeks(&Wezly, Drzewo, nullptr);
        for (int i = 0; i < Wezly.Count(); ++i) {
            const TKLVAsTreeNode* Wezel = TKLVAsIdxNode::KolejnyAsortyment(&Wezly, i);
            Pod.Zwolnij();
            if (!Wezel || Wezel->Rodzaj == RodzajKorzen || Wezel->Rodzaj == RodzajUslugi) continue;
            if (Wezel->Rodzaj == RodzajGalaz) {
                for (int j = 0; const TKLVAsTreeNode* Dziecko = Wezel->GetKolejnyAsortyment(j); ++j)
                    if (Dziecko->Rodzaj != RodzajUslugi)
                        Pod.Dodaj(Dziecko->Id, std::make_unique<std::string>(Dziecko->Nazwa));
            }
            Biezace.Asortymenty.Dodaj(
                Wezel->Id, std::make_unique<DaneAsortymentu>(Wezel->Id, false, Wezel->Nazwa, "", "", -1, &Pod));
        }
        Pod.Zwolnij();
        PrzekazZmiany(*this, Biezace.Asortymenty, Wyslane.Asortymenty, " asortymentów.",
                      [&](const auto& Rekordy) { Formater->DodajAsortymenty(Rekordy); });
    });
}

void SklIntEksporter::EksportujGrupyTowarowe() {
    ZRaportem(
        *this, "UWAGA: Błąd podczas eksportu grup towarowych ", "UWAGA: Błąd podczas eksportu grup towarowych", [&] {
            Biezace.Grupy.Zwolnij();
            TBrlSetOfIntegers Kategorie(100), Parametry(100), Wartosci(100);
            TIndeksWlasny<TBrlSetOfIntegers> WartosciParametrow;
            TDmKLVListaGrup Lista(nullptr, FWykazy, false);
            Lista.WczytajZBazy();
            for (int i = 0; i < Lista.GetIlosc(); ++i) {
                Lista.SetPozycja(i);
                auto* Grupa = static_cast<TDmKLVGrupa*>(Lista.GetElement());
                Kategorie.Clear();
                WartosciParametrow.Zwolnij();
                Grupa->SpiszKategorie(&Kategorie);
                Grupa->WypiszFiltrowaneParametry(&Parametry);
                for (int p = 0; p < Parametry.GetCount(); ++p) {
                    const int ParId = Parametry.GetValues(p);
                    Grupa->WypiszWartosciParametru(&Wartosci, ParId);
                    // A parameter filtered on with no value chosen has
                    // no value set at all, not an empty one.
                    if (Wartosci.GetCount() == 0) {
                        WartosciParametrow.Dodaj(ParId, nullptr);
                        continue;
                    }
                    auto Kopia = std::make_unique<TBrlSetOfIntegers>(100);
                    Kopia->AddSet(Wartosci);
                    WartosciParametrow.Dodaj(ParId, std::move(Kopia));
                }
                Biezace.Grupy.Dodaj(Grupa->GetId(),
                                    std::make_unique<DaneGrupy>(Grupa->GetId(), false, Grupa->GetNazwa(),
                                                                Grupa->GetOpis(), &Kategorie, &WartosciParametrow));
                WartosciParametrow.Zwolnij();
            }
            PrzekazZmiany(*this, Biezace.Grupy, Wyslane.Grupy, " grup towarowych",
                          [&](const auto& Rekordy) { Formater->DodajGrupyTowarowe(Rekordy); });
        });
}

void SklIntEksporter::EksportujParametry() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu parametrów ", "UWAGA: Błąd podczas eksportu parametrów", [&] {
        Biezace.Parametry.Zwolnij();
        TIndeksWlasny<ListaWartosciParametru> Lista;
        TDmKLVListaParametrow Parametry(nullptr, FWykazy, false);
        Parametry.WczytajZBazy();
        for (int i = 0; i < Parametry.GetIlosc(); ++i) {
            Parametry.SetPozycja(i);
            auto* Parametr = static_cast<TDmKLVParametr*>(Parametry.GetElement());
            Lista.Zwolnij();
            const TKLVWartosciParametruListy* Wartosci = Parametr->GetRoboczeWartosci();
            // The values are numbered from 1 in the parameter's order.
            for (int j = 0; j < Wartosci->GetIleWartosci(); ++j)
                Lista.Dodaj(j + 1, std::make_unique<ListaWartosciParametru>(j + 1, Wartosci->GetTeksty(j),
                                                                            Wartosci->GetWartosci(j)));
            Biezace.Parametry.Dodaj(
                Parametr->GetId(),
                std::make_unique<DaneParametru>(Parametr->GetId(), false, Parametr->GetNazwa(), Parametr->GetTyp(),
                                                Parametr->GetWartoscMin(), Parametr->GetWartoscMax(), &Lista));
            Lista.Zwolnij();
        }
        PrzekazZmiany(*this, Biezace.Parametry, Wyslane.Parametry, " parametrów",
                      [&](const auto& Rekordy) { Formater->DodajParametry(Rekordy); });
    });
}

void SklIntEksporter::EksportujKategorie() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu kategorii ", "UWAGA: Błąd podczas eksportu kategorii", [&] {
        Biezace.Kategorie.Zwolnij();
        TBrlIntegerIndex ParametryKategorii(100);
        TDmKLVListaKategorii Lista(nullptr, FWykazy, false);
        Lista.WczytajZBazy();
        for (int i = 0; i < Lista.GetIlosc(); ++i) {
            Lista.SetPozycja(i);
            auto* Kategoria = static_cast<TDmKLVKategoria*>(Lista.GetElement());
            ParametryKategorii.Clear();
            TDmKLVListaElementow* Parametry = Kategoria->GetParametry();
            for (int j = 0; j < Parametry->GetIlosc(); ++j) {
                Parametry->SetPozycja(j);
                ParametryKategorii.Add(j + 1, Parametry->GetId());
            }
            Biezace.Kategorie.Dodaj(Kategoria->GetId(),
                                    std::make_unique<DaneKategorii>(Kategoria->GetId(), false, Kategoria->GetNazwa(),
                                                                    "", "", &ParametryKategorii));
        }
        PrzekazZmiany(*this, Biezace.Kategorie, Wyslane.Kategorie, " kategorii.",
                      [&](const auto& Rekordy) { Formater->DodajKategorie(Rekordy); });
    });
}

void SklIntEksporter::EksportujArtykuly() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu artykulow", "UWAGA: Błąd podczas eksportu artykulow", [&] {
        Biezace.Artykuly.Zwolnij();
        TDmKLVListaArtykulow Lista(nullptr, FWykazy, false);
        Lista.WczytajZBazy();
        for (int i = 0; i < Lista.GetIlosc(); ++i) {
            Lista.SetPozycja(i);
            Biezace.Artykuly.Dodaj(Lista.GetId(), std::make_unique<DaneArtykulu>(Lista.GetId(), Lista.GetOpis()));
        }
        PrzekazZmiany(*this, Biezace.Artykuly, Wyslane.Artykuly, " artykułów",
                      [&](const auto& Rekordy) { Formater->DodajArtykuly(Rekordy); });
    });
}
