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

// Loads the assortment tree, flattens it into wezly and walks that list by position. Each node
// that is kept becomes one record, and a branch also carries the ids and names of its direct
// sub-assortments.
void SklIntEksporter::EksportujAsortymenty() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu asortymentów", "UWAGA: Błąd podczas eksportu asortymentów", [&] {
        // Emptied before reading, so that records left from an earlier round do not mix with those
        // read now.
        Biezace.Asortymenty.Zwolnij();
        TList wezly;
        TIndeksWlasny<std::string> pod;
        TDmKLVListaAsortymentow lista(nullptr, FWykazy, false);
        lista.UstawPoleSortowania("Nazwa");
        lista.FiltrOpcjaA = true;
        lista.FiltrOpcjaB = false;
        lista.WczytajZBazy();
        TKLVAsTreeNode* drzewo = lista.Drzewo();
        drzewo->ZwinRozwinRazemZDziecmi(true);
        TKLVAsIdxNode::OdbudujIndeks(&wezly, drzewo, nullptr);
        for (int i = 0; i < wezly.Count(); ++i) {
            const TKLVAsTreeNode* wezel = TKLVAsIdxNode::KolejnyAsortyment(&wezly, i);
            // Emptied before the checks below, so no node takes over the children of the one
            // before it. If branch 5 has leaves 6 and 7, the record of 5 lists both, while the
            // records of 6 and 7 get an empty collection.
            pod.Zwolnij();
            if (!wezel || wezel->Rodzaj == RodzajKorzen || wezel->Rodzaj == RodzajUslugi) continue;
            if (wezel->Rodzaj == RodzajGalaz) {
                // Ends at the first null child. A service child is left out but does not stop the
                // loop, so siblings after it are still listed.
                for (int j = 0; const TKLVAsTreeNode* dziecko = wezel->GetKolejnyAsortyment(j); ++j)
                    if (dziecko->Rodzaj != RodzajUslugi)
                        pod.Dodaj(dziecko->Id, std::make_unique<std::string>(dziecko->Nazwa));
            }
            Biezace.Asortymenty.Dodaj(
                wezel->Id, std::make_unique<DaneAsortymentu>(wezel->Id, false, wezel->Nazwa, "", "", -1, &pod));
        }
        pod.Zwolnij();
        // The lambda uses Formater without a null check, so the writer must exist before this
        // reader runs.
        PrzekazZmiany(*this, Biezace.Asortymenty, Wyslane.Asortymenty, " asortymentów.",
                      [&](const auto& Rekordy) { Formater->DodajAsortymenty(Rekordy); });
    });
}

// Builds one record per group from two nested collections: the set of its categories, and an index
// from each filtered parameter's id to the set of values chosen for it.
void SklIntEksporter::EksportujGrupyTowarowe() {
    ZRaportem(
        *this, "UWAGA: Błąd podczas eksportu grup towarowych ", "UWAGA: Błąd podczas eksportu grup towarowych", [&] {
            Biezace.Grupy.Zwolnij();
            TBrlSetOfIntegers kategorie(100), parametry(100), wartosci(100);
            TIndeksWlasny<TBrlSetOfIntegers> wartosciParametrow;
            TDmKLVListaGrup lista(nullptr, FWykazy, false);
            lista.WczytajZBazy();
            for (int i = 0; i < lista.GetIlosc(); ++i) {
                lista.SetPozycja(i);
                // SetPozycja has to come first, since it picks the element returned here. The cast
                // is unchecked and relies on this list yielding TDmKLVGrupa elements.
                auto* grupa = static_cast<TDmKLVGrupa*>(lista.GetElement());
                // This set and the index below are shared by all rounds of the loop; without
                // emptying them a group would also be given the categories and parameters of the
                // groups before it.
                kategorie.Clear();
                wartosciParametrow.Zwolnij();
                grupa->SpiszKategorie(&kategorie);
                grupa->WypiszFiltrowaneParametry(&parametry);
                for (int p = 0; p < parametry.GetCount(); ++p) {
                    const int parId = parametry.GetValues(p);
                    grupa->WypiszWartosciParametru(&wartosci, parId);
                    // A parameter filtered on with no value chosen has
                    // no value set at all, not an empty one.
                    if (wartosci.GetCount() == 0) {
                        // The id still goes into the index, with a null pointer as its value. With
                        // parameters 3 and 8, where only 3 has chosen values, the index holds 3
                        // with its set and 8 with null, so code walking it must test the pointer
                        // before using it.
                        wartosciParametrow.Dodaj(parId, nullptr);
                        continue;
                    }
                    // The index owns its entries, while wartosci is used again for the next
                    // parameter, so each entry needs a set of its own.
                    auto kopia = std::make_unique<TBrlSetOfIntegers>(100);
                    kopia->AddSet(wartosci);
                    wartosciParametrow.Dodaj(parId, std::move(kopia));
                }
                // The record must be built before the scratch index is released below, as its
                // constructor reads both collections.
                Biezace.Grupy.Dodaj(grupa->GetId(),
                                    std::make_unique<DaneGrupy>(grupa->GetId(), false, grupa->GetNazwa(),
                                                                grupa->GetOpis(), &kategorie, &wartosciParametrow));
                wartosciParametrow.Zwolnij();
            }
            PrzekazZmiany(*this, Biezace.Grupy, Wyslane.Grupy, " grup towarowych",
                          [&](const auto& Rekordy) { Formater->DodajGrupyTowarowe(Rekordy); });
        });
}

// Builds one record per parameter with its type, its minimum and maximum, and a numbered list of
// its values, each holding a text and a value read from the same position.
void SklIntEksporter::EksportujParametry() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu parametrów ", "UWAGA: Błąd podczas eksportu parametrów", [&] {
        Biezace.Parametry.Zwolnij();
        TIndeksWlasny<ListaWartosciParametru> lista;
        TDmKLVListaParametrow parametry(nullptr, FWykazy, false);
        parametry.WczytajZBazy();
        for (int i = 0; i < parametry.GetIlosc(); ++i) {
            parametry.SetPozycja(i);
            auto* parametr = static_cast<TDmKLVParametr*>(parametry.GetElement());
            // The numbering starts again at 1 for each parameter, so the list must be empty here.
            // After a parameter with three values, one with two would otherwise still hold the old
            // entry 3.
            lista.Zwolnij();
            // Fetched again for each parameter and not released here; it is read only while this
            // parameter is the current element.
            const TKLVWartosciParametruListy* wartosci = parametr->GetRoboczeWartosci();
            // The values are numbered from 1 in the parameter's order.
            for (int j = 0; j < wartosci->GetIleWartosci(); ++j)
                lista.Dodaj(j + 1, std::make_unique<ListaWartosciParametru>(j + 1, wartosci->GetTeksty(j),
                                                                            wartosci->GetWartosci(j)));
            Biezace.Parametry.Dodaj(
                parametr->GetId(),
                std::make_unique<DaneParametru>(parametr->GetId(), false, parametr->GetNazwa(), parametr->GetTyp(),
                                                parametr->GetWartoscMin(), parametr->GetWartoscMax(), &lista));
            lista.Zwolnij();
        }
        PrzekazZmiany(*this, Biezace.Parametry, Wyslane.Parametry, " parametrów",
                      [&](const auto& Rekordy) { Formater->DodajParametry(Rekordy); });
    });
}

// Builds one record per category with its name and its parameters, which are kept as an index from
// place to parameter id, so their order is part of the data.
void SklIntEksporter::EksportujKategorie() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu kategorii ", "UWAGA: Błąd podczas eksportu kategorii", [&] {
        Biezace.Kategorie.Zwolnij();
        TBrlIntegerIndex parametryKategorii(100);
        TDmKLVListaKategorii lista(nullptr, FWykazy, false);
        lista.WczytajZBazy();
        for (int i = 0; i < lista.GetIlosc(); ++i) {
            lista.SetPozycja(i);
            auto* kategoria = static_cast<TDmKLVKategoria*>(lista.GetElement());
            // Emptied for each category, since the places are counted from 1 again and would meet
            // those of the category before.
            parametryKategorii.Clear();
            TDmKLVListaElementow* parametry = kategoria->GetParametry();
            for (int j = 0; j < parametry->GetIlosc(); ++j) {
                // The inner list has its own current position, separate from that of the category
                // list; GetId below reads the element chosen here.
                parametry->SetPozycja(j);
                // The place counts from 1 while j counts from 0: parameters 12 and 7, in that
                // order, are added as 1 with 12 and 2 with 7.
                parametryKategorii.Add(j + 1, parametry->GetId());
            }
            Biezace.Kategorie.Dodaj(kategoria->GetId(),
                                    std::make_unique<DaneKategorii>(kategoria->GetId(), false, kategoria->GetNazwa(),
                                                                    "", "", &parametryKategorii));
        }
        PrzekazZmiany(*this, Biezace.Kategorie, Wyslane.Kategorie, " kategorii.",
                      [&](const auto& Rekordy) { Formater->DodajKategorie(Rekordy); });
    });
}

// The simplest of these readers: an article has no nested collection, so no scratch data is
// needed.
void SklIntEksporter::EksportujArtykuly() {
    ZRaportem(*this, "UWAGA: Błąd podczas eksportu artykulow", "UWAGA: Błąd podczas eksportu artykulow", [&] {
        Biezace.Artykuly.Zwolnij();
        TDmKLVListaArtykulow lista(nullptr, FWykazy, false);
        lista.WczytajZBazy();
        for (int i = 0; i < lista.GetIlosc(); ++i) {
            lista.SetPozycja(i);
            // The id and the description are read through the list itself, at the position just
            // set, without fetching the element as the group, parameter and category readers do.
            Biezace.Artykuly.Dodaj(lista.GetId(), std::make_unique<DaneArtykulu>(lista.GetId(), lista.GetOpis()));
        }
        PrzekazZmiany(*this, Biezace.Artykuly, Wyslane.Artykuly, " artykułów",
                      [&](const auto& Rekordy) { Formater->DodajArtykuly(Rekordy); });
    });
}
