// The goods-classification modules on the demo database of both engines:
// the assortment tree whatever the stored parents say, the group filters,
// the ordered parameter lists, and the small name functions.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/data/TKMQuery.h"
#include "library/data/TMField.h"
#include "library/data/TMFields.h"
#include "library/data/TMOdbcLink.h"
#include "library/data/testsupport/OdbcTestEngines.h"
#include "library/foundation/TBrlList.h"
#include "outside/business/NazwaStawkiVat.h"
#include "outside/business/TDmKLVGrupa.h"
#include "outside/business/TDmKLVKategoria.h"
#include "outside/business/TDmKLVListaAsortymentow.h"
#include "outside/business/TDmKLVListaGrup.h"
#include "outside/business/TDmKLVListaKategorii.h"
#include "outside/business/TDmKLVListaParametrow.h"
#include "outside/business/TDmKLVWDWykazy.h"
#include "outside/business/TKLVBiblioteki.h"
#include "outside/business/TKLVFormyPlatnosci.h"
#include "outside/business/tests/PolaczeniaTestowe.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "outside/retaildb/TKLVDaneDemo.h"
#include "outside/retaildb/TKLVSchematBazy.h"
#include "platform/TList.h"

namespace {

// Runs the classification modules against a demo database, once per engine name, and compares what
// they return with literal ids of the demo data, so changing that data changes the expectations
// here. A list gets its sort field and filters first, is then filled by WczytajZBazy, and only
// after that is walked by position or as a tree. Tests that need odd rows insert them before the
// read. The tree tests share Indeks, which flattens a tree into strings so that order, kind and
// depth are checked in one comparison. The VAT name test at the end needs no database.
class ClassificationModulesTest : public TModulyNaBazieDemo {
protected:
    ClassificationModulesTest() : TModulyNaBazieDemo(10, 2) {}

    // The open tree as "id(kind)" in index order, children indented by
    // their depth.
    std::vector<std::string> Indeks(TDmKLVListaAsortymentow& ALista) {
        // Opening every node comes first because the index passes over the children of a closed
        // node. The list's tree stays open afterwards, which a caller that counts visible nodes
        // has to undo.
        ALista.Drzewo()->ZwinRozwinRazemZDziecmi(true);
        TList list;
        TKLVAsIdxNode::OdbudujIndeks(&list, ALista.Drzewo(), nullptr);
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i) {
            const TKLVAsTreeNode* node = TKLVAsIdxNode::KolejnyAsortyment(&list, i);
            int depth = 0;
            // Depth is the number of parents up to the root, whose own parent is null: node 3 lies
            // under 2, which lies under -1, so it gets two spaces.
            for (const TKLVAsTreeNode* p = node->GetRodzic(); p; p = p->GetRodzic()) ++depth;
            out.push_back(std::string(depth, ' ') + std::to_string(node->Id) + "(" + std::to_string(node->Rodzaj) +
                          ")");
        }
        return out;
    }
};

TEST_P(ClassificationModulesTest, TheTreeHoldsEveryReadNodeWhateverTheStoredParentsSay) {
    // 8 and 9 are each other's parents, 10 is its own, 11's parent does not
    // exist, 12 hangs below the loop: every one of them is still in the tree.
    Baza->ExecSQL(
        "insert into Asortyment (AsId, Nazwa, NadAsId, KatId, Rodzaj) values (8, 'h', 9, -1, 2), "
        "(9, 'i', 8, -1, 1), (10, 'j', 10, -1, 2), (11, 'k', 77, -1, 2), (12, 'l', 8, -1, 2)");
    TDmKLVListaAsortymentow lista(nullptr, Wykazy.get(), false);
    lista.UstawPoleSortowania("AsId");
    lista.FiltrOpcjaA = true;
    lista.WczytajZBazy();
    // The loop of 8 and 9 is cut by hanging both directly under the root; 9 is not repeated below
    // 8, while 12 keeps its stored parent 8. Nodes 10 and 11 have no usable parent and land under
    // the root too.
    EXPECT_EQ(Indeks(lista), (std::vector<std::string>{"-1(0)", " 1(2)", " 2(1)", "  3(2)", "  4(2)", "  7(3)", " 5(3)",
                                                       "  6(3)", " 8(2)", "  12(2)", " 9(1)", " 10(2)", " 11(2)"}));
    // Closed again, only the root shows; the index can leave a subtree out.
    lista.Drzewo()->ZwinRozwinRazemZDziecmi(false);
    TList list;
    TKLVAsIdxNode::OdbudujIndeks(&list, lista.Drzewo(), nullptr);
    EXPECT_EQ(list.Count(), 1);
    lista.Drzewo()->ZwinRozwinRazemZDziecmi(true);
    // The last argument names the subtree to leave out: the root's child at zero-based position 1
    // is node 2, which goes together with 3, 4 and 7, leaving 9 of 13. The list still held one
    // entry from the previous call, so a count of 9 also shows that rebuilding replaces its
    // content.
    TKLVAsIdxNode::OdbudujIndeks(&list, lista.Drzewo(), lista.Drzewo()->GetKolejnyAsortyment(1));
    EXPECT_EQ(list.Count(), 13 - 4);
    // A position just past the end gives null, not an exception.
    EXPECT_EQ(TKLVAsIdxNode::KolejnyAsortyment(&list, list.Count()), nullptr);
    EXPECT_EQ(lista.Drzewo()->GetKolejnyAsortyment(99), nullptr);
}

TEST_P(ClassificationModulesTest, TheAssortmentFiltersLeaveOutServicesAndEmptyAssortments) {
    TDmKLVListaAsortymentow lista(nullptr, Wykazy.get(), false);
    lista.UstawPoleSortowania("AsId");
    lista.WczytajZBazy();
    // With FiltrOpcjaA left off, the kind 3 nodes 5, 6 and 7 are absent. So are rows 8 to 12 of
    // the test above: each test counts on demo data without another test's inserts.
    EXPECT_EQ(Indeks(lista), (std::vector<std::string>{"-1(0)", " 1(2)", " 2(1)", "  3(2)", "  4(2)"}));
    // The demo goods belong to assortments 1 to 3.
    lista.FiltrOpcjaB = true;
    lista.WczytajZBazy();
    // Node 4 drops out because no goods belong to it. The second read into the same list replaces
    // the first tree instead of adding to it.
    EXPECT_EQ(Indeks(lista), (std::vector<std::string>{"-1(0)", " 1(2)", " 2(1)", "  3(2)"}));
}

TEST_P(ClassificationModulesTest, AGroupReplacesWhatTheGivenSetsHeld) {
    TDmKLVListaGrup lista(nullptr, Wykazy.get(), false);
    lista.WczytajZBazy();
    ASSERT_EQ(lista.GetIlosc(), 2);
    lista.SetPozycja(0);
    auto* grupa = static_cast<TDmKLVGrupa*>(lista.GetElement());
    ASSERT_NE(grupa, nullptr);
    EXPECT_EQ(grupa, lista.GetElement()) << "the list keeps the record it read";
    EXPECT_EQ(grupa->GetNazwa(), "Podstawowe");
    TBrlSetOfIntegers zbior(100);
    // 999 is a marker that is no expected category: if the call only added to the set, the count
    // would be 3 and the marker would remain.
    zbior.Add(999);
    grupa->SpiszKategorie(&zbior);
    EXPECT_EQ(zbior.GetCount(), 2);
    EXPECT_FALSE(zbior.Contains(999));
    grupa->WypiszFiltrowaneParametry(&zbior);
    ASSERT_EQ(zbior.GetCount(), 2);
    EXPECT_EQ(zbior.GetValues(1), 2);
    grupa->WypiszWartosciParametru(&zbior, 1);
    EXPECT_EQ(zbior.GetCount(), 2);
    EXPECT_TRUE(zbior.Contains(20));
    // The set still holds the two values of parameter 1 here, so a count of 0 proves that it is
    // emptied even when there is nothing to put in.
    grupa->WypiszWartosciParametru(&zbior, 2);
    EXPECT_EQ(zbior.GetCount(), 0) << "filtered on with no value chosen";
}

TEST_P(ClassificationModulesTest, ParameterValuesAndCategoryParametersComeInTheirOwnOrder) {
    // Stored out of order: the lists follow the order numbers.
    Baza->ExecSQL(
        "insert into ParametrTowWartosc (ParId, Kolejnosc, Tekst, Wartosc) values (2, 9, 'b', 2), "
        "(2, 3, 'a', 1)");
    // Order number 0 places parameter 2 ahead of parameter 3, which category 2 already has; the
    // ids read back below are therefore 2, then 3.
    Baza->ExecSQL("insert into KategoriaParametr (KatId, Kolejnosc, ParId) values (2, 0, 2)");
    TDmKLVListaParametrow parametry(nullptr, Wykazy.get(), false);
    parametry.WczytajZBazy();
    // Positions start at 0, so this picks the second parameter. It has to be the one with id 2,
    // since the values inserted above belong to that id.
    parametry.SetPozycja(1);
    auto* waga = static_cast<TDmKLVParametr*>(parametry.GetElement());
    EXPECT_EQ(waga->GetWartoscMax(), 1000);
    const TKLVWartosciParametruListy* wartosci = waga->GetRoboczeWartosci();
    // An assertion that stops the test, as the lines after it index both entries.
    ASSERT_EQ(wartosci->GetIleWartosci(), 2);
    EXPECT_EQ(wartosci->GetTeksty(0), "a");
    EXPECT_EQ(wartosci->GetWartosci(1), 2);

    TDmKLVListaKategorii kategorie(nullptr, Wykazy.get(), false);
    kategorie.WczytajZBazy();
    kategorie.SetPozycja(1);
    TDmKLVListaElementow* lista = static_cast<TDmKLVKategoria*>(kategorie.GetElement())->GetParametry();
    ASSERT_EQ(lista->GetIlosc(), 2);
    lista->SetPozycja(0);
    EXPECT_EQ(lista->GetId(), 2);
    lista->SetPozycja(1);
    EXPECT_EQ(lista->GetId(), 3);
}

// An id set becomes an SQL list the engines accept even when it is empty.
TEST_P(ClassificationModulesTest, AnEmptyIdSetMatchesNothingInsteadOfBreakingTheStatement) {
    auto ile = [&](const TBrlSetOfIntegers& AIdsy) {
        TKMQuery q(nullptr);
        Baza->PowiazQuery(&q);
        q.SetForwardOnly(true);
        // The count always yields one row, even when nothing matches, so the field is read without
        // testing for the end.
        q.GetSQL()->SetText("select count(*) from Jednostka where JmId in " + TDmKLVWDWykazy::SpiszIdsyDoSQL(AIdsy));
        q.Open();
        return q.GetFields()->GetFields(0)->GetAsInteger();
    };
    TBrlSetOfIntegers idsy(100);
    // SQL has no empty "in ()" list, so an empty set is written as -1, an id that no row of
    // Jednostka carries.
    EXPECT_EQ(TDmKLVWDWykazy::SpiszIdsyDoSQL(idsy), "(-1)");
    EXPECT_EQ(ile(idsy), 0);
    idsy.Add(3);
    idsy.Add(1);
    // 3 was added before 1, yet the text is ascending: it follows the set's order, not the order
    // of adding.
    EXPECT_EQ(TDmKLVWDWykazy::SpiszIdsyDoSQL(idsy), "(1,3)");
    EXPECT_EQ(ile(idsy), 2);
}

// The engine name becomes the suffix of each test's name, so names must be unique and hold only
// characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Engines, ClassificationModulesTest, testing::ValuesIn(OdbcTestEngines::Names()),
                         [](const auto& info) { return info.param; });

TEST(VatRateNameTest, RatesInHundredthsOfAPerCent) {
    // Rates are hundredths of a per cent: 550 is 5.50, written "5,5%" with a comma and no trailing
    // zero, while 5 keeps both decimals as "0,05%". -1 gives "zw" without a sign whatever the flag
    // says, and is distinct from a rate of 0.
    const struct {
        int16_t Stawka;
        bool Znak;
        const char* Nazwa;
    } cases[] = {{2300, true, "23%"}, {2300, false, "23"}, {550, true, "5,5%"}, {5, true, "0,05%"},
                 {0, true, "0%"},     {-1, true, "zw"},    {-1, false, "zw"}};
    for (const auto& c : cases) EXPECT_EQ(NazwaStawkiVat(c.Stawka, c.Znak), c.Nazwa) << c.Stawka;
}

}  // namespace
