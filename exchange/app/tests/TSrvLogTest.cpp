/*
 * Runs the service log against a test folder and compares the files it leaves, byte for byte. The
 * fixture replaces the log's clock with a field, so a test moves time by assigning FTeraz and can
 * predict each date, file name and roll-over stamp. Ustaw only hands over the settings; the files
 * are opened by the first line that passes the level, while Otworz opens them at once. The tests
 * go from the form of a line through naming and roll-over to failures, sharing with other writers,
 * and threads.
 */
#include "exchange/app/TSrvLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "exchange/app/tests/AppTestSupport.h"

namespace {

// A TDateTime counts days, with the time of day as the fraction, so the two parts simply add up.
TDateTime Chwila(int rok, int miesiac, int dzien, int godzina = 0, int minuta = 0, int sekunda = 0, int ms = 0) {
    return EncodeDate(rok, miesiac, dzien) + EncodeTime(godzina, minuta, sekunda, ms);
}

std::vector<std::string> Pliki(const std::string& folder) {
    std::vector<std::string> nazwy;
    for (const auto& p : std::filesystem::directory_iterator(folder)) nazwy.push_back(p.path().filename());
    // The directory iterator gives no fixed order, so the names are sorted before they are
    // compared with a list.
    std::sort(nazwy.begin(), nazwy.end());
    return nazwy;
}

class TSrvLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads FTeraz at each call, so a later assignment reaches the log without
        // setting the clock again.
        FLog.Zegar = [this] { return FTeraz; };
    }

    // Settings as the service gives them; one file of 100 bytes at most.
    void Ustaw(int tryb, bool bledy = false, int maks = 100, int liczba = 1, int poziom = 4,
               const AnsiString& przyrostek = "") {
        // The last argument, false, keeps the files open between lines;
        // ClosedBetweenLinesWhenAsked passes true instead.
        FLog.Ustaw(FFolder.Sciezka(), tryb, przyrostek, bledy, maks, liczba, poziom, false);
    }
    // Read while the log may still hold the file open, so a line must have reached the file by the
    // time Zapisz returns.
    std::string Tresc(const std::string& nazwa) const { return CzytajBajty(FFolder.Plik(nazwa)); }

    // Declared before FLog, so the log is destroyed first and the folder object outlives it.
    TFolderTestu FFolder;
    TSrvLog FLog;
    TDateTime FTeraz = Chwila(2026, 12, 14, 23, 5, 9);
};

TEST(NazwaPoziomuLogu, NamesAndPaddedForms) {
    const struct {
        int poziom;
        const char* nazwa;
        const char* wyrownana;
    } przypadki[] = {
        {0, "SEVERE", "SEVERE "}, {1, "WARNING", "WARNING"}, {2, "INFO", "INFO   "}, {3, "FINE", "FINE   "},
        {4, "FINEST", "FINEST "}, {5, "", "       "},        {7, "", "       "},     {-1, "", "       "},
    };
    for (const auto& p : przypadki) {
        EXPECT_EQ(NazwaPoziomuLogu(p.poziom, false), p.nazwa) << p.poziom;
        EXPECT_EQ(NazwaPoziomuLogu(p.poziom, true), p.wyrownana) << p.poziom;
    }
}

TEST_F(TSrvLogTest, LineFormInUtf8) {
    // Level 9 lets the nameless level 7 through, to show its blank column.
    Ustaw(0, false, 0, 1, 9);
    FLog.Zapisz(2, "abc");
    FLog.Zapisz(7, Ansi("zażółć"));
    EXPECT_EQ(Tresc("Service.log"),
              "14-12-26|23:05:09|INFO   |abc\n"
              "14-12-26|23:05:09|       |zażółć\n");
}

TEST_F(TSrvLogTest, LevelsAndTheErrorFile) {
    // With the limit at 2, levels 3 and 4 are dropped. SEVERE goes to both files, so the error
    // file repeats a line of the log and does not take it away.
    Ustaw(0, true, 0, 1, 2);
    for (int poziom = 0; poziom <= 4; ++poziom) FLog.Zapisz(poziom, "p" + IntToStr(poziom));
    EXPECT_EQ(Tresc("Service.log"),
              "14-12-26|23:05:09|SEVERE |p0\n"
              "14-12-26|23:05:09|WARNING|p1\n"
              "14-12-26|23:05:09|INFO   |p2\n");
    EXPECT_EQ(Tresc("Service.err"), "14-12-26|23:05:09|SEVERE |p0\n");
}

TEST_F(TSrvLogTest, LineEndsInsideTheText) {
    Ustaw(0, false, 0);
    // A CR LF pair inside the text is removed, while a lone LF or CR stays.
    FLog.Zapisz(2, "a\r\nb");
    FLog.Zapisz(2, "c\nd\re");
    // Taking the inner pair out of CR CR LF LF leaves CR LF, which must go as well; a single pass
    // would leave a line break in the entry.
    FLog.Zapisz(2, "f\r\r\n\ng");  // the removal makes a second pair
    EXPECT_EQ(Tresc("Service.log"),
              "14-12-26|23:05:09|INFO   |ab\n"
              "14-12-26|23:05:09|INFO   |c\nd\re\n"
              "14-12-26|23:05:09|INFO   |fg\n");
}

TEST_F(TSrvLogTest, NamesByMode) {
    struct Przypadek {
        int tryb;
        TDateTime kiedy;
        const char* nazwa;
        const char* zeZnacznikiem;
    };
    // Modes 0 to 3 give one file, a daily, a weekly and a monthly one; 9 acts as 0. The full stamp
    // takes the place of the day in mode 1 but is added after the week or month. The week numbers
    // 50 and 52 are one below the ISO weeks of these dates, 51 and 53, and the year beside them is
    // the calendar year.
    const Przypadek przypadki[] = {
        {0, Chwila(2026, 12, 14, 10, 20, 30, 456), "Service.log", "Service_2026-12-14_10-20-30-456.log"},
        {1, Chwila(2026, 12, 14, 10, 20, 30, 456), "Service_2026-12-14.log", "Service_2026-12-14_10-20-30-456.log"},
        {2, Chwila(2026, 12, 14, 10, 20, 30, 456), "Service_2026_50.log",
         "Service_2026_50_2026-12-14_10-20-30-456.log"},
        {2, Chwila(2027, 1, 1, 8), "Service_2027_52.log", "Service_2027_52_2027-01-01_08-00-00-000.log"},
        {3, Chwila(2026, 12, 14, 10, 20, 30, 456), "Service_2026-12.log",
         "Service_2026-12_2026-12-14_10-20-30-456.log"},
        {9, Chwila(2026, 12, 14), "Service.log", "Service_2026-12-14_00-00-00-000.log"},
    };
    for (const Przypadek& p : przypadki) {
        FTeraz = p.kiedy;
        // The folder comes with a trailing slash here and without one elsewhere; the names must
        // come out the same.
        ASSERT_TRUE(FLog.Otworz(FFolder.Sciezka() + "/", p.tryb, "", false, 0, 1));
        EXPECT_EQ(FLog.NazwaPliku(false, false), FFolder.Plik(p.nazwa)) << p.tryb;
        EXPECT_EQ(FLog.NazwaPliku(true, false), FFolder.Plik(p.zeZnacznikiem)) << p.tryb;
        // The error file differs from the log in its last four characters only.
        const std::string bledy = std::string(p.nazwa).replace(std::string(p.nazwa).size() - 4, 4, ".err");
        EXPECT_EQ(FLog.NazwaPliku(false, true), FFolder.Plik(bledy)) << p.tryb;
        // Lets go of this mode's file before the next round opens another.
        FLog.Plik.reset();
    }
}

// Daily files: rolled over by size with the time of day, and a new file at
// the first line after midnight.
TEST_F(TSrvLogTest, DailyRollOverAndDayChange) {
    FTeraz = Chwila(2026, 12, 14, 10, 20, 30, 456);
    Ustaw(1);
    const std::string linia(60, 'x');
    FLog.Zapisz(2, linia);
    FLog.Zapisz(2, linia);  // still within 100 bytes before it was written
    FLog.Zapisz(2, "trzecia");
    EXPECT_EQ(Pliki(FFolder.Sciezka()),
              (std::vector<std::string>{"Service_2026-12-14.log", "Service_2026-12-14_10-20-30-456.log"}));
    EXPECT_EQ(Tresc("Service_2026-12-14.log"), "14-12-26|10:20:30|INFO   |trzecia\n");
    // The prefix takes 26 bytes, so each line is 26 + 60 + 1 = 87. The size is tested before
    // writing: 87 is within 100, so the second line still goes in and makes 174, and the third
    // line finds the file too big.
    EXPECT_EQ(Tresc("Service_2026-12-14_10-20-30-456.log").size(), 2 * (26 + 60 + 1u));

    // A new day changes the daily name itself, so yesterday's file keeps its plain name and gets
    // no stamp.
    FTeraz = Chwila(2026, 12, 15, 0, 0, 1);
    FLog.Zapisz(2, Ansi("nowy dzień"));
    EXPECT_EQ(Tresc("Service_2026-12-15.log"), "15-12-26|00:00:01|INFO   |nowy dzień\n");
    EXPECT_EQ(Tresc("Service_2026-12-14.log"), "14-12-26|10:20:30|INFO   |trzecia\n");
}

TEST_F(TSrvLogTest, OneFileRolledOverWithTheFullStamp) {
    FTeraz = Chwila(2026, 12, 14, 10, 20, 30, 456);
    Ustaw(0);
    // This line takes 26 + 90 + 1 = 117 bytes, so one line is enough to make the next one roll the
    // file over.
    FLog.Zapisz(2, std::string(90, 'x'));
    FLog.Zapisz(2, "b");
    EXPECT_EQ(Pliki(FFolder.Sciezka()),
              (std::vector<std::string>{"Service.log", "Service_2026-12-14_10-20-30-456.log"}));
    // The next day keeps the one file.
    FTeraz = Chwila(2026, 12, 15, 9);
    FLog.Zapisz(2, "c");
    EXPECT_EQ(Tresc("Service.log"), "14-12-26|10:20:30|INFO   |b\n15-12-26|09:00:00|INFO   |c\n");
}

TEST_F(TSrvLogTest, NumberedFilesShiftUp) {
    ZapiszBajty(FFolder.Plik("Service_1.log"), "jeden");
    ZapiszBajty(FFolder.Plik("Service_2.log"), "dwa");
    // A count above 1 switches to numbered files and overrides the daily mode 1. Three files means
    // Service.log, _1 and _2.
    Ustaw(1, false, 100, 3);
    FLog.Zapisz(2, std::string(90, 'x'));
    FLog.Zapisz(2, "po przesunieciu");
    EXPECT_EQ(Pliki(FFolder.Sciezka()), (std::vector<std::string>{"Service.log", "Service_1.log", "Service_2.log"}));
    // The oldest content, "dwa", is dropped; "jeden" moves from 1 to 2 and the full log becomes 1.
    EXPECT_EQ(Tresc("Service_2.log"), "jeden");
    EXPECT_EQ(Tresc("Service_1.log").size(), 26 + 90 + 1u);
    EXPECT_EQ(Tresc("Service.log"), "14-12-26|23:05:09|INFO   |po przesunieciu\n");
    // The day never changes the name under numbered files.
    FTeraz = Chwila(2026, 12, 15, 1);
    FLog.Zapisz(2, "jutro");
    EXPECT_EQ(Pliki(FFolder.Sciezka()).size(), 3u);
}

TEST_F(TSrvLogTest, AFullFileFoundAtOpeningIsShiftedFirst) {
    // The 150 bytes left by an earlier run exceed the limit of 100, so the size found at opening
    // counts, not just what this log wrote.
    ZapiszBajty(FFolder.Plik("Service.log"), std::string(150, 'o'));
    Ustaw(0, false, 100, 2);
    FLog.Zapisz(2, "nowy");
    EXPECT_EQ(Tresc("Service_1.log"), std::string(150, 'o'));
    EXPECT_EQ(Tresc("Service.log"), "14-12-26|23:05:09|INFO   |nowy\n");
}

TEST_F(TSrvLogTest, MaximumSizeOutsideItsRangeActsAsTheLimit) {
    // Zero, a negative number and one above the limit all end as the limit, so zero does not mean
    // an empty file.
    for (int maks : {0, -5, TSrvLog::MaksymalnyRozmiar + 1}) {
        TSrvLog log;
        ASSERT_TRUE(log.Otworz(FFolder.Sciezka(), 0, "", false, maks, 1));
        EXPECT_EQ(log.MaksRozmiar, TSrvLog::MaksymalnyRozmiar) << maks;
    }
}

TEST_F(TSrvLogTest, ConfigurationToolFlavour) {
    // Set before Ustaw, which then forces one undated file and no separate error file, whatever
    // mode and error flag are passed.
    FLog.Konfigurator = true;
    Ustaw(1, true, 0, 1, 4, "_Baza");
    FLog.Zapisz(0, "blad");
    EXPECT_EQ(Pliki(FFolder.Sciezka()), std::vector<std::string>{"SrvKonf_Baza.log"});
    EXPECT_EQ(FLog.Tryb, 0);
    EXPECT_FALSE(FLog.OsobnyPlikBledow);
}

// An error file above the fixed limit is rolled over at opening; one below
// it but above the log's own limit waits for the next SEVERE line.
TEST_F(TSrvLogTest, ErrorFileLimits) {
    {
        const std::string duzy = FFolder.Plik("Service.err");
        ZapiszBajty(duzy, "");
        // Stretching the empty file gives it the size without writing the data; truncate needs the
        // file to exist already.
        ASSERT_EQ(truncate(duzy.c_str(), TSrvLog::MaksymalnyRozmiar + 1), 0);
        FTeraz = Chwila(2026, 12, 14, 10, 20, 30, 456);
        ASSERT_TRUE(FLog.Otworz(FFolder.Sciezka(), 0, "", true, 1000, 1));
        EXPECT_EQ(std::filesystem::file_size(FFolder.Plik("Service_2026-12-14_10-20-30-456.err")),
                  TSrvLog::MaksymalnyRozmiar + 1u);
        EXPECT_EQ(std::filesystem::file_size(duzy), 0u);
        std::filesystem::remove(FFolder.Plik("Service_2026-12-14_10-20-30-456.err"));
    }
    TSrvLog log;
    log.Zegar = [this] { return FTeraz; };
    // The first log releases its files before the second one works on the same names.
    FLog.PlikBledow.reset();
    FLog.Plik.reset();
    ZapiszBajty(FFolder.Plik("Service.err"), std::string(150, 'e'));
    log.Ustaw(FFolder.Sciezka(), 0, "", true, 100, 1, 4, false);
    // A WARNING opens the files but does not belong in the error file, so its 150 bytes stay
    // although the limit is 100.
    log.Zapisz(1, "ostrzezenie");
    EXPECT_EQ(Tresc("Service.err"), std::string(150, 'e'));
    // The stamp of the rolled file comes from the moment of the SEVERE line, not from the opening.
    FTeraz = Chwila(2026, 12, 14, 11);
    log.Zapisz(0, "blad");
    EXPECT_EQ(Tresc("Service_2026-12-14_11-00-00-000.err"), std::string(150, 'e'));
    EXPECT_EQ(Tresc("Service.err"), "14-12-26|11:00:00|SEVERE |blad\n");
}

TEST_F(TSrvLogTest, AFolderThatCannotBeOpenedDropsTheLines) {
    // The parent folder does not exist, so neither file can be created. Zapisz must return
    // quietly, and the request to open is cleared although it failed.
    FLog.Ustaw(FFolder.Plik("brak/folderu"), 0, "", true, 0, 1, 4, false);
    FLog.Zapisz(0, "zgubiona");
    EXPECT_EQ(FLog.Plik, nullptr);
    EXPECT_EQ(FLog.PlikBledow, nullptr);
    EXPECT_FALSE(FLog.DoOtwarcia);
}

TEST_F(TSrvLogTest, ClosedBetweenLinesWhenAsked) {
    FLog.Ustaw(FFolder.Sciezka(), 0, "", true, 0, 1, 4, true);
    FLog.Zapisz(0, "a");
    ASSERT_NE(FLog.Plik, nullptr);
    // The file object stays and only its handle is closed, ready to be opened again for the next
    // line.
    EXPECT_FALSE(FLog.Plik->GetActive());
    EXPECT_FALSE(FLog.PlikBledow->GetActive());
    // Closed, so another writer may append in between.
    TMFile obcy(nullptr);
    obcy.SetPath(FFolder.Plik("Service.log"));
    obcy.Open();
    // Writing starts at the file pointer, so it is moved to the end first. The log must likewise
    // find the new end when it reopens, or "b" would overwrite the foreign line.
    obcy.SetPointer(obcy.GetSize());
    obcy.WriteLine("obcy", "\n");
    obcy.Close();
    FLog.Zapisz(0, "b");
    EXPECT_EQ(Tresc("Service.log"), "14-12-26|23:05:09|SEVERE |a\nobcy\n14-12-26|23:05:09|SEVERE |b\n");
    EXPECT_EQ(Tresc("Service.err"), "14-12-26|23:05:09|SEVERE |a\n14-12-26|23:05:09|SEVERE |b\n");
}

// Writers on several threads never mix their lines.
TEST_F(TSrvLogTest, LinesOfManyThreadsStayWhole) {
    Ustaw(0, false, 0);       // the first lines of the threads open the log
    FLog.Zapisz(5, "start");  // above the level: opens nothing
    std::vector<std::thread> watki;
    for (int w = 0; w < 4; ++w)
        watki.emplace_back([this, w] {
            // Each thread fills its lines with 50 copies of its own letter, so a mixture of two
            // threads shows in the tail.
            for (int i = 0; i < 200; ++i) FLog.Zapisz(2, "watek" + IntToStr(w) + "-" + std::string(50, 'a' + w));
        });
    for (auto& w : watki) w.join();
    const std::string tresc = Tresc("Service.log");
    size_t linie = 0;
    for (size_t poczatek = 0; poczatek < tresc.size(); ++linie) {
        const size_t koniec = tresc.find("\n", poczatek);
        ASSERT_NE(koniec, std::string::npos);
        const std::string linia = tresc.substr(poczatek, koniec - poczatek);
        // The last character tells which thread wrote the line; the 50 characters at its end must
        // all match it.
        const char znak = linia[linia.size() - 1];
        EXPECT_EQ(linia.substr(linia.size() - 50), std::string(50, znak));
        poczatek = koniec + 2;
    }
    // Four threads with 200 lines each; a smaller count means lines were lost, for example while
    // the threads raced to open the file.
    EXPECT_EQ(linie, 800u);
}

}  // namespace
