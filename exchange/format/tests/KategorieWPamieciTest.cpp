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
    std::vector<std::string> Wpisy;
    TDmKLVListaElementow* Lista = Kategoria.GetParametry();
    for (int i = 0; i < Lista->GetIlosc(); ++i) {
        Lista->SetPozycja(i);
        Wpisy.push_back(std::to_string(Lista->GetId()) + ":" + Lista->Pole("WartDom"));
    }
    return Wpisy;
}

class KategorieWPamieci : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(KategorieWPamieci, AlternatingCategoriesAreReadOnceEachAndAnswerAsAFreshRead) {
    TBazaTestu Baza(GetParam());
    TKategorieWPamieci Kategorie(Baza.Wykazy.get());
    for (int KatId : {1, 2, 1, 2, 2, 1}) {
        TDmKLVKategoria Swieza(nullptr, Baza.Wykazy.get());
        Swieza.Odczytaj(KatId);
        TDmKLVKategoria& Zapamietana = Kategorie.Kategoria(KatId);
        EXPECT_EQ(Zapamietana.GetId(), KatId);
        EXPECT_EQ(Zapamietana.GetNazwa(), Swieza.GetNazwa()) << KatId;
        EXPECT_EQ(Parametry(Zapamietana), Parametry(Swieza)) << KatId;
    }
    EXPECT_EQ(Kategorie.IleOdczytow(), 2);

    // A category that is not there raises at each use and is never kept.
    EXPECT_ANY_THROW(Kategorie.Kategoria(99));
    EXPECT_ANY_THROW(Kategorie.Kategoria(99));
    EXPECT_EQ(Kategorie.IleOdczytow(), 4);
}

INSTANTIATE_TEST_SUITE_P(Silniki, KategorieWPamieci, ::testing::ValuesIn(OdbcTestEngines::Names()));
