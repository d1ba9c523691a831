#include "exchange/app/Pakowanie7z.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/app/Program7z_p.h"
#include "exchange/app/tests/AppTestSupport.h"

namespace {

// --- A zip file written by hand, so an archive can hold what no honest
// packer writes (names that climb out, links) -------------------------------

struct TWpisZip {
    std::string Nazwa;
    std::string Dane;
    uint32_t Tryb = 0100644;  // a link: 0120777, the data its target
};

uint32_t Crc32(const std::string& dane) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : dane) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Dopisz(std::string& out, uint32_t wartosc, int bajty) {
    for (int i = 0; i < bajty; ++i) out += static_cast<char>((wartosc >> (8 * i)) & 0xFF);
}

std::string ZbudujZip(const std::vector<TWpisZip>& wpisy) {
    std::string plik, katalog;
    for (const TWpisZip& w : wpisy) {
        const uint32_t przesuniecie = static_cast<uint32_t>(plik.size());
        const uint32_t crc = Crc32(w.Dane);
        const auto rozmiar = static_cast<uint32_t>(w.Dane.size());
        const auto dlugosc = static_cast<uint32_t>(w.Nazwa.size());
        Dopisz(plik, 0x04034b50, 4);
        Dopisz(plik, 10, 2), Dopisz(plik, 0, 2), Dopisz(plik, 0, 2), Dopisz(plik, 0, 2), Dopisz(plik, 0x21, 2);
        Dopisz(plik, crc, 4), Dopisz(plik, rozmiar, 4), Dopisz(plik, rozmiar, 4);
        Dopisz(plik, dlugosc, 2), Dopisz(plik, 0, 2);
        plik += w.Nazwa + w.Dane;

        Dopisz(katalog, 0x02014b50, 4);
        Dopisz(katalog, (3u << 8) | 20u, 2), Dopisz(katalog, 10, 2), Dopisz(katalog, 0, 2), Dopisz(katalog, 0, 2);
        Dopisz(katalog, 0, 2), Dopisz(katalog, 0x21, 2);
        Dopisz(katalog, crc, 4), Dopisz(katalog, rozmiar, 4), Dopisz(katalog, rozmiar, 4);
        Dopisz(katalog, dlugosc, 2), Dopisz(katalog, 0, 2), Dopisz(katalog, 0, 2), Dopisz(katalog, 0, 2);
        Dopisz(katalog, 0, 2), Dopisz(katalog, w.Tryb << 16, 4), Dopisz(katalog, przesuniecie, 4);
        katalog += w.Nazwa;
    }
    const auto poczatekKatalogu = static_cast<uint32_t>(plik.size());
    plik += katalog;
    Dopisz(plik, 0x06054b50, 4);
    Dopisz(plik, 0, 2), Dopisz(plik, 0, 2);
    Dopisz(plik, static_cast<uint32_t>(wpisy.size()), 2), Dopisz(plik, static_cast<uint32_t>(wpisy.size()), 2);
    Dopisz(plik, static_cast<uint32_t>(katalog.size()), 4), Dopisz(plik, poczatekKatalogu, 4), Dopisz(plik, 0, 2);
    return plik;
}

std::vector<std::string> Zawartosc(const std::string& folder) {
    std::vector<std::string> nazwy;
    for (const auto& p : std::filesystem::directory_iterator(folder)) nazwy.push_back(p.path().filename());
    std::sort(nazwy.begin(), nazwy.end());
    return nazwy;
}

class Pakowanie7z : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ZnajdzProgram7z("").empty()) << "the 7zip package is not installed";
        FImport = FFolder.Plik("import");
        std::filesystem::create_directory(FImport);
    }
    void TearDown() override { Oczekiwanie7z() = TOczekiwanie7z(); }

    // An archive of the given entries in the import folder.
    std::string ArchiwumZ(const std::vector<TWpisZip>& wpisy) {
        const std::string sciezka = FImport + "/zamowienia.zip";
        ZapiszBajty(sciezka, ZbudujZip(wpisy));
        return sciezka;
    }

    TFolderTestu FFolder;
    std::string FImport;
};

TEST(ParametryArchiwum7z, TypesSwitchesAndExtensions) {
    struct Przypadek {
        int typ;
        const char* przelacznik;
        const char* rozszerzenie;
    };
    const Przypadek przypadki[] = {
        {0, "-tzip", ".zip"}, {1, "-t7z", ".7z"},   {2, "-tgzip", ".gz"}, {3, "-tbzip2", ".bzip2"},
        {4, "-ttar", ".tar"}, {5, "-tiso", ".iso"}, {6, "-tudf", ".udf"}, {7, "-tgzip", ".tar.gz"},
        {8, "", ""},          {-1, "", ""},
    };
    for (const Przypadek& p : przypadki) {
        AnsiString rozszerzenie = "stare";
        EXPECT_EQ(ParametryArchiwum7z(p.typ, rozszerzenie), p.przelacznik) << p.typ;
        EXPECT_EQ(rozszerzenie, p.rozszerzenie) << p.typ;
    }
}

TEST_F(Pakowanie7z, FilesAndMasks) {
    ZapiszBajty(FFolder.Plik("a.xml"), "a");
    std::filesystem::create_directory(FFolder.Plik("folder.xml"));
    EXPECT_TRUE(CzyIstniejaPliki(FFolder.Plik("a.xml")));
    EXPECT_TRUE(CzyIstniejaPliki(FFolder.Plik("*.xml")));
    EXPECT_TRUE(CzyIstniejaPliki(FFolder.Plik("?.x*")));
    EXPECT_FALSE(CzyIstniejaPliki(FFolder.Plik("folder.xml")));
    EXPECT_FALSE(CzyIstniejaPliki(FFolder.Plik("folder*")));
    EXPECT_FALSE(CzyIstniejaPliki(FFolder.Plik("b*.xml")));
    EXPECT_FALSE(CzyIstniejaPliki(FFolder.Plik("brak/*.xml")));
    EXPECT_FALSE(CzyIstniejaPliki(""));
}

// The export run's call: one variable is the file and receives the archive.
TEST_F(Pakowanie7z, RealPackAndUnpack) {
    const std::string tresc = "<?xml version=\"1.0\" ?>\r\n<dane>\xB3</dane>\r\n";
    ZapiszBajty(FFolder.Plik("exp_wyk_0007.xml"), tresc);
    for (const AnsiString& folder : {AnsiString(""), AnsiString("/usr/bin/"), AnsiString("C:\\usr\\bin")}) {
        AnsiString plik = FFolder.Plik("exp_wyk_0007.xml");
        AnsiString blad;
        ASSERT_TRUE(SpakujPlik7z(folder, plik, plik, KLV_ARCH_ZIP, blad)) << blad;
        EXPECT_EQ(plik, FFolder.Plik("exp_wyk_0007.zip"));
        EXPECT_EQ(blad, "");

        const std::string wImporcie = FImport + "/paczka.zip";
        std::filesystem::rename(plik, wImporcie);
        ASSERT_TRUE(RozpakujPlik7z(folder, wImporcie, blad)) << blad;
        EXPECT_EQ(CzytajBajty(FImport + "/exp_wyk_0007.xml"), tresc);
        std::filesystem::remove(FImport + "/exp_wyk_0007.xml");
        std::filesystem::remove(wImporcie);
        EXPECT_TRUE(Zawartosc(FImport).empty());
    }
}

TEST_F(Pakowanie7z, ArchivePathsAndOtherTypes) {
    ZapiszBajty(FFolder.Plik("a"), "bez rozszerzenia");
    AnsiString archiwum, blad;
    ASSERT_TRUE(SpakujPlik7z("", FFolder.Plik("a"), archiwum, KLV_ARCH_ZIP, blad)) << blad;
    EXPECT_EQ(archiwum, FFolder.Plik("a.zip"));
    EXPECT_TRUE(std::filesystem::exists(archiwum));

    ZapiszBajty(FFolder.Plik("b.xml"), "b");
    ASSERT_TRUE(SpakujPlik7z("", FFolder.Plik("b.xml"), archiwum, KLV_ARCH_7Z, blad)) << blad;
    EXPECT_EQ(archiwum, FFolder.Plik("b.7z"));
    // An unknown type passes no switch: the archive keeps the bare name.
    ASSERT_TRUE(SpakujPlik7z("", FFolder.Plik("b.xml"), archiwum, 42, blad)) << blad;
    EXPECT_EQ(archiwum, FFolder.Plik("b"));

    // A mask and a name that starts like a switch.
    ZapiszBajty(FFolder.Plik("-c.xml"), "c");
    ASSERT_TRUE(
        SpakujDoArchiwum7z("", FFolder.Plik("*.xml"), FFolder.Plik("wszystkie.xml"), KLV_ARCH_ZIP, blad, archiwum))
        << blad;
    EXPECT_EQ(archiwum, FFolder.Plik("wszystkie.zip"));
    std::filesystem::rename(archiwum, FImport + "/wszystkie.zip");
    ASSERT_TRUE(RozpakujPlik7z("", FImport + "/wszystkie.zip", blad)) << blad;
    EXPECT_EQ(CzytajBajty(FImport + "/-c.xml"), "c");
    EXPECT_EQ(CzytajBajty(FImport + "/b.xml"), "b");
}

// The packer works in the program's folder; a relative path still means
// the file relative to the caller's.
TEST_F(Pakowanie7z, RelativePathsMeanTheCallersFolder) {
    const std::filesystem::path poprzedni = std::filesystem::current_path();
    std::filesystem::current_path(FFolder.Sciezka());
    ZapiszBajty("wzgledny.xml", "w");
    AnsiString archiwum, blad;
    const bool spakowany = SpakujPlik7z("", "wzgledny.xml", archiwum, KLV_ARCH_ZIP, blad);
    std::filesystem::rename("wzgledny.zip", "import/wzgledny.zip");
    const bool rozpakowany = RozpakujPlik7z("", "import/wzgledny.zip", blad);
    std::filesystem::current_path(poprzedni);
    EXPECT_TRUE(spakowany);
    EXPECT_EQ(archiwum, "wzgledny.zip");
    EXPECT_TRUE(rozpakowany) << blad;
    EXPECT_EQ(CzytajBajty(FImport + "/wzgledny.xml"), "w");
}

TEST_F(Pakowanie7z, AFolderWithABlankReachesThePackerWhole) {
    const std::string folder = FFolder.Plik("import z odstępem");
    std::filesystem::create_directory(folder);
    ZapiszBajty(FFolder.Plik("z.xml"), "z");
    AnsiString archiwum, blad;
    ASSERT_TRUE(SpakujPlik7z("", FFolder.Plik("z.xml"), archiwum, KLV_ARCH_ZIP, blad)) << blad;
    const std::string cel = folder + "/z.zip";
    std::filesystem::rename(archiwum, cel);
    // The system's paths are Windows-1250; the folder's name is UTF-8 on disk.
    ASSERT_TRUE(RozpakujPlik7z("", Utf8ToAnsi(cel), blad)) << blad;
    EXPECT_EQ(CzytajBajty(folder + "/z.xml"), "z");
}

TEST_F(Pakowanie7z, MissingFilesAndMissingProgram) {
    AnsiString archiwum = "przed", blad;
    EXPECT_FALSE(SpakujPlik7z("", FFolder.Plik("brak.xml"), archiwum, KLV_ARCH_ZIP, blad));
    EXPECT_EQ(blad, Ansi("Nie znaleziono plików do spakosania: ") + FFolder.Plik("brak.xml"));
    EXPECT_EQ(archiwum, "przed");

    blad = Ansi("od wołającego");
    EXPECT_FALSE(RozpakujPlik7z("", FImport + "/brak.zip", blad));
    EXPECT_EQ(blad, Ansi("od wołającego"));

    // Neither in the configured folder nor on the PATH.
    TZmiennaSrodowiska path("PATH", FFolder.Plik("pusty"));
    ZapiszBajty(FFolder.Plik("a.xml"), "a");
    blad.clear();
    EXPECT_FALSE(SpakujPlik7z(FFolder.Sciezka(), FFolder.Plik("a.xml"), archiwum, KLV_ARCH_ZIP, blad));
    EXPECT_EQ(blad, "We wskazanym katalogu nie znaleziono programu 7z.exe");
    EXPECT_EQ(archiwum, FFolder.Plik("a.zip"));  // set before the failure
    ZapiszBajty(FImport + "/x.zip", "PK");
    blad.clear();
    EXPECT_FALSE(RozpakujPlik7z(FFolder.Sciezka(), FImport + "/x.zip", blad));
    EXPECT_EQ(blad, "We wskazanym katalogu nie znaleziono programu 7z.exe");
    // A file of the name that is not executable is no program.
    ZapiszBajty(FFolder.Plik("7zz"), "");
    blad.clear();
    EXPECT_FALSE(SpakujPlik7z(FFolder.Sciezka(), FFolder.Plik("a.xml"), archiwum, KLV_ARCH_ZIP, blad));
    EXPECT_EQ(blad, "We wskazanym katalogu nie znaleziono programu 7z.exe");
}

// A stand-in in the configured folder wins over the real program on the
// PATH, and gets its arguments one by one, with this program's folder as
// its working folder.
TEST_F(Pakowanie7z, ArgumentVectorAndWorkingFolder) {
    const std::string zapis = FFolder.Plik("argumenty");
    ZapiszSkrypt(FFolder.Plik("7z"),
                 "pwd > '" + zapis + "'; for a in \"$@\"; do echo \"[$a]\" >> '" + zapis + "'; done");
    ZapiszBajty(FFolder.Plik("a b.xml"), "a");
    AnsiString archiwum, blad;
    ASSERT_TRUE(SpakujPlik7z(FFolder.Sciezka() + "/", FFolder.Plik("a b.xml"), archiwum, KLV_ARCH_ZIP, blad));
    const std::string folderProgramu = std::filesystem::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(CzytajBajty(zapis), folderProgramu + "\n[a]\n[-tzip]\n[--]\n[" + FFolder.Plik("a b.zip") + "]\n[" +
                                      FFolder.Plik("a b.xml") + "]\n");
    // An unknown type: no empty argument in the switch's place.
    ASSERT_TRUE(SpakujPlik7z(FFolder.Sciezka(), FFolder.Plik("a b.xml"), archiwum, 9, blad));
    EXPECT_EQ(CzytajBajty(zapis),
              folderProgramu + "\n[a]\n[--]\n[" + FFolder.Plik("a b") + "]\n[" + FFolder.Plik("a b.xml") + "]\n");
}

TEST_F(Pakowanie7z, ExitCodesOtherThanZero) {
    ZapiszSkrypt(FFolder.Plik("7zz"), "exit 2");
    ZapiszBajty(FFolder.Plik("a.xml"), "a");
    AnsiString archiwum, blad;
    EXPECT_FALSE(SpakujPlik7z(FFolder.Sciezka(), FFolder.Plik("a.xml"), archiwum, KLV_ARCH_ZIP, blad));
    EXPECT_EQ(blad, Ansi("Wystąpił błąd podczas pakowania pliku"));
    ZapiszBajty(FImport + "/x.zip", "PK");
    EXPECT_FALSE(RozpakujPlik7z(FFolder.Sciezka(), FImport + "/x.zip", blad));
    EXPECT_EQ(blad, Ansi("Wystąpił błąd podczas rozpakowywania pliku"));
    // The real program on a file that is no archive.
    blad.clear();
    EXPECT_FALSE(RozpakujPlik7z("", FImport + "/x.zip", blad));
    EXPECT_EQ(blad, Ansi("Wystąpił błąd podczas rozpakowywania pliku"));
}

// A packer that never ends is ended after the wait (shortened here from
// 1500 checks to 5) and the call fails with the time-out text.
TEST_F(Pakowanie7z, TimeOutEndsThePacker) {
    const std::string pid = FFolder.Plik("pid");
    constexpr int SekundySnu = 60;
    ZapiszSkrypt(FFolder.Plik("7zz"), "echo $$ > '" + pid + "'; exec sleep " + std::to_string(SekundySnu));
    Oczekiwanie7z().LiczbaSprawdzen = 5;
    ZapiszBajty(FFolder.Plik("a.xml"), "a");
    AnsiString archiwum, blad;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SpakujPlik7z(FFolder.Sciezka(), FFolder.Plik("a.xml"), archiwum, KLV_ARCH_ZIP, blad));
    // The contrast: the packer's own sleep, which a call that waited for it
    // would have lasted; it was ended, not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(SekundySnu));
    EXPECT_EQ(blad, Ansi("Nie udało się spakować pliku eksportu!"));
    const int numer = std::stoi(CzytajBajty(pid));
    EXPECT_EQ(kill(numer, 0), -1);  // ended and reaped

    ZapiszBajty(FImport + "/x.zip", "PK");
    EXPECT_FALSE(RozpakujPlik7z(FFolder.Sciezka(), FImport + "/x.zip", blad));
    EXPECT_EQ(blad, Ansi("Nie udało się rozpakować pliku importu!"));
}

// A packer that ends is seen to end at once, not at the next of the steps
// the wait is made of: with a step of two minutes, every case here ends
// long before one step would. The result is the packer's own in each case,
// whatever it left running behind it.
TEST_F(Pakowanie7z, APackerThatEndsIsSeenAtOnce) {
    struct Przypadek {
        const char* opis;
        const char* skrypt;
        int kod;
    };
    const Przypadek przypadki[] = {
        {"ends well", "exit 0", 0},
        {"ends with a code", "exit 3", 3},
        {"ends on a signal", "kill -TERM $$", 128 + SIGTERM},
        {"ends while its own child runs on", "sleep 600 & exit 4", 4},
        {"ends after a while", "sleep 0.2; exit 5", 5},
    };
    TOczekiwanie7z& czas = Oczekiwanie7z();
    czas.PierwszaPrzerwaMs = 0;
    czas.OdstepMs = 120000;
    czas.LiczbaSprawdzen = 1;
    const std::string program = FFolder.Plik("7zz"), pid = FFolder.Plik("pid");
    const auto start = std::chrono::steady_clock::now();
    for (const Przypadek& p : przypadki) {
        ZapiszSkrypt(program, "echo $$ > '" + pid + "'; " + p.skrypt);
        const TWynik7z wynik = Uruchom7z(program, {});
        EXPECT_EQ(wynik.Stan, TStan7z::Zakonczony) << p.opis;
        EXPECT_EQ(wynik.KodWyjscia, p.kod) << p.opis;
        // What it left behind shares its process group.
        kill(-std::stoi(CzytajBajty(pid)), SIGKILL);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(czas.OdstepMs));
}

// Entries the import folder must never receive; each fails the whole
// unpacking, and nothing of the archive arrives.
TEST_F(Pakowanie7z, UnsafeArchivesAreRefusedWhole) {
    struct Przypadek {
        const char* opis;
        std::vector<TWpisZip> wpisy;
        const char* blad;
    };
    const Przypadek przypadki[] = {
        {"climbs out", {{"ok.xml", "ok"}, {"../x.xml", "zly"}}, "Archiwum zawiera plik o niedozwolonej nazwie: "},
        {"climbs out, Windows way",
         {{"ok.xml", "ok"}, {"a\\..\\..\\x.xml", "zly"}},
         "Archiwum zawiera plik o niedozwolonej nazwie: "},
        {"absolute", {{"ok.xml", "ok"}, {"/tmp/x.xml", "zly"}}, "Archiwum zawiera plik o niedozwolonej nazwie: "},
        {"drive", {{"C:x.xml", "zly"}}, "Archiwum zawiera plik o niedozwolonej nazwie: "},
        {"two of one name", {{"a/x.xml", "1"}, {"b/x.xml", "2"}}, "Archiwum zawiera kilka plików o nazwie: x.xml"},
        {"a link",
         {{"ok.xml", "ok"}, {"x.xml", "/etc/passwd", 0120777}},
         "Archiwum zawiera element, który nie jest zwykłym plikiem: x.xml"},
        // The message goes to the log: the entry's name is the shop's text.
        {"two of one name with a CR and an escape",
         {{"a/x\r2026-12-24 23:00:00|SEVERE |\x1b[2J.xml", "1"}, {"b/x\r2026-12-24 23:00:00|SEVERE |\x1b[2J.xml", "2"}},
         "Archiwum zawiera kilka plików o nazwie: x\\x0D2026-12-24 23:00:00|SEVERE |\\x1B[2J.xml"},
    };
    for (const Przypadek& p : przypadki) {
        const std::string archiwum = ArchiwumZ(p.wpisy);
        AnsiString blad;
        EXPECT_FALSE(RozpakujPlik7z("", archiwum, blad)) << p.opis;
        EXPECT_EQ(blad.rfind(Ansi(p.blad), 0), 0u) << p.opis << ": " << blad;
        EXPECT_EQ(Zawartosc(FImport), std::vector<std::string>{"zamowienia.zip"}) << p.opis;
        EXPECT_EQ(Zawartosc(FFolder.Sciezka()), (std::vector<std::string>{"import"})) << p.opis;
    }
}

TEST_F(Pakowanie7z, AFileAlreadyThereIsNeverReplaced) {
    ZapiszBajty(FImport + "/imp_dok_0001.xml", "czeka na import");
    const std::string archiwum = ArchiwumZ({{"nowy.xml", "nowy"}, {"imp_dok_0001.xml", "podmiana"}});
    AnsiString blad;
    EXPECT_FALSE(RozpakujPlik7z("", archiwum, blad));
    EXPECT_EQ(blad, Ansi("Rozpakowany plik zastąpiłby istniejący plik: imp_dok_0001.xml"));
    EXPECT_EQ(CzytajBajty(FImport + "/imp_dok_0001.xml"), "czeka na import");
    EXPECT_EQ(Zawartosc(FImport), (std::vector<std::string>{"imp_dok_0001.xml", "zamowienia.zip"}));
}

// The listing of many entries, far more than a pipe holds, is read whole:
// every entry arrives, and none is taken for another.
TEST_F(Pakowanie7z, AListingOfManyEntriesIsReadWhole) {
    constexpr int Liczba = 1500;
    std::vector<TWpisZip> wpisy;
    std::vector<std::string> oczekiwane{"zamowienia.zip"};
    for (int i = 0; i < Liczba; ++i) {
        wpisy.push_back({"imp_dok_" + std::to_string(10000 + i) + ".xml", std::to_string(i)});
        oczekiwane.push_back(wpisy.back().Nazwa);
    }
    std::sort(oczekiwane.begin(), oczekiwane.end());
    AnsiString blad;
    ASSERT_TRUE(RozpakujPlik7z("", ArchiwumZ(wpisy), blad)) << blad;
    EXPECT_EQ(Zawartosc(FImport), oczekiwane);
    EXPECT_EQ(CzytajBajty(FImport + "/imp_dok_11499.xml"), "1499");
}

TEST_F(Pakowanie7z, FoldersInsideTheArchiveAreDropped) {
    const std::string archiwum =
        ArchiwumZ({{"zamowienia/", "", 040755}, {"zamowienia/imp_dok_0007_1.xml", "1"}, {"imp_dok_0007_2.xml", "2"}});
    AnsiString blad;
    ASSERT_TRUE(RozpakujPlik7z("", archiwum, blad)) << blad;
    EXPECT_EQ(Zawartosc(FImport),
              (std::vector<std::string>{"imp_dok_0007_1.xml", "imp_dok_0007_2.xml", "zamowienia.zip"}));
    EXPECT_EQ(CzytajBajty(FImport + "/imp_dok_0007_1.xml"), "1");
}

}  // namespace
