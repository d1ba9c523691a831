// The categories of one goods list, read once each whatever order the goods
// come in, and answering what a fresh read of the category answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/format/KategorieWPamieci.h"
#include "outside/business/TDmKLVKategoria.h"
#include "outside/business/TDmKLVListaElementow.h"

namespace {

// The parameter list as "id:default" entries in its order.
std::vector<std::string> Parametry(TDmKLVKategoria& Kategoria) {
    std::vector<std::string> wpisy;
    TDmKLVListaElementow* lista = Kategoria.GetParametry();
    for (int i = 0; i < lista->GetIlosc(); ++i) {
        lista->SetPozycja(i);
        wpisy.push_back(std::to_string(lista->GetId()) + ":" + lista->Pole("WartDom"));
    }
    return wpisy;
}

class KategorieWPamieci : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(KategorieWPamieci, AlternatingCategoriesAreReadOnceEachAndAnswerAsAFreshRead) {
    TBazaTestu baza(GetParam());
    TKategorieWPamieci kategorie(baza.Wykazy.get());
    for (int katId : {1, 2, 1, 2, 2, 1}) {
        TDmKLVKategoria swieza(nullptr, baza.Wykazy.get());
        swieza.Odczytaj(katId);
        TDmKLVKategoria& zapamietana = kategorie.Kategoria(katId);
        EXPECT_EQ(zapamietana.GetId(), katId);
        EXPECT_EQ(zapamietana.GetNazwa(), swieza.GetNazwa()) << katId;
        EXPECT_EQ(Parametry(zapamietana), Parametry(swieza)) << katId;
    }
    EXPECT_EQ(kategorie.IleOdczytow(), 2);

    // A category that is not there raises at each use and is never kept.
    EXPECT_ANY_THROW(kategorie.Kategoria(99));
    EXPECT_ANY_THROW(kategorie.Kategoria(99));
    EXPECT_EQ(kategorie.IleOdczytow(), 4);
}

INSTANTIATE_TEST_SUITE_P(Silniki, KategorieWPamieci, ::testing::ValuesIn(OdbcTestEngines::Names()));
