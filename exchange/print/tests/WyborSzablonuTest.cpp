// The choice of the band project from the definition file without a window:
// which lines belong to a print type, the stored options and their ranges,
// when the choice is silent, the language folders, and the file's errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/print/EKLVPrintError.h"
#include "exchange/print/TDmKLVWydrukDok.h"
#include "exchange/print/TFmKLVWydrukDok.h"
#include "exchange/print/TKLVWydrukSeryjny.h"
#include "library/print/tests/PrintTestSupport.h"
#include "outside/business/TDmKLVDrukarka.h"
#include "outside/connection/TKLVBazaDanych.h"
#include "platform/Printer.h"
#include "platform/Registry.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class WyborSzablonu : public ::testing::Test {
protected:
    void SetUp() override {
        TFmKLVWydrukDok::UstawKatalogProgramu(Folder.Path());
        TKLVBazaDanych::DefaultLang = "";
    }
    void TearDown() override {
        TFmKLVWydrukDok::UstawKatalogProgramu("");
        TFmKLVWydrukDok::UstawKatalogWzorowSklepu("");
        TFmKLVWydrukDok::UstawOkno(nullptr);
        TKLVBazaDanych::DefaultLang = "";
    }
    std::string Docs(const std::string& name) const { return Folder / ("Dokumenty/" + name); }
    void Definitions(const std::string& lines) { WriteFile(Docs("DokDruki.def"), lines); }

    // Pokaz for an ordinary document; the ZBART flag starts at AZbart.
    AnsiString Choose(const AnsiString& type, int& zbart, bool silentWhenSimple, bool silent = false, int kind = 6) {
        return TFmKLVWydrukDok::Pokaz(&Printout, kind, type, zbart, silentWhenSimple, silent, false, nullptr);
    }

    int ErrorOf(const AnsiString& type) {
        int zbart = 0;
        try {
            Choose(type, zbart, true);
        } catch (const EKLVPrintError& e) {
            LastError = AnsiToUtf8(e.GetDescription());
            return e.GetKod();
        }
        return 0;
    }

    TTestFolder Folder;
    TDmKLVWydrukDok Printout{nullptr, false};
    std::string LastError;
};

std::vector<std::string> Projects(const std::vector<TKLVDefinicjaWydruku>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(l.Projekt);
    return out;
}

}  // namespace

TEST_F(WyborSzablonu, DefinitionLinesOfAType) {
    Definitions(
        "fodb;FaktLower;Faktura z malej litery\r\n"
        "FODB;TylkoDwa\r\n"
        "\r\n"
        "FODB;;Bez projektu\r\n"
        "FODB_PTRL;FaktStacja;Wariant stacji\r\n"
        "FODB_ZBART_PTRL;FaktStacjaZb;Wariant stacji scalany\r\n"
        "FODB_GASTRO;FaktGastro;Wariant gastro\r\n"
        "FODB_ZBART;FaktScal;Scalana\r\n"
        "FODB;../poza;Poza folderem\r\n"
        "FODB;a\\b;Podfolder\r\n"
        "FODBWAL;FaktWal;Inny typ\r\n"
        "REM;RemCZakSprz;Remanent zakup-sprzedaz\r\n"
        "REM;CZakSprzRem;Remanent od poczatku\r\n"
        "REM;RemCSprzZak;Remanent sprzedaz-zakup\r\n");
    const struct {
        const char* Type;
        bool Fuel, Gastro, Zbart;
        int PriceLevel;
        std::vector<std::string> Expected;
        std::vector<int> ZbartIndexes;
    } cases[] = {
        {" fodb ", false, false, false, 0, {"FaktLower"}, {}},
        {"FODB", true, false, false, 0, {"FaktLower", "FaktStacja"}, {}},
        {"FODB", true, true, true, 0, {"FaktLower", "FaktStacja", "FaktStacjaZb", "FaktGastro", "FaktScal"}, {2, 4}},
        {"FODB", false, false, true, 0, {"FaktLower", "FaktScal"}, {1}},
        // The stocktake's price-direction variants, after the first
        // character only.
        {"REM", false, false, false, 2, {"CZakSprzRem", "RemCSprzZak"}, {}},
        {"REM", false, false, false, 6, {"RemCZakSprz", "CZakSprzRem"}, {}},
        {"REM", false, false, false, 0, {"RemCZakSprz", "CZakSprzRem", "RemCSprzZak"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + (c.Fuel ? " fuel" : "") + (c.Gastro ? " gastro" : "") +
                     (c.Zbart ? " zbart" : "") + " level " + std::to_string(c.PriceLevel));
        TFmKLVWydrukDok form;
        form.WariantyStacjiPaliw = c.Fuel;
        form.WariantyGastro = c.Gastro;
        TBrlSetOfIntegers zbart(100);
        std::vector<TKLVDefinicjaWydruku> lines;
        form.WczytajDefinicjeWydrukow(Docs("DokDruki.def"), lines, c.Type, c.Zbart ? &zbart : nullptr, c.PriceLevel);
        EXPECT_EQ(Projects(lines), c.Expected);
        std::vector<int> indexes;
        for (int i = 0; i < zbart.GetCount(); ++i) indexes.push_back(zbart.GetValues(i));
        EXPECT_EQ(indexes, c.ZbartIndexes);
    }
}

TEST_F(WyborSzablonu, FieldsThreeToTenGiveThePrinterSettings) {
    Definitions(
        "FV;Pelna;Wszystko;b;l;2;3;4;5;15;-20\n"
        "FV;Pionowa;Pionowa;x;Portret;1;;abc;0\n"
        "FV;Sama;Tylko trzy pola\n");
    TFmKLVWydrukDok form;
    std::vector<TKLVDefinicjaWydruku> lines;
    form.WczytajDefinicjeWydrukow(Docs("DokDruki.def"), lines, "FV", nullptr, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].BezPodgladu);
    EXPECT_TRUE(lines[0].OrientacjaUstalona);
    EXPECT_TRUE(lines[0].Poziomo);
    EXPECT_EQ(lines[0].Marginesy, (std::array<int, 4>{2, 3, 4, 5}));
    EXPECT_EQ(lines[0].FormularzLewy, 15);
    EXPECT_EQ(lines[0].FormularzGorny, -20);
    EXPECT_FALSE(lines[1].BezPodgladu);
    EXPECT_TRUE(lines[1].OrientacjaUstalona);
    EXPECT_FALSE(lines[1].Poziomo);
    EXPECT_EQ(lines[1].Marginesy, (std::array<int, 4>{1, -1, -1, 0}));
    EXPECT_EQ(lines[2].Opis, "Tylko trzy pola");
    EXPECT_FALSE(lines[2].OrientacjaUstalona);
    EXPECT_EQ(lines[2].Marginesy, (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(lines[2].FormularzLewy, 0);
}

TEST_F(WyborSzablonu, StoredOptionsAreReadWithinTheirRanges) {
    const struct {
        int PriceLevel, Differences, Stocktake, NonZero;
        int ExpectPriceLevel;
        bool ExpectDifferences;
        int ExpectStocktake, ExpectNonZero;
    } cases[] = {
        {3, 0, 1, 1, 3, false, 1, 1},
        {9, 5, 4, 7, 2, true, 0, 2},     // 9 and 4 ignored, 7 read as 2
        {-1, 1, -1, -3, 2, true, 0, 0},  // below 0: ignored, and 0
    };
    for (const auto& c : cases) {
        {
            TRegistry r;
            ASSERT_TRUE(r.OpenKey("SOFTWARE\\VARNHOLT\\KLVWin\\Okna\\WydrukDok\\RW_2", true));
            r.WriteInteger("PoziomCennika", c.PriceLevel);
            r.WriteInteger("TylkoRoznice", c.Differences);
            r.WriteInteger("RozniceRemanentu", c.Stocktake);
            r.WriteInteger("TylkoNiezerowe", c.NonZero);
        }
        int level = 2, stocktake = 0, nonZero = 1;
        bool differences = false;
        TFmKLVWydrukDok::WczytajOpcje(TFmKLVWydrukDok::KluczOkna, 2, level, differences, stocktake, nonZero);
        EXPECT_EQ(level, c.ExpectPriceLevel);
        EXPECT_EQ(differences, c.ExpectDifferences);
        EXPECT_EQ(stocktake, c.ExpectStocktake);
        EXPECT_EQ(nonZero, c.ExpectNonZero);
    }
    // A value of another type, and a kind without a key, change nothing.
    {
        TRegistry r;
        ASSERT_TRUE(r.OpenKey("SOFTWARE\\VARNHOLT\\KLVWin\\Okna\\WydrukDok\\RW_3", true));
        r.WriteString("PoziomCennika", "4");
    }
    int level = 1, stocktake = 2, nonZero = 1;
    bool differences = true;
    TFmKLVWydrukDok::WczytajOpcje(TFmKLVWydrukDok::KluczOkna, 3, level, differences, stocktake, nonZero);
    TFmKLVWydrukDok::WczytajOpcje(TFmKLVWydrukDok::KluczOkna, 99, level, differences, stocktake, nonZero);
    EXPECT_EQ(level, 1);
    // Written back and read again.
    TFmKLVWydrukDok::ZapiszOpcje(TFmKLVWydrukDok::KluczOkna, 3, 5, false, 3, 2);
    TFmKLVWydrukDok::WczytajOpcje(TFmKLVWydrukDok::KluczOkna, 3, level, differences, stocktake, nonZero);
    EXPECT_EQ(level, 5);
    EXPECT_FALSE(differences);
    EXPECT_EQ(stocktake, 3);
    EXPECT_EQ(nonZero, 2);
    // The same options again leave the registry's file as it is (a save
    // replaces the file; a second name keeps the old file's number from
    // being given to the new one); one option changed is saved.
    const std::string hive = TRegistry::HiveFile(HKEY_CURRENT_USER), kept = hive + ".before";
    const auto fileId = [&hive] {
        struct stat s {};
        EXPECT_EQ(stat(hive.c_str(), &s), 0);
        return s.st_ino;
    };
    std::filesystem::remove(kept);
    ASSERT_EQ(link(hive.c_str(), kept.c_str()), 0);
    const auto before = fileId();
    TFmKLVWydrukDok::ZapiszOpcje(TFmKLVWydrukDok::KluczOkna, 3, 5, false, 3, 2);
    EXPECT_EQ(fileId(), before);
    TFmKLVWydrukDok::ZapiszOpcje(TFmKLVWydrukDok::KluczOkna, 3, 5, false, 3, 1);
    EXPECT_NE(fileId(), before);
    TFmKLVWydrukDok::WczytajOpcje(TFmKLVWydrukDok::KluczOkna, 3, level, differences, stocktake, nonZero);
    EXPECT_EQ(level, 5);
    EXPECT_EQ(nonZero, 1);
    std::filesystem::remove(kept);
}

TEST_F(WyborSzablonu, SilentChoiceTakesTheFirstLineAndAWindowChoiceWithoutWindowIsACancel) {
    Definitions("FV;Pierwsza;Pierwsza;B;L;2;2;2;2;10;20\r\nFV_ZBART;Druga;Scalana\r\n");
    const std::string first = Docs("Pierwsza.rvp"), second = Docs("Druga.rvp");
    int zbart = 1;
    // Two lines and nothing to ask: with silent-when-simple the first.
    EXPECT_EQ(Choose("FV", zbart, true), first);
    EXPECT_EQ(zbart, 0);  // a plain line was chosen
    EXPECT_TRUE(Printout.FDrukBezPodgladu);
    EXPECT_TRUE(Printout.FPoziomo);
    EXPECT_EQ(Printout.FMarginesy, (std::array<int, 4>{2, 2, 2, 2}));
    EXPECT_EQ(Printout.FFormularzGorny, 20);
    // Without it the window would be needed: none is installed, so nothing.
    zbart = 1;
    EXPECT_EQ(Choose("FV", zbart, false), "");
    EXPECT_EQ(zbart, 1);
    // Silent: never the window.
    EXPECT_EQ(Choose("FV", zbart, false, true), first);
    // An option panel (a price list) needs the window even for one line.
    Definitions("CEN;Cennik;Cennik\r\n");
    EXPECT_EQ(Choose("CEN", zbart, true, false, TFmKLVWydrukDok::RodzajCennik), "");
    // The window, once installed, chooses; a ZBART line keeps the flag.
    Definitions("FV;Pierwsza;Pierwsza\r\nFV_ZBART;Druga;Scalana\r\n");
    std::vector<AnsiString> shown;
    TFmKLVWydrukDok::UstawOkno([&](TKLVWyborWydruku& w) {
        shown = w.Opisy;
        w.Format = 1;
        return true;
    });
    zbart = 1;
    EXPECT_EQ(Choose("FV", zbart, false), second);
    EXPECT_EQ(zbart, 1);
    EXPECT_EQ(shown, (std::vector<AnsiString>{"Pierwsza", "Scalana"}));
    // A serial printout asks too, and keeps what was chosen.
    TKLVWydrukSeryjny serial;
    serial.Seria.Add(1);
    serial.Seria.Add(2);
    zbart = 0;
    TFmKLVWydrukDok::UstawOkno([&](TKLVWyborWydruku& w) {
        EXPECT_TRUE(w.PanelSeryjny);
        w.Seryjny = 1;
        return true;
    });
    EXPECT_EQ(TFmKLVWydrukDok::Pokaz(&Printout, 6, "FV", zbart, true, false, false, &serial), first);
    EXPECT_TRUE(serial.Zapisane);
    EXPECT_TRUE(serial.Powtarzaj);
    EXPECT_EQ(serial.PlikProjektu, first);
}

TEST_F(WyborSzablonu, TheChosenOptionsAreStoredForTheKind) {
    Definitions("BO;Bilans;Bilans otwarcia\r\n");
    TFmKLVWydrukDok::UstawOkno([](TKLVWyborWydruku& w) {
        EXPECT_TRUE(w.PanelRemanentu);
        EXPECT_TRUE(w.PanelNiezerowych);
        EXPECT_FALSE(w.PanelCennika);
        // The printout's own values, as no option is stored yet.
        EXPECT_EQ(w.RozniceRemanentu, 2);
        EXPECT_EQ(w.TylkoNiezerowe, 1);
        w.RozniceRemanentu = 7;  // any other index is "WSZYSTKIE POZYCJE"
        w.TylkoNiezerowe = 2;
        w.WartoscRoznicy = 12.5L;
        return true;
    });
    int zbart = 0;
    ASSERT_EQ(Choose("BO", zbart, false, false, TFmKLVWydrukDok::RodzajRemanent), Docs("Bilans.rvp"));
    EXPECT_EQ(Printout.FRozniceRemanentu, 3);
    EXPECT_EQ(Printout.FTylkoNiezerowe, 2);
    EXPECT_EQ(Printout.FWartoscRoznicy, 12.5L);
    int level = 0, stocktake = 0, nonZero = 0;
    bool differences = false;
    TFmKLVWydrukDok::WczytajOpcje(TFmKLVWydrukDok::KluczOkna, 2, level, differences, stocktake, nonZero);
    EXPECT_EQ(stocktake, 3);
    EXPECT_EQ(nonZero, 2);
}

TEST_F(WyborSzablonu, LanguageFoldersFallBackToTheCommonOne) {
    Definitions("FV;Wspolny;Wspolny\r\nFV;TylkoWspolny;Drugi\r\n");
    WriteFile(Docs("EN/DokDruki.def"), "FV;Angielski;Angielski\r\nFV;TylkoWspolny;Drugi\r\n");
    WriteFile(Docs("EN/Angielski.rvp"), "x");
    WriteFile(Docs("DE/Angielski.rvp"), "x");  // DE has no definitions
    int zbart = 0;
    TKLVBazaDanych::DefaultLang = "EN";
    EXPECT_EQ(Choose("FV", zbart, true), Docs("EN/Angielski.rvp"));
    TFmKLVWydrukDok::UstawOkno([](TKLVWyborWydruku& w) {
        w.Format = 1;
        return true;
    });
    // Not in the language folder: the common folder's, unchecked.
    EXPECT_EQ(Choose("FV", zbart, false), Docs("TylkoWspolny.rvp"));
    TKLVBazaDanych::DefaultLang = "DE";
    EXPECT_EQ(Choose("FV", zbart, true), Docs("Wspolny.rvp"));
    // A language that is no plain folder name is not used.
    for (const char* language : {"../Dokumenty/EN", "EN/../EN", "/tmp", ".."}) {
        SCOPED_TRACE(language);
        TKLVBazaDanych::DefaultLang = language;
        EXPECT_EQ(Choose("FV", zbart, true), Docs("Wspolny.rvp"));
    }
}

// A shop's own templates live in a data folder of their own, which an
// upgrade or a removal of the program leaves alone: each file there comes
// before the program's, language folders first, and what the shop did not
// make is the program's.
TEST_F(WyborSzablonu, TheShopsOwnTemplatesComeBeforeTheProgramsOwn) {
    const std::string sklep = Folder / "sklep";
    TFmKLVWydrukDok::UstawKatalogWzorowSklepu(Utf8ToAnsi(sklep));
    Definitions("FV;Wspolny;Wspolny\r\n");
    WriteFile(Docs("Wspolny.rvp"), "x");
    int zbart = 0;
    // The shop made nothing yet: the program's.
    EXPECT_EQ(Choose("FV", zbart, true), Docs("Wspolny.rvp"));
    // Its own project of a line the program defines.
    WriteFile(sklep + "/Wspolny.rvp", "x");
    EXPECT_EQ(Choose("FV", zbart, true), sklep + "/Wspolny.rvp");
    // Its own definitions, one line naming a project it did not make.
    WriteFile(sklep + "/DokDruki.def", "FV;Wlasny;Wlasny\r\nFV;Wspolny;Drugi\r\n");
    WriteFile(sklep + "/Wlasny.rvp", "x");
    int wybrana = 1;
    TFmKLVWydrukDok::UstawOkno([&wybrana](TKLVWyborWydruku& w) {
        w.Format = wybrana;
        return true;
    });
    EXPECT_EQ(Choose("FV", zbart, false), sklep + "/Wspolny.rvp");
    std::filesystem::remove(sklep + "/Wspolny.rvp");
    EXPECT_EQ(Choose("FV", zbart, false), Docs("Wspolny.rvp"));
    wybrana = 0;
    EXPECT_EQ(Choose("FV", zbart, false), sklep + "/Wlasny.rvp");
    // The program's language folder comes after all of the shop's.
    WriteFile(Docs("EN/DokDruki.def"), "FV;Angielski;Angielski\r\n");
    WriteFile(Docs("EN/Angielski.rvp"), "x");
    TKLVBazaDanych::DefaultLang = "EN";
    EXPECT_EQ(Choose("FV", zbart, false), sklep + "/Wlasny.rvp");
    WriteFile(sklep + "/EN/DokDruki.def", "FV;Angielski;Angielski\r\n");
    EXPECT_EQ(Choose("FV", zbart, false), Docs("EN/Angielski.rvp"));
}

TEST_F(WyborSzablonu, ADefinitionFileThatCannotBeReadIs4011AndNoLineIs4012) {
    EXPECT_EQ(ErrorOf("FV"), 4011);
    EXPECT_EQ(LastError, "Błąd odczytu pliku " + Docs("DokDruki.def"));
    const struct {
        const char* Name;
        std::string Bytes;
    } damaged[] = {
        {"binary", std::string("FV;A;B\r\n\0\x01\x02", 11)},
        {"overlong file", std::string(TFmKLVWydrukDok::MaksRozmiarPliku + 1, ';')},
        {"overlong line", "FV;A;" + std::string(TFmKLVWydrukDok::MaksDlugoscLinii, 'x') + "\r\n"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.Name);
        Definitions(d.Bytes);
        EXPECT_EQ(ErrorOf("FV"), 4011);
    }
    Definitions("FV;Faktura;Faktura\r\n");
    EXPECT_EQ(ErrorOf(" paragon "), 4012);
    EXPECT_EQ(LastError, "W pliku definicji wydruków dokumentów nie ma ani jednego wpisu dla typu wydruku ' paragon '");
    EXPECT_EQ(ErrorOf("FV"), 0);
}

TEST_F(WyborSzablonu, TheChosenLineSetsThePrinterUp) {
    Definitions("FV;Poziomo;Poziomo;;L;2;-1;4;x\r\n");
    int zbart = 0;
    ASSERT_EQ(Choose("FV", zbart, true), Docs("Poziomo.rvp"));
    TDmKLVDrukarka drukarka;
    for (int i = 0; i < 4; ++i) drukarka.Printer->SetDeadMargins(i, 7);
    Printout.UstawMarginesyDrukarki(&drukarka);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    Printer()->SetOrientation(poPortrait);
    // Left and right as given; top -1 and bottom not a number keep 7.
    EXPECT_EQ(drukarka.Printer->DeadMarginLeft(), 2);
    EXPECT_EQ(drukarka.Printer->DeadMarginTop(), 7);
    EXPECT_EQ(drukarka.Printer->DeadMarginRight(), 4);
    EXPECT_EQ(drukarka.Printer->DeadMarginBottom(), 7);
    // A line without an orientation leaves the printer's.
    Definitions("FV;Bez;Bez orientacji\r\n");
    ASSERT_EQ(Choose("FV", zbart, true), Docs("Bez.rvp"));
    Printer()->SetOrientation(poLandscape);
    Printout.UstawMarginesyDrukarki(&drukarka);
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
    Printer()->SetOrientation(poPortrait);
}
