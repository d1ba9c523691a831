// The export run's goods and customers on a retail database of each engine:
// the first run sends them all, an unchanged database sends nothing, a
// changed price and a changed customer go alone, and a goods item that
// leaves the selection goes once, as a removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <thread>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/export/SklIntEksporter.h"
#include "exchange/format/DefinicjePol.h"

namespace {

// The values of one element in a file, in order.
std::vector<std::string> Wartosci(const std::string& Tresc, const std::string& Element) {
    std::vector<std::string> Wynik;
    const std::regex Wzor("<" + Element + ">([^<]*)</" + Element + ">");
    for (std::sregex_iterator i(Tresc.begin(), Tresc.end(), Wzor), e; i != e; ++i) Wynik.push_back((*i)[1]);
    return Wynik;
}

class EksportTowarowIKontrahentow : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>(GetParam());
        Konfig.Wczytaj(Baza->Wykazy.get());
        Konfig.KatExportu = Folder.Sciezka();
        Konfig.KatStanow = Folder.Sciezka();
        Konfig.PolskieZnaki = 7;
        Konfig.RodzajWysylanychT = 4;     // the goods carrying the web-shop mark
        Konfig.CoIleSprawdzWykazy = 100;  // the dictionaries only in the first run
        ZbudujDefinicjeWykazow(&Definicja, false);
        Baza->Wykazy->WczytajKonfiguracje();
        Baza->Wykonaj("update Towar set WysylajNaSI = 1");
        Eksporter = std::make_unique<SklIntEksporter>(
            Baza->Wykazy.get(), &Konfig, [this](const AnsiString& T, int, bool) { Log.push_back(AnsiToUtf8(T)); },
            &Definicja, nullptr, nullptr);
        Eksporter->WczytajStan();
    }

    // The list files the runs left, read and removed.
    std::string Listy() {
        std::string Tresc;
        for (const auto& Plik : std::filesystem::directory_iterator(Folder.Sciezka())) {
            const std::string Nazwa = Plik.path().filename();
            if (Nazwa.rfind("exp_wyk_", 0) != 0) continue;
            Tresc += CzytajBajty(Plik.path());
            std::filesystem::remove(Plik.path());
        }
        return Tresc;
    }
    // A change time the next run counts as new.
    std::string Teraz() const { return "'" + FormatDateTime("yyyy'-'mm'-'dd hh':'nn':'ss", Now()) + "'"; }

    TFolderTestu Folder;
    std::unique_ptr<TBazaTestu> Baza;
    SkIntKLVKonfig Konfig;
    DefinicjePol Definicja;
    std::unique_ptr<SklIntEksporter> Eksporter;
    std::vector<std::string> Log;
};

TEST_P(EksportTowarowIKontrahentow, OnlyWhatChangedGoesAndARemovalGoesOnce) {
    using V = std::vector<std::string>;
    ASSERT_TRUE(Eksporter->PelnaWysylka);
    ASSERT_TRUE(Eksporter->WykonajEksport());
    std::string Tresc = Listy();
    EXPECT_EQ(Wartosci(Tresc, "towar_id"), (V{"1", "2", "3"}));
    // Receivers, regular customers and producers by default: the own shop
    // (customer 1) is none of them.
    EXPECT_EQ(Wartosci(Tresc, "kontrahent_id"), (V{"2", "3", "4"}));
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Rozpoczęto generowanie danych: 3 towarów (w tym: 0 do usunięcia)."),
              Log.end());

    EXPECT_FALSE(Eksporter->WykonajEksport());
    EXPECT_EQ(Listy(), "");
    EXPECT_NE(std::find(Log.begin(), Log.end(), "Nie ma nowych danych do eksportu"), Log.end());

    Baza->Wykonaj("update Towar set CenaDet = 9.99, Zmiana = " + Teraz() + " where TowId = 2");
    Baza->Wykonaj(Ansi("update Kontrahent set Nazwa = 'Klient zmieniony', Zmiana = ") + Teraz() + " where KontrId = 3");
    // Times are compared by the second and a change of the second a run
    // starts in goes again with the next run: the run starts a second later.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_TRUE(Eksporter->WykonajEksport());
    Tresc = Listy();
    EXPECT_EQ(Wartosci(Tresc, "towar_id"), V{"2"});
    EXPECT_EQ(Wartosci(Tresc, "cena_detal"), V{"9.99"});
    EXPECT_EQ(Wartosci(Tresc, "kontrahent_id"), V{"3"});

    Baza->Wykonaj("update Towar set WysylajNaSI = 0 where TowId = 3");
    ASSERT_TRUE(Eksporter->WykonajEksport());
    Tresc = Listy();
    EXPECT_EQ(Wartosci(Tresc, "towar_id"), V{"3"});
    EXPECT_EQ(Wartosci(Tresc, "do_usuniecia"), V{"Y"});
    EXPECT_TRUE(Wartosci(Tresc, "kontrahent_id").empty());
    EXPECT_FALSE(Eksporter->WyslaneTowary.Contains(3));

    EXPECT_FALSE(Eksporter->WykonajEksport());
    EXPECT_EQ(Listy(), "");

    // A goods item deleted from the database goes as a removal by its id.
    Baza->Wykonaj("delete from Towar where TowId = 1");
    ASSERT_TRUE(Eksporter->WykonajEksport());
    Tresc = Listy();
    EXPECT_EQ(Wartosci(Tresc, "towar_id"), V{"1"});
    EXPECT_EQ(Wartosci(Tresc, "do_usuniecia"), V{"Y"});
    EXPECT_EQ(Wartosci(Tresc, "nazwa"), V{});
    EXPECT_FALSE(Eksporter->WykonajEksport());
}

INSTANTIATE_TEST_SUITE_P(Silniki, EksportTowarowIKontrahentow, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
