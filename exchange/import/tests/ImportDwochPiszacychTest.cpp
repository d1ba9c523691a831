// Two processes import the same order files into one database at the same
// time, each from a folder of its own and under a connection name of its
// own, as two services would. Each order is stored once, under an id no other row has; the
// process that comes second refuses it as present, whether the earlier-order
// lookup or the unique key of the shop's order id tells it; a process that
// meets the other's lock leaves its file for its next run.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>

#include "exchange/import/tests/ImportTestSupport.h"

using namespace import_test;

namespace {

constexpr int PlikiZamowien = 3;
constexpr int ZamowieniaWPliku = 8;
constexpr int NajwiecejPrzebiegow = 40;

int ExDokId(int Plik, int Nr) { return 100 * (Plik + 1) + Nr + 1; }

int IlePlikowZamowien(const std::string& Folder) {
    int ile = 0;
    for (const auto& wpis : std::filesystem::directory_iterator(Folder))
        if (wpis.path().filename().string().rfind("imp_dok_", 0) == 0) ++ile;
    return ile;
}

class DwaImporty : public TImportTestu {
protected:
    void PolozWFolderze(const std::string& Folder) {
        std::filesystem::create_directories(Folder + "/arch");
        for (int p = 0; p < PlikiZamowien; ++p) {
            std::vector<std::string> zamowienia;
            for (int n = 0; n < ZamowieniaWPliku; ++n) zamowienia.push_back(Zamowienie(ExDokId(p, n)));
            ZapiszBajty(Folder + "/imp_dok_0001_" + std::to_string(p + 1) + ".xml", Plik(zamowienia));
        }
    }

    // A writer in a child with a connection of its own: it waits for the
    // start signal, then runs the import until its folder holds no order
    // file. Exit 0 when it did.
    pid_t Piszacy(const std::string& Folder, const char* Polaczenie, int Start) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        Konfig.KatImportu = Folder;
        Konfig.KatArchiwum = Folder + "/arch";
        TPolaczenieTestu polaczenie(Polaczenie);
        SklIntImporter importer(polaczenie.Wykazy.get(), &Konfig, [](const AnsiString&, int, bool) {});
        char znak = 0;
        if (read(Start, &znak, 1) != 1) _exit(2);
        for (int i = 0; i < NajwiecejPrzebiegow && IlePlikowZamowien(Folder) > 0; ++i) {
            try {
                importer.WykonajImport();
            } catch (...) {
                // A lock of the other writer stopped a file: the next run.
            }
        }
        _exit(IlePlikowZamowien(Folder) == 0 ? 0 : 3);
    }

    // The shop order ids of every refusal in a folder's reject files, with
    // the refusals that are not "already present".
    std::multiset<int> Odrzucone(const std::string& Folder, std::vector<std::string>& Inne) const {
        std::multiset<int> ids;
        const std::regex obecny("exDokId: ([0-9]+) istnieje już w bazie");
        const std::regex przyczyna("<przyczyna_bledu>([^<]*)</przyczyna_bledu>");
        for (const auto& wpis : std::filesystem::directory_iterator(Folder)) {
            if (wpis.path().filename().string().rfind("err_", 0) != 0) continue;
            const std::string tekst = CzytajBajty(wpis.path().string());
            for (auto it = std::sregex_iterator(tekst.begin(), tekst.end(), przyczyna); it != std::sregex_iterator();
                 ++it) {
                const std::string powod = (*it)[1];
                std::smatch m;
                if (std::regex_search(powod, m, obecny)) ids.insert(std::stoi(m[1]));
                else Inne.push_back(powod);
            }
        }
        return ids;
    }
};

}  // namespace

TEST_P(DwaImporty, EachOrderIsStoredOnceAndTheSecondWriterRefusesItAsPresent) {
    TFolderTestu drugi;
    const std::string folder1 = FFolder.Plik("pierwszy");
    const std::string folder2 = drugi.Sciezka() + "/drugi";
    PolozWFolderze(folder1);
    PolozWFolderze(folder2);
    DodajPolaczenie("Drugie");
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    const pid_t a = Piszacy(folder1, "Test", start[0]);
    const pid_t b = Piszacy(folder2, "Drugie", start[0]);
    ASSERT_EQ(write(start[1], "ab", 2), 2);
    close(start[1]);
    close(start[0]);
    int statusA = 0, statusB = 0;
    waitpid(a, &statusA, 0);
    waitpid(b, &statusB, 0);
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << statusA;
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << statusB;

    constexpr int wszystkie = PlikiZamowien * ZamowieniaWPliku;
    EXPECT_EQ(IleZamowien(), wszystkie);
    EXPECT_EQ(Liczba("select count(distinct DokId) from Dok"), Liczba("select count(*) from Dok"));
    EXPECT_EQ(Liczba("select count(*) from (select DokId, Kolejnosc from PozDok group by DokId, Kolejnosc "
                     "having count(*) > 1) p"),
              0);
    EXPECT_EQ(Liczba("select count(*) from PozDok"), 2 * wszystkie);
    std::vector<std::string> inne;
    std::multiset<int> odrzucone = Odrzucone(folder1, inne);
    const std::multiset<int> odrzucone2 = Odrzucone(folder2, inne);
    odrzucone.insert(odrzucone2.begin(), odrzucone2.end());
    EXPECT_TRUE(inne.empty()) << inne.front();
    for (int p = 0; p < PlikiZamowien; ++p)
        for (int n = 0; n < ZamowieniaWPliku; ++n) {
            const int id = ExDokId(p, n);
            EXPECT_EQ(Liczba("select count(*) from Dok where TypDok = 49 and Param1 = " + std::to_string(id)), 1) << id;
            EXPECT_EQ(odrzucone.count(id), 1u) << "refused as present by exactly one writer: " << id;
        }
}

INSTANTIATE_TEST_SUITE_P(Silniki, DwaImporty, ::testing::Values("sqlite", "postgresql"));
