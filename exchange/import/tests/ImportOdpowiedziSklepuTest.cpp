// Every order file gets an answer the shop can read, whatever stands in the
// import folder: a reject file takes the next free name when its own is a
// link, a folder or too long for the file system; an order file that is a
// link is never read, archived or deleted; bytes that are not UTF-8 in a
// file declared UTF-8 refuse their order with the first bad byte's position
// in the file, and the other orders of the file are imported.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "exchange/import/tests/ImportTestSupport.h"

using namespace import_test;

namespace {

// An order refused for a reason of its own: removal of an order never
// imported.
std::string Odrzucane(int DokId) { return Zamowienie(DokId, {{"do_usuniecia", "Y"}}); }

class OdpowiedziSklepu : public TImportTestu {
protected:
    int IleLinii(const std::string& Fragment, int Poziom) const {
        return static_cast<int>(std::count_if(Log.begin(), Log.end(), [&](const auto& l) {
            return l.Poziom == Poziom && l.Tekst.find(Fragment) != std::string::npos;
        }));
    }
    std::vector<std::string> ZPrefiksem(const std::string& Prefiks) const {
        std::vector<std::string> p;
        for (const std::string& n : Pliki())
            if (n.rfind(Prefiks, 0) == 0) p.push_back(n);
        return p;
    }
};

}  // namespace

TEST_P(OdpowiedziSklepu, ARejectFileWhoseNameCannotBeUsedTakesTheNextFreeName) {
    const std::string dlugi = std::string(230, 'd');
    const struct {
        const char* Przypadek;
        std::string Nazwa;                               // of the order file, after "imp_dok_0001_"
        std::function<void(const std::string&)> Zajmij;  // what stands under the reject name
        std::string Odrzuty;                             // the reject file's name; empty: shortened
    } przypadki[] = {
        {"a link", "l",
         [&](const std::string& Sciezka) {
             ZapiszBajty(FFolder.Plik("ofiara"), "nietknięta");
             ASSERT_EQ(symlink(FFolder.Plik("ofiara").c_str(), Sciezka.c_str()), 0);
         },
         "err_imp_dok_0001_l_1.xml"},
        {"a folder", "f", [](const std::string& Sciezka) { ASSERT_EQ(mkdir(Sciezka.c_str(), 0755), 0); },
         "err_imp_dok_0001_f_1.xml"},
        {"too long for the file system", dlugi, [](const std::string&) {}, ""},
    };
    int id = 4000;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Przypadek);
        const std::string plik = "imp_dok_0001_" + p.Nazwa + ".xml";
        p.Zajmij(FFolder.Plik("err_" + plik));
        ZapiszBajty(FFolder.Plik(plik), Plik({Zamowienie(++id), Odrzucane(id + 500)}));
        Uruchom();
        EXPECT_FALSE(Jest(plik)) << CalyLog();
        EXPECT_GT(DokId(id), 0);
        std::string odrzuty = p.Odrzuty;
        if (odrzuty.empty()) {
            const std::vector<std::string> znalezione = ZPrefiksem("err_imp_dok_0001_ddd");
            ASSERT_EQ(znalezione.size(), 1u) << CalyLog();
            odrzuty = znalezione[0];
            EXPECT_LE(odrzuty.size(), 200u);
            EXPECT_EQ(odrzuty.substr(odrzuty.size() - 4), ".xml");
        }
        EXPECT_NE(Czytaj(odrzuty).find("exDokId: " + std::to_string(id + 500)), std::string::npos) << CalyLog();
        EXPECT_TRUE(XmllintPrzyjmuje(odrzuty));
    }
    EXPECT_EQ(Czytaj("ofiara"), "nietknięta");
    EXPECT_TRUE(std::filesystem::is_symlink(FFolder.Plik("err_imp_dok_0001_l.xml")));
    // A file no reader can parse, under a name too long to take "err_" whole.
    const std::string plik = "imp_dok_0001_" + std::string(236, 'n') + ".xml";
    ZapiszBajty(FFolder.Plik(plik), "to nie jest zamówienie");
    Uruchom();
    EXPECT_FALSE(Jest(plik)) << CalyLog();
    const std::vector<std::string> odlozone = ZPrefiksem("err_imp_dok_0001_nnn");
    ASSERT_EQ(odlozone.size(), 1u);
    EXPECT_EQ(Czytaj(odlozone[0]), "to nie jest zamówienie");
}

TEST_P(OdpowiedziSklepu, AnOrderFileThatIsALinkIsNeverReadAndReportedOnce) {
    TFolderTestu obcy;
    const std::string cel = obcy.Plik("cudzy.xml");
    const std::string tresc = Plik({Zamowienie(4101)});
    ZapiszBajty(cel, tresc);
    const std::string link = FFolder.Plik("imp_dok_0001_link.xml");
    ASSERT_EQ(symlink(cel.c_str(), link.c_str()), 0);
    int zgloszenia = 0;
    for (int run = 0; run < 3; ++run) {
        Uruchom();
        zgloszenia += IleLinii("jest dowiązaniem symbolicznym", 0);
    }
    EXPECT_EQ(zgloszenia, 1);
    EXPECT_EQ(IleZamowien(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(CzytajBajty(cel), tresc);
    EXPECT_TRUE(std::filesystem::is_empty(FFolder.Plik("arch")));
    EXPECT_TRUE(ZPrefiksem("err_").empty());
}

TEST_P(OdpowiedziSklepu, BytesThatAreNotUtf8RefuseTheirOrderWithThePositionOfTheFirst) {
    const struct {
        const char* Przypadek;
        std::string Zly;  // put into the first order's comment
    } przypadki[] = {
        {"a stray continuation byte", "\x80"},
        {"Windows-1250 \xC4\x99", "\xEA"},
        {"an overlong slash", "\xC0\xAF"},
        {"a surrogate", "\xED\xA0\x80"},
        {"a sequence cut by the tag", "\xE2\x82"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"the control character SUB",
         "\x1A"
         "12"
         "\x1A"},
    };
    int id = 4200;
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Przypadek);
        const int zly = ++id;
        const int dobry = ++id;
        const std::string tresc = Plik({Zamowienie(zly, {{"opis_zamowienia",
                                                          "<komentarz>Pro\xC5\x9B"
                                                          "ba " +
                                                              p.Zly + " x</komentarz>"}}),
                                        Zamowienie(dobry, {{"opis_zamowienia", "<komentarz>zażółć</komentarz>"}})});
        const size_t pozycja = tresc.find(p.Zly);
        Polozt("u", tresc);
        Uruchom();
        EXPECT_EQ(DokId(zly), -1);
        EXPECT_GT(DokId(dobry), 0) << CalyLog();
        EXPECT_EQ(TekstDok(DokId(dobry), 17), "zażółć");
        const std::string bledy = Czytaj("err_imp_dok_0001_u.xml");
        EXPECT_NE(bledy.find("Wartość elementu komentarz nie jest poprawnym tekstem UTF-8: bajt na pozycji " +
                             std::to_string(pozycja) + " pliku"),
                  std::string::npos)
            << bledy;
        // The refused order goes back as the conversion reads it.
        EXPECT_NE(bledy.find("<komentarz>Prośba ?"), std::string::npos) << bledy;
        EXPECT_TRUE(XmllintPrzyjmuje("err_imp_dok_0001_u.xml")) << bledy;
        std::remove(FFolder.Plik("err_imp_dok_0001_u.xml").c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Silniki, OdpowiedziSklepu, ::testing::Values("sqlite", "postgresql"));
