/*
 * Writes the XML list, sent-state and confirmation files into a temporary folder and compares the
 * bytes read back with hand-written files or with expected fragments. The fixture builds the field
 * definitions and the configuration, fixes the clock and passes their addresses to Pisarz. A test
 * then adds data through the Dodaj methods and calls one of the Zapisz methods; for lists and the
 * sent state it asks CzySaDane first, while confirmations go straight to writing. Changes made to
 * Konfig after Inicjuj still take effect, and several tests rely on that to switch the code set or
 * the export folder.
 */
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

// Binary mode keeps the \r\n line ends and the code page bytes as they lie on disk. A file that
// cannot be opened reads as an empty string, so a wrong path shows up as a failed comparison and
// not as an error of its own.
std::string Czytaj(const std::string& Sciezka) {
    std::ifstream plik(Sciezka, std::ios::binary);
    std::stringstream s;
    s << plik.rdbuf();
    return s.str();
}

std::string Golden(const char* Nazwa) { return Czytaj(std::string(TEST_SOURCE_DIR) + "/tests/golden/" + Nazwa); }

// Runs a command with its arguments (no shell); its exit code.
int Uruchom(const std::vector<std::string>& Argumenty) {
    std::string polecenie;
    // Single quotes keep spaces and special characters of an argument as they are, so an argument
    // must not contain a single quote itself. The tests compare the result with 0 only, which
    // means the command ran and succeeded.
    for (const auto& a : Argumenty) polecenie += "'" + a + "' ";
    return std::system((polecenie + ">/dev/null 2>&1").c_str());
}

class XmlEksportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run side by side out of each
        // other's folders, which matters because the fixed clock gives them the same file names.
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
        // A fixed time makes the output repeatable: 2 January 2024, 03:04:05 becomes
        // 20240102030405 in the file names and in transmisja_id.
        Pisarz.Zegar = [] { return EncodeDate(2024, 1, 2) + EncodeTime(3, 4, 5, 0); };
        Pisarz.Inicjuj(&Wykazy, &Konfig, &Potwierdzenia);
    }
    void TearDown() override { Uruchom({"rm", "-rf", Katalog}); }

    // Fills the shop data and the dictionaries with values that are awkward to write: quotes, an
    // ampersand and angle brackets that XML must escape, Polish letters in the program's code
    // page, and entries whose nested lists are empty or null. The golden files depend on these
    // values, so a change here needs the same change in both of them.
    void WypelnijSlowniki() {
        DaneSklepu s;
        s.nazwa1 = Ansi("Sklep \"Pod Lipą\" & s-ka");
        s.ulica = Ansi("Długa 5/2");
        s.nazwa_ulicy = Ansi("Długa");
        s.nr_domu = "5";
        s.nr_lokalu = "2";
        s.wojewodztwo = "pomorskie";
        s.powiat = Ansi("gdański");
        s.gmina = "Pruszcz";
        s.poczta = Ansi("Pruszcz Gdański");
        s.kod_kraju = "PL";
        s.nazwa_kraju = "Polska";
        s.kod_pocztowy = "83-000";
        s.miasto = Ansi("Pruszcz Gdański");
        s.email = "sklep@example.pl";
        s.telefon = "58 123";
        s.bank1 = "Bank <A>";
        s.konto1 = "PL61";
        s.nip = "5260250274";
        s.nr_sklepu = 7;
        s.nr_seryjny = "SER-1";
        Pisarz.DodajDaneSklepu(s);

        TIndeksWlasny<DaneJednostki> j;
        // Id 2 goes in before id 1, so the comparison with the golden file also fixes the order in
        // which entries are written.
        j.Dodaj(2, std::make_unique<DaneJednostki>(2, true, "kg", 3.7));
        j.Dodaj(1, std::make_unique<DaneJednostki>(1, false, "szt", 0));
        Pisarz.DodajJednostki(j);
        TIndeksWlasny<DaneStawki> v;
        v.Dodaj(23, std::make_unique<DaneStawki>(23, false, "23%", 23.5, false));
        v.Dodaj(4, std::make_unique<DaneStawki>(4, false, "zw", 0.0, true));
        Pisarz.DodajStawkiVat(v);
        TIndeksWlasny<DanePlatnosci> p;
        p.Dodaj(1, std::make_unique<DanePlatnosci>(1, false, Ansi("gotówka"), "G", true));
        Pisarz.DodajFormyPlatnosci(p);
        TIndeksWlasny<DaneWaluty> w;
        w.Dodaj(2, std::make_unique<DaneWaluty>(2, false, "euro", "EUR", 4.12345));
        Pisarz.DodajWaluty(w);
        TIndeksWlasny<DaneMagazyn> m;
        m.Dodaj(1, std::make_unique<DaneMagazyn>(1, false, Ansi("Główny")));
        Pisarz.DodajMagazyny(m);
        TIndeksWlasny<DaneUzytkownika> u;
        u.Dodaj(5, std::make_unique<DaneUzytkownika>(5, false, "jan", "Jan Kowalski", "K1"));
        Pisarz.DodajUzytkownikow(u);

        TIndeksWlasny<std::string> pod;
        pod.Dodaj(11, std::make_unique<std::string>("Soki"));
        TIndeksWlasny<DaneAsortymentu> a;
        a.Dodaj(10, std::make_unique<DaneAsortymentu>(10, false, "Napoje", "zdj", "napoje.jpg", 3, &pod));
        // The counterpart of the entry above: empty texts, -1 in place of 3 and a null nested
        // list.
        a.Dodaj(12, std::make_unique<DaneAsortymentu>(12, false, "Puste", "", "", -1, nullptr));
        Pisarz.DodajAsortymenty(a);

        TBrlSetOfIntegers kategorie(100);
        kategorie.Add(3);
        kategorie.Add(1);
        TIndeksWlasny<TBrlSetOfIntegers> parametry;
        auto wartosci = std::make_unique<TBrlSetOfIntegers>(100);
        wartosci->Add(8);
        wartosci->Add(7);
        // Three cases for the values of one parameter: 5 has two of them, 6 has a null set and 9
        // has a set with nothing in it.
        parametry.Dodaj(5, std::move(wartosci));
        parametry.Dodaj(6, nullptr);
        parametry.Dodaj(9, std::make_unique<TBrlSetOfIntegers>(100));
        TIndeksWlasny<DaneGrupy> g;
        g.Dodaj(20, std::make_unique<DaneGrupy>(20, false, "Grupa A", "opis", &kategorie, &parametry));
        g.Dodaj(21, std::make_unique<DaneGrupy>(21, false, "Pusta", "", nullptr, nullptr));
        Pisarz.DodajGrupyTowarowe(g);

        TIndeksWlasny<ListaWartosciParametru> lista;
        lista.Dodaj(1, std::make_unique<ListaWartosciParametru>(1, "czerwony", 100));
        TIndeksWlasny<DaneParametru> pa;
        pa.Dodaj(30, std::make_unique<DaneParametru>(30, false, "Kolor", 2, 0, 10, &lista));
        pa.Dodaj(31, std::make_unique<DaneParametru>(31, true, "Rozmiar", 1, 1, 5, nullptr));
        Pisarz.DodajParametry(pa);

        TBrlIntegerIndex parametryKategorii(100);
        // Added in reverse order of the keys, 2 before 1, so that the order in the written file is
        // checked as well.
        parametryKategorii.Add(2, 31);
        parametryKategorii.Add(1, 30);
        TIndeksWlasny<DaneKategorii> k;
        k.Dodaj(40, std::make_unique<DaneKategorii>(40, false, "Kat", "f", "z.png", &parametryKategorii));
        Pisarz.DodajKategorie(k);
        TIndeksWlasny<DaneArtykulu> ar;
        ar.Dodaj(50, std::make_unique<DaneArtykulu>(50, Ansi("Artykuł")));
        Pisarz.DodajArtykuly(ar);
    }

    std::string Katalog;
    // Pisarz is given the addresses of Konfig and of both definition objects. Members are
    // destroyed in reverse order of declaration, so declaring these ahead of Pisarz lets them
    // outlive it.
    SkIntKLVKonfig Konfig;
    DefinicjePol Wykazy, Potwierdzenia;
    XmlEksport Pisarz;
};

TEST_F(XmlEksportTest, ShopDataAndDictionariesMatchTheHandWrittenListFile) {
    struct {
        int ZestawZnakow;
        const char* Golden;
    } przypadki[] = {{7, "wykazy-utf8.xml"}, {0, "wykazy-cp1250.xml"}};
    // The clock and the shop number stay the same, so both passes write to one path and the second
    // replaces the first file. The dictionaries are filled again for each pass, and the exact
    // comparison would show entries left over from the pass before.
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Golden);
        Konfig.PolskieZnaki = p.ZestawZnakow;
        WypelnijSlowniki();
        ASSERT_TRUE(Pisarz.CzySaDane());
        TStringList nazwy;
        ASSERT_TRUE(Pisarz.ZapiszPliki(&nazwy));
        ASSERT_EQ(nazwy.Count(), 1);
        // The shop number 7 is padded to four digits, 0007, and followed by the time from the
        // fixed clock.
        const std::string plik = Katalog + "/exp_wyk_0007_20240102030405.xml";
        EXPECT_EQ(SystemPath(nazwy.Strings(0)), plik);
        const std::string tresc = Czytaj(plik);
        EXPECT_EQ(tresc, Golden(p.Golden));
        if (p.ZestawZnakow == 7) {
            // xmllint is an extra check that the file is well formed; on a machine without it the
            // comparison with the golden file still stands.
            if (access("/usr/bin/xmllint", X_OK) == 0) {
                EXPECT_EQ(Uruchom({"xmllint", "--noout", plik}), 0);
            }
        } else if (access("/usr/bin/xmllint", X_OK) == 0) {
            // The file names its code set the shop's way; xmllint reads it
            // after the bytes are turned into UTF-8 and the declaration swapped.
            const std::string utf8 = plik + ".utf8";
            std::string tekst = AnsiToUtf8(tresc);
            // The first "Windows" in the text is the one in the declaration, and 7 is its length.
            tekst.replace(tekst.find("Windows"), 7, "UTF-8");
            // The unnamed stream is destroyed at the end of this statement, which flushes and
            // closes the file before xmllint opens it.
            std::ofstream(utf8, std::ios::binary) << tekst;
            EXPECT_EQ(Uruchom({"xmllint", "--noout", utf8}), 0);
        }
    }
}

TEST_F(XmlEksportTest, NothingToSendIsRecognisedAndWritesNoFile) {
    TIndeksWlasny<DaneJednostki> puste;
    Pisarz.DodajJednostki(puste);
    // A dictionary that was added but holds no entries does not count as data.
    EXPECT_FALSE(Pisarz.CzySaDane());
}

TEST_F(XmlEksportTest, ShopDataAloneHasNoListsElement) {
    DaneSklepu s;
    Pisarz.DodajDaneSklepu(s);
    ASSERT_TRUE(Pisarz.CzySaDane());
    TStringList nazwy;
    ASSERT_TRUE(Pisarz.ZapiszPliki(&nazwy));
    const std::string tresc = Czytaj(SystemPath(nazwy.Strings(0)));
    EXPECT_NE(tresc.find("<transmisja_id>20240102030405</transmisja_id>"), std::string::npos);
    // The -1 comes from the untouched DaneSklepu, not from the configuration, where the shop
    // number is 7.
    EXPECT_NE(tresc.find("<nr_sklepu>-1</nr_sklepu>"), std::string::npos);
    EXPECT_EQ(tresc.find("<wykazy>"), std::string::npos);
}

TEST_F(XmlEksportTest, DeclarationsNameTheCodeSetsTheShopsWay) {
    struct {
        int Zestaw;
        const char* Nazwa;
    } przypadki[] = {{0, "Windows"}, {1, "Latin II"}, {2, "Mazovia"}, {3, "ASCII"}, {7, "UTF-8"}, {5, ""}};
    for (const auto& p : przypadki) {
        Konfig.PolskieZnaki = p.Zestaw;
        DaneSklepu s;
        s.nazwa1 = Ansi("Żółw");
        Pisarz.DodajDaneSklepu(s);
        ASSERT_TRUE(Pisarz.CzySaDane());
        TStringList nazwy;
        ASSERT_TRUE(Pisarz.ZapiszPliki(&nazwy));
        const std::string tresc = Czytaj(SystemPath(nazwy.Strings(0)));
        EXPECT_EQ(tresc.substr(0, tresc.find("\r\n")),
                  std::string("<?xml version=\"1.0\" encoding=\"") + p.Nazwa + "\" ?>");
        // The expected bytes come from the configuration's own conversion, so this checks that the
        // writer applies the chosen code set, not what that conversion yields.
        EXPECT_NE(tresc.find(Konfig.KonwertujDoPliku(Ansi("<nazwa1>Żółw</nazwa1>"))), std::string::npos) << p.Zestaw;
    }
}

TEST_F(XmlEksportTest, TheSentStateFileHasNoDeclarationAndEndsWithTheGoodsLine) {
    const std::string stan = Katalog + "/Stan.xml";
    // Stands for a write that was broken off earlier. The new state must not contain its text, and
    // Stan.temp must be gone afterwards.
    std::ofstream(Katalog + "/Stan.temp") << "resztka po przerwanym zapisie";
    WypelnijSlowniki();
    ASSERT_TRUE(Pisarz.CzySaDane());
    ASSERT_TRUE(Pisarz.ZapiszStan("<Towary_wyslane>1;2;3</Towary_wyslane>"));
    const std::string tresc = Czytaj(stan);
    EXPECT_EQ(tresc.substr(0, 8), "<dane>\r\n");
    // The last 49 bytes: 9 for the closing dane line, 16 + 5 + 17 for the goods element and 2 for
    // its line end. The goods line therefore comes after the root element is closed.
    EXPECT_EQ(tresc.substr(tresc.size() - 49), "</dane>\r\n<Towary_wyslane>1;2;3</Towary_wyslane>\r\n");
    // PolskieZnaki is 7 here, which turns list files into UTF-8, yet the name is looked for in
    // code page bytes.
    EXPECT_NE(tresc.find(AnsiToUtf8("") + Ansi("<magazyn_nazwa>Główny</magazyn_nazwa>")), std::string::npos)
        << "the sent state keeps the program's code page";
    EXPECT_EQ(tresc.find("resztka"), std::string::npos);
    EXPECT_NE(access((Katalog + "/Stan.temp").c_str(), F_OK), 0);
}

TEST_F(XmlEksportTest, AFileThatCannotBeCommittedIsNeverListed) {
    Konfig.KatExportu = Katalog + "/nie-ma-takiego-folderu";
    DaneSklepu s;
    Pisarz.DodajDaneSklepu(s);
    ASSERT_TRUE(Pisarz.CzySaDane());
    TStringList nazwy;
    EXPECT_THROW(Pisarz.ZapiszPliki(&nazwy), Exception);
    // A name in this list stands for a file that was written, so a failed write must add none.
    EXPECT_EQ(nazwy.Count(), 0);
}

// The export folder is one the shop side can write: a link planted under the
// list file's name is refused, and the file it points to keeps its bytes.
TEST_F(XmlEksportTest, AListFileIsNeverWrittenThroughALinkUnderItsName) {
    const std::string ofiara = Katalog + "/ofiara";
    std::ofstream(ofiara) << "nie ruszac";
    // This has to be the exact name the writer will choose, which the fixed clock and the shop
    // number make predictable.
    const std::string link = Katalog + "/exp_wyk_0007_20240102030405.xml";
    ASSERT_EQ(symlink(ofiara.c_str(), link.c_str()), 0);
    WypelnijSlowniki();
    ASSERT_TRUE(Pisarz.CzySaDane());
    TStringList nazwy;
    EXPECT_THROW(Pisarz.ZapiszPliki(&nazwy), Exception);
    EXPECT_EQ(nazwy.Count(), 0);
    EXPECT_EQ(Czytaj(ofiara), "nie ruszac");
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it to the target. The link must
    // still be there, not replaced by a regular file.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST_F(XmlEksportTest, ConfirmationsMatchTheHandWrittenFile) {
    MapaPotwierdzen mapa;
    DanePotwierdzenia& a = mapa[200];
    a.DokIdZewnetrzny = "S-100";
    a.NrDok = "ZO/1/2024";
    a.NrSklepu = 7;
    a.NrSeryjny = "SER-1";
    a.Data = EncodeDate(2024, 1, 2) + EncodeTime(10, 0, 0, 0);
    a.DataDod = a.Data;
    a.DataRealizacji = EncodeDate(2024, 1, 3) + EncodeTime(23, 59, 0, 0);
    a.NazwaStatusu = "Zrealizowane";
    a.UzId = 5;
    a.NrDokRealizujacego = "FS/3/2024";
    a.NazwaPlikuPdf = "fs3.pdf";
    a.Komentarz = "uwaga <pilne>";
    a.DotyczyDok = "ZO/1/2024";
    a.Tekst[2] = "t3";
    a.Zgodnosc = false;
    a.Zmiana = EncodeDate(2024, 1, 4) + EncodeTime(8, 30, 15, 0);
    a.Pozycje.emplace_back(501, 6.0, 0.5, "KOD1", "", "");
    a.Pozycje.emplace_back(502, 1.23456, 0.0, "KOD2", "", "");
    // The second confirmation leaves the optional texts at their defaults and has no items, so the
    // golden file covers a full and a sparse one side by side.
    DanePotwierdzenia& b = mapa[201];
    b.DokIdZewnetrzny = "S-101";
    b.NrDok = "ZO/2/2024";
    b.NrSklepu = 7;
    b.NrSeryjny = "SER-1";
    b.Data = b.DataDod = b.DataRealizacji = b.Zmiana = EncodeDate(2024, 1, 2) + EncodeTime(10, 0, 0, 0);
    b.NazwaStatusu = "Nowe";

    Pisarz.DodajPotwierdzenia(mapa);
    TStringList nazwy;
    ASSERT_TRUE(Pisarz.ZapiszPlikiPotwierdzen(&nazwy));
    ASSERT_EQ(nazwy.Count(), 1);
    const std::string plik = Katalog + "/exp_dok_0007_20240102030405.xml";
    EXPECT_EQ(SystemPath(nazwy.Strings(0)), plik);
    EXPECT_EQ(Czytaj(plik), Golden("potwierdzenia-utf8.xml"));
    if (access("/usr/bin/xmllint", X_OK) == 0) {
        EXPECT_EQ(Uruchom({"xmllint", "--noout", plik}), 0);
    }

    // Nothing gathered: no file, and the names list is left alone.
    Pisarz.DodajPotwierdzenia(MapaPotwierdzen());
    nazwy.Clear();
    // A marker entry: it shows that the call neither clears the list nor adds to it.
    nazwy.Add("poprzedni");
    EXPECT_FALSE(Pisarz.ZapiszPlikiPotwierdzen(&nazwy));
    ASSERT_EQ(nazwy.Count(), 1);
    EXPECT_EQ(nazwy.Strings(0), "poprzedni");
}

// An order not realised yet has no realisation date: its element is empty and
// it has no delay, instead of a day in 1899 or 1970 and a delay of decades.
TEST_F(XmlEksportTest, AConfirmationWithoutARealisationDateHasNoneAndNoDelay) {
    MapaPotwierdzen mapa;
    DanePotwierdzenia& a = mapa[1];
    a.DokIdZewnetrzny = "S-1";
    a.NrSklepu = 7;
    // DataRealizacji is the one date left unset, and that is the case under test.
    a.Data = a.DataDod = a.Zmiana = EncodeDate(2026, 12, 5);
    a.NazwaStatusu = "Nowe";
    Pisarz.DodajPotwierdzenia(mapa);
    TStringList nazwy;
    ASSERT_TRUE(Pisarz.ZapiszPlikiPotwierdzen(&nazwy));
    const std::string tresc = Czytaj(SystemPath(nazwy.Strings(0)));
    EXPECT_NE(tresc.find("<data_realizacji_zamowienia></data_realizacji_zamowienia>"), std::string::npos) << tresc;
    EXPECT_NE(tresc.find("<ilosc_dni_opoznienia>0</ilosc_dni_opoznienia>"), std::string::npos) << tresc;
    // Only the start of the value is compared, so the time part after the day is left open.
    EXPECT_NE(tresc.find("<data_zamowienia>2026-12-05"), std::string::npos) << tresc;
}

}  // namespace
