#include "exchange/format/XmlEksport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/format/DefinicjePol.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

namespace {

std::string Czytaj(const std::string& Sciezka) {
    std::ifstream Plik(Sciezka, std::ios::binary);
    std::stringstream S;
    S << Plik.rdbuf();
    return S.str();
}

std::string Golden(const char* Nazwa) { return Czytaj(std::string(TEST_SOURCE_DIR) + "/tests/golden/" + Nazwa); }

// Runs a command with its arguments (no shell); its exit code.
int Uruchom(const std::vector<std::string>& Argumenty) {
    std::string Polecenie;
    for (const auto& A : Argumenty) Polecenie += "'" + A + "' ";
    return std::system((Polecenie + ">/dev/null 2>&1").c_str());
}

class XmlEksportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Katalog = "/tmp/klvxml-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(Katalog.c_str(), 0755);
        Konfig.KatExportu = Katalog;
        Konfig.KatStanow = Katalog;
        Konfig.NrSklepu = 7;
        Konfig.PolskieZnaki = 7;
        Konfig.SeparatorD = ',';
        ZbudujDefinicjeWykazow(&Wykazy, true);
        ZbudujDefinicjePotwierdzen(&Potwierdzenia);
        Pisarz.Zegar = [] { return EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 0); };
        Pisarz.Inicjuj(&Wykazy, &Konfig, &Potwierdzenia);
    }
    void TearDown() override { Uruchom({"rm", "-rf", Katalog}); }

    void WypelnijSlowniki() {
        DaneSklepu S;
        S.nazwa1 = Ansi("Sklep \"Pod Lipą\" & s-ka");
        S.ulica = Ansi("Długa 5/2");
        S.nazwa_ulicy = Ansi("Długa");
        S.nr_domu = "5";
        S.nr_lokalu = "2";
        S.wojewodztwo = "pomorskie";
        S.powiat = Ansi("gdański");
        S.gmina = "Pruszcz";
        S.poczta = Ansi("Pruszcz Gdański");
        S.kod_kraju = "PL";
        S.nazwa_kraju = "Polska";
        S.kod_pocztowy = "83-000";
        S.miasto = Ansi("Pruszcz Gdański");
        S.email = "sklep@example.pl";
        S.telefon = "58 123";
        S.bank1 = "Bank <A>";
        S.konto1 = "PL61";
        S.nip = "5260250274";
        S.nr_sklepu = 7;
        S.nr_seryjny = "SER-1";
        Pisarz.DodajDaneSklepu(S);

        TIndeksWlasny<DaneJednostki> J;
        J.Dodaj(2, std::make_unique<DaneJednostki>(2, true, "kg", 3.7));
        J.Dodaj(1, std::make_unique<DaneJednostki>(1, false, "szt", 0));
        Pisarz.DodajJednostki(J);
        TIndeksWlasny<DaneStawki> V;
        V.Dodaj(23, std::make_unique<DaneStawki>(23, false, "23%", 23.5, false));
        V.Dodaj(4, std::make_unique<DaneStawki>(4, false, "zw", 0.0, true));
        Pisarz.DodajStawkiVat(V);
        TIndeksWlasny<DanePlatnosci> P;
        P.Dodaj(1, std::make_unique<DanePlatnosci>(1, false, Ansi("gotówka"), "G", true));
        Pisarz.DodajFormyPlatnosci(P);
        TIndeksWlasny<DaneWaluty> W;
        W.Dodaj(2, std::make_unique<DaneWaluty>(2, false, "euro", "EUR", 4.12345));
        Pisarz.DodajWaluty(W);
        TIndeksWlasny<DaneMagazyn> M;
        M.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, Ansi("Główny")));
        Pisarz.DodajMagazyny(M);
        TIndeksWlasny<DaneUzytkownika> U;
        U.Dodaj(5, std::make_unique<DaneUzytkownika>(5, false, "jan", "Jan Kowalski", "K1"));
        Pisarz.DodajUzytkownikow(U);

        TIndeksWlasny<std::string> Pod;
        Pod.Dodaj(11, std::make_unique<std::string>("Soki"));
        TIndeksWlasny<DaneAsortymentu> A;
        A.Dodaj(10, std::make_unique<DaneAsortymentu>(10, false, "Napoje", "zdj", "napoje.jpg", 3, &Pod));
        A.Dodaj(12, std::make_unique<DaneAsortymentu>(12, false, "Puste", "", "", -1, nullptr));
        Pisarz.DodajAsortymenty(A);

        TBrlSetOfIntegers Kategorie(100);
        Kategorie.Add(3);
        Kategorie.Add(1);
        TIndeksWlasny<TBrlSetOfIntegers> Parametry;
        auto Wartosci = std::make_unique<TBrlSetOfIntegers>(100);
        Wartosci->Add(8);
        Wartosci->Add(7);
        Parametry.Dodaj(5, std::move(Wartosci));
        Parametry.Dodaj(6, nullptr);
        Parametry.Dodaj(9, std::make_unique<TBrlSetOfIntegers>(100));
        TIndeksWlasny<DaneGrupy> G;
        G.Dodaj(20, std::make_unique<DaneGrupy>(20, false, "Grupa A", "opis", &Kategorie, &Parametry));
        G.Dodaj(21, std::make_unique<DaneGrupy>(21, false, "Pusta", "", nullptr, nullptr));
        Pisarz.DodajGrupyTowarowe(G);

        TIndeksWlasny<ListaWartosciParametru> Lista;
        Lista.Dodaj(1, std::make_unique<ListaWartosciParametru>(1, "czerwony", 100));
        TIndeksWlasny<DaneParametru> Pa;
        Pa.Dodaj(30, std::make_unique<DaneParametru>(30, false, "Kolor", 2, 0, 10, &Lista));
        Pa.Dodaj(31, std::make_unique<DaneParametru>(31, true, "Rozmiar", 1, 1, 5, nullptr));
        Pisarz.DodajParametry(Pa);

        TBrlIntegerIndex ParametryKategorii(100);
        ParametryKategorii.Add(2, 31);
        ParametryKategorii.Add(1, 30);
        TIndeksWlasny<DaneKategorii> K;
        K.Dodaj(40, std::make_unique<DaneKategorii>(40, false, "Kat", "f", "z.png", &ParametryKategorii));
        Pisarz.DodajKategorie(K);
        TIndeksWlasny<DaneArtykulu> Ar;
        Ar.Dodaj(50, std::make_unique<DaneArtykulu>(50, Ansi("Artykuł")));
        Pisarz.DodajArtykuly(Ar);
    }

    std::string Katalog;
    SkIntKLVKonfig Konfig;
    DefinicjePol Wykazy, Potwierdzenia;
    XmlEksport Pisarz;
};

TEST_F(XmlEksportTest, ShopDataAndDictionariesMatchTheHandWrittenListFile) {
    struct {
        int ZestawZnakow;
        const char* Golden;
    } Przypadki[] = {{7, "wykazy-utf8.xml"}, {0, "wykazy-cp1250.xml"}};
    for (const auto& P : Przypadki) {
        SCOPED_TRACE(P.Golden);
        Konfig.PolskieZnaki = P.ZestawZnakow;
        WypelnijSlowniki();
        ASSERT_TRUE(Pisarz.CzySaDane());
        TStringList Nazwy;
        ASSERT_TRUE(Pisarz.ZapiszPliki(&Nazwy));
        ASSERT_EQ(Nazwy.Count(), 1);
        const std::string Plik = Katalog + "/exp_wyk_0007_20240102030405.xml";
        EXPECT_EQ(SystemPath(Nazwy.Strings(0)), Plik);
        const std::string Tresc = Czytaj(Plik);
        EXPECT_EQ(Tresc, Golden(P.Golden));
        if (P.ZestawZnakow == 7) {
            if (access("/usr/bin/xmllint", X_OK) == 0) {
                EXPECT_EQ(Uruchom({"xmllint", "--noout", Plik}), 0);
            }
        } else if (access("/usr/bin/xmllint", X_OK) == 0) {
            // The file names its code set the shop's way; xmllint reads it
            // after the bytes are turned into UTF-8 and the declaration swapped.
            const std::string Utf8 = Plik + ".utf8";
            std::string Tekst = AnsiToUtf8(Tresc);
            Tekst.replace(Tekst.find("Windows"), 7, "UTF-8");
            std::ofstream(Utf8, std::ios::binary) << Tekst;
            EXPECT_EQ(Uruchom({"xmllint", "--noout", Utf8}), 0);
        }
    }
}

TEST_F(XmlEksportTest, NothingToSendIsRecognisedAndWritesNoFile) {
    TIndeksWlasny<DaneJednostki> Puste;
    Pisarz.DodajJednostki(Puste);
    EXPECT_FALSE(Pisarz.CzySaDane());
}

TEST_F(XmlEksportTest, ShopDataAloneHasNoListsElement) {
    DaneSklepu S;
    Pisarz.DodajDaneSklepu(S);
    ASSERT_TRUE(Pisarz.CzySaDane());
    TStringList Nazwy;
    ASSERT_TRUE(Pisarz.ZapiszPliki(&Nazwy));
    const std::string Tresc = Czytaj(SystemPath(Nazwy.Strings(0)));
    EXPECT_NE(Tresc.find("<transmisja_id>20240102030405</transmisja_id>"), std::string::npos);
    EXPECT_NE(Tresc.find("<nr_sklepu>-1</nr_sklepu>"), std::string::npos);
    EXPECT_EQ(Tresc.find("<wykazy>"), std::string::npos);
}

TEST_F(XmlEksportTest, DeclarationsNameTheCodeSetsTheShopsWay) {
    struct {
        int Zestaw;
        const char* Nazwa;
    } Przypadki[] = {{0, "Windows"}, {1, "Latin II"}, {2, "Mazovia"}, {3, "ASCII"}, {7, "UTF-8"}, {5, ""}};
    for (const auto& P : Przypadki) {
        Konfig.PolskieZnaki = P.Zestaw;
        DaneSklepu S;
        S.nazwa1 = Ansi("Żółw");
        Pisarz.DodajDaneSklepu(S);
        ASSERT_TRUE(Pisarz.CzySaDane());
        TStringList Nazwy;
        ASSERT_TRUE(Pisarz.ZapiszPliki(&Nazwy));
        const std::string Tresc = Czytaj(SystemPath(Nazwy.Strings(0)));
        EXPECT_EQ(Tresc.substr(0, Tresc.find("\r\n")),
                  std::string("<?xml version=\"1.0\" encoding=\"") + P.Nazwa + "\" ?>");
        EXPECT_NE(Tresc.find(Konfig.KonwertujDoPliku(Ansi("<nazwa1>Żółw</nazwa1>"))), std::string::npos) << P.Zestaw;
    }
}

TEST_F(XmlEksportTest, TheSentStateFileHasNoDeclarationAndEndsWithTheGoodsLine) {
    const std::string Stan = Katalog + "/Stan.xml";
    std::ofstream(Katalog + "/Stan.temp") << "resztka po przerwanym zapisie";
    WypelnijSlowniki();
    ASSERT_TRUE(Pisarz.CzySaDane());
    ASSERT_TRUE(Pisarz.ZapiszStan("<Towary_wyslane>1;2;3</Towary_wyslane>"));
    const std::string Tresc = Czytaj(Stan);
    EXPECT_EQ(Tresc.substr(0, 8), "<dane>\r\n");
    EXPECT_EQ(Tresc.substr(Tresc.size() - 49), "</dane>\r\n<Towary_wyslane>1;2;3</Towary_wyslane>\r\n");
    EXPECT_NE(Tresc.find(AnsiToUtf8("") + Ansi("<magazyn_nazwa>Główny</magazyn_nazwa>")), std::string::npos)
        << "the sent state keeps the program's code page";
    EXPECT_EQ(Tresc.find("resztka"), std::string::npos);
    EXPECT_NE(access((Katalog + "/Stan.temp").c_str(), F_OK), 0);
}

TEST_F(XmlEksportTest, AFileThatCannotBeCommittedIsNeverListed) {
    Konfig.KatExportu = Katalog + "/nie-ma-takiego-folderu";
    DaneSklepu S;
    Pisarz.DodajDaneSklepu(S);
    ASSERT_TRUE(Pisarz.CzySaDane());
    TStringList Nazwy;
    EXPECT_THROW(Pisarz.ZapiszPliki(&Nazwy), Exception);
    EXPECT_EQ(Nazwy.Count(), 0);
}

// The export folder is one the shop side can write: a link planted under the
// list file's name is refused, and the file it points to keeps its bytes.
TEST_F(XmlEksportTest, AListFileIsNeverWrittenThroughALinkUnderItsName) {
    const std::string Ofiara = Katalog + "/ofiara";
    std::ofstream(Ofiara) << "nie ruszac";
    const std::string Link = Katalog + "/exp_wyk_0007_20240102030405.xml";
    ASSERT_EQ(symlink(Ofiara.c_str(), Link.c_str()), 0);
    WypelnijSlowniki();
    ASSERT_TRUE(Pisarz.CzySaDane());
    TStringList Nazwy;
    EXPECT_THROW(Pisarz.ZapiszPliki(&Nazwy), Exception);
    EXPECT_EQ(Nazwy.Count(), 0);
    EXPECT_EQ(Czytaj(Ofiara), "nie ruszac");
    struct stat Info {};
    ASSERT_EQ(lstat(Link.c_str(), &Info), 0);
    EXPECT_TRUE(S_ISLNK(Info.st_mode));
}

TEST_F(XmlEksportTest, ConfirmationsMatchTheHandWrittenFile) {
    MapaPotwierdzen Mapa;
    DanePotwierdzenia& A = Mapa[200];
    A.DokIdZewnetrzny = "S-100";
    A.NrDok = "ZO/1/2024";
    A.NrSklepu = 7;
    A.NrSeryjny = "SER-1";
    A.Data = EncodeDate(2024, 1, 2) + EncodeTime(10, 0, 0, 0);
    A.DataDod = A.Data;
    A.DataRealizacji = EncodeDate(2024, 1, 3) + EncodeTime(23, 59, 0, 0);
    A.NazwaStatusu = "Zrealizowane";
    A.UzId = 5;
    A.NrDokRealizujacego = "FS/3/2024";
    A.NazwaPlikuPdf = "fs3.pdf";
    A.Komentarz = "uwaga <pilne>";
    A.DotyczyDok = "ZO/1/2024";
    A.Tekst[2] = "t3";
    A.Zgodnosc = false;
    A.Zmiana = EncodeDate(2024, 1, 4) + EncodeTime(8, 30, 15, 0);
    A.Pozycje.emplace_back(501, 6.0, 0.5, "KOD1", "", "");
    A.Pozycje.emplace_back(502, 1.23456, 0.0, "KOD2", "", "");
    DanePotwierdzenia& B = Mapa[201];
    B.DokIdZewnetrzny = "S-101";
    B.NrDok = "ZO/2/2024";
    B.NrSklepu = 7;
    B.NrSeryjny = "SER-1";
    B.Data = B.DataDod = B.DataRealizacji = B.Zmiana = EncodeDate(2024, 1, 2) + EncodeTime(10, 0, 0, 0);
    B.NazwaStatusu = "Nowe";

    Pisarz.DodajPotwierdzenia(Mapa);
    TStringList Nazwy;
    ASSERT_TRUE(Pisarz.ZapiszPlikiPotwierdzen(&Nazwy));
    ASSERT_EQ(Nazwy.Count(), 1);
    const std::string Plik = Katalog + "/exp_dok_0007_20240102030405.xml";
    EXPECT_EQ(SystemPath(Nazwy.Strings(0)), Plik);
    EXPECT_EQ(Czytaj(Plik), Golden("potwierdzenia-utf8.xml"));
    if (access("/usr/bin/xmllint", X_OK) == 0) {
        EXPECT_EQ(Uruchom({"xmllint", "--noout", Plik}), 0);
    }

    // Nothing gathered: no file, and the names list is left alone.
    Pisarz.DodajPotwierdzenia(MapaPotwierdzen());
    Nazwy.Clear();
    Nazwy.Add("poprzedni");
    EXPECT_FALSE(Pisarz.ZapiszPlikiPotwierdzen(&Nazwy));
    ASSERT_EQ(Nazwy.Count(), 1);
    EXPECT_EQ(Nazwy.Strings(0), "poprzedni");
}

// An order not realised yet has no realisation date: its element is empty and
// it has no delay, instead of a day in 1899 or 1970 and a delay of decades.
TEST_F(XmlEksportTest, AConfirmationWithoutARealisationDateHasNoneAndNoDelay) {
    MapaPotwierdzen Mapa;
    DanePotwierdzenia& A = Mapa[1];
    A.DokIdZewnetrzny = "S-1";
    A.NrSklepu = 7;
    A.Data = A.DataDod = A.Zmiana = EncodeDate(2026, 12, 5);
    A.NazwaStatusu = "Nowe";
    Pisarz.DodajPotwierdzenia(Mapa);
    TStringList Nazwy;
    ASSERT_TRUE(Pisarz.ZapiszPlikiPotwierdzen(&Nazwy));
    const std::string Tresc = Czytaj(SystemPath(Nazwy.Strings(0)));
    EXPECT_NE(Tresc.find("<data_realizacji_zamowienia></data_realizacji_zamowienia>"), std::string::npos) << Tresc;
    EXPECT_NE(Tresc.find("<ilosc_dni_opoznienia>0</ilosc_dni_opoznienia>"), std::string::npos) << Tresc;
    EXPECT_NE(Tresc.find("<data_zamowienia>2026-12-05"), std::string::npos) << Tresc;
}

}  // namespace
