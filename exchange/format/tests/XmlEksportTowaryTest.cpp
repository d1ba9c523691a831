// The customers' and goods' lists, written from a small retail database on
// each engine: byte for byte against the hand-checked files, the goods limit
// splitting the list, the pictures inside the list and as files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <regex>

#include "exchange/app/SkIntKLVKonfig.h"
#include "exchange/app/tests/AppTestSupport.h"
#include "exchange/format/DefinicjePol.h"
#include "exchange/format/XmlEksport.h"
#include "outside/business/TDmKLVListaKontrahentow.h"
#include "outside/business/TKLVTowZdjecia.h"
#include "platform/FileSystem.h"
#include "platform/TStrings.h"

namespace {

// Meant for raw comparison: the expected text keeps its \r\n line ends and its code page, which
// the regular expressions below also rely on.
std::string Golden(const char* Nazwa) { return CzytajBajty(std::string(TEST_SOURCE_DIR) + "/tests/golden/" + Nazwa); }

// Gives back the raw status of std::system with both output streams thrown away. Only 0 has a
// plain meaning, that the command ran and succeeded; other values are not bare exit codes. Callers
// quote the paths themselves.
int Uruchom(const std::string& Polecenie) { return std::system((Polecenie + " >/dev/null 2>&1").c_str()); }

// Without the tool the callers skip only the well-formedness check; the comparisons of content
// still run.
bool JestXmllint() { return access("/usr/bin/xmllint", X_OK) == 0; }

std::string Hex(const std::string& Bajty) {
    static const char* const Cyfry = "0123456789abcdef";
    std::string tekst;
    // The loop variable is unsigned so that bytes from 0x80 up shift to an index of 8 to 15; as a
    // signed char they could give a negative one. Byte 13 becomes "0d".
    for (unsigned char c : Bajty) {
        tekst += Cyfry[c >> 4];
        tekst += Cyfry[c & 15];
    }
    return tekst;
}

// Every test gets its own folder, database, configuration and writer. A test adjusts Konfig or the
// rows, fills the writer through DodajKontrahentow and DodajTowary, and only then calls Zapisz.
class ListyTowarowIKontrahentow : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Baza = std::make_unique<TBazaTestu>(GetParam());
        Baza->Wykonaj("insert into TowDostawca (TowId, Nr, KontrId) values (2, 0, 3), (2, 1, 4)");
        Baza->Wykonaj("update Towar set Aktywny = 0 where TowId = 2");
        Baza->Wykonaj("update Towar set TrwaPromocja = 1, MinCenaSpTILLRO = 0.123456, Skladowanie = 0 where TowId = 1");
        Baza->Wykonaj(
            "update Towar set NowoscOd = '2026-03-01 00:00:00', SledzeniePartii = 5, TypTowaru = 0 "
            "where TowId = 3");
        Baza->Wykonaj("update Kontrahent set Aktywny = 0, Staly = 2 where KontrId = 3");
        Baza->Wykonaj("update Kontrahent set Staly = 7 where KontrId = 4");
        Baza->Wykonaj("update Kontrahent set KrajId = 2 where KontrId = 2");
        // The shop's id (4) and its number (12) differ on purpose: DodajTowary gives a stock for
        // place 12, so a mix-up of the two would show.
        Baza->Wykonaj(
            Ansi("insert into Sklep (SklepId, NrSklepu, NrSeryjny, Zmiana) values (4, 12, 'SER-12', "
                 "'2026-01-01 00:00:00')"));
        Konfig.KatExportu = Folder.Sciezka();
        Konfig.KatStanow = Folder.Sciezka();
        Konfig.NrSklepu = 1;
        Konfig.PolskieZnaki = 7;
        Konfig.SeparatorD = ',';
        Konfig.EkspCenyNetto = false;
        Konfig.EkspCeny2Miejsca = false;
        Konfig.JakEkspZdjecTowarow = 0;
        Konfig.TekstTak = "Y";
        Konfig.TekstNie = "N";
        ZbudujDefinicjeWykazow(&Definicja, true);
        // The fixed clock makes the output repeatable: it gives the transmission id 20260203040506
        // and the same stamp in the file names.
        Pisarz.Zegar = [] { return EncodeDate(2026, 2, 3) + EncodeTime(4, 5, 6, 0); };
        // The writer gets pointers, not copies made here, and the tests change Konfig after this
        // call, counting on the writer to see the new values.
        Pisarz.Inicjuj(&Definicja, &Konfig, nullptr);
        // Comes after all the updates above, so whatever it loads already reflects them.
        Baza->Wykazy->WczytajKonfiguracje();
    }

    // Goods 1 to 3 with stocks in both warehouses (goods 1 in warehouse 1
    // only), in shop 1 and in shop 12, one price schedule of goods 1; goods
    // 3 to be removed.
    void DodajTowary(const std::vector<int>& Idsy, const std::vector<int>& Usuwane) {
        TBrlSetOfIntegers towary(100), doUsuniecia(100);
        for (int id : Idsy) towary.Add(id);
        for (int id : Usuwane) doUsuniecia.Add(id);
        StanyWMagazynie stany;
        // Only the quantity varies between the stocks; the other figures are the same for each, so
        // a wrong one points to the field and not to the goods.
        auto stan = [&](int TowId, int Miejsce, double Ilosc) {
            StanTowaru s;
            s.StanMag = Ilosc;
            s.BlokadaMag = 1;
            s.StanMin = 2;
            s.StanMax = 100.5;
            s.RezerwacjaMag = 0.125;
            stany.Dodaj(TowId, Miejsce, s);
        };
        // These stocks are passed whatever Idsy holds. A test that lists only goods 1 therefore
        // also hands over stocks of goods that are not on its list.
        stan(1, 1, 12.3456);
        stan(2, 1, 3);
        stan(2, 2, 4);
        stan(2, 12, 5);
        stan(3, 1, 9);
        PointerIndexIndex promocje;
        auto p = std::make_unique<DanePromocji>();
        p->IdHarmonogramu = 7;
        p->TypHarmonogramu = 1;
        // The angle brackets test the escaping: written raw, "<50%>" would make the list malformed
        // XML.
        p->NazwaHarmonogramu = "Zima <50%>";
        p->WaznyOd = EncodeDate(2026, 1, 10);
        p->WaznyDo = EncodeDate(2026, 1, 20) + EncodeTime(23, 59, 0, 0);
        p->CenaDetaliczna = 10;
        p->CenaHurtowa = 9;
        p->CenaNocna = 11;
        p->CenaDodatkowa = 10.5;
        p->NajnizszaCenaDetaliczna = 8.123;
        p->DataZmiany = EncodeDate(2026, 1, 5);
        auto harmonogramy = std::make_unique<TIndeksWlasny<DanePromocji>>();
        // The key repeats IdHarmonogramu. After the move p is null, so its fields must all be set
        // before this line.
        harmonogramy->Dodaj(7, std::move(p));
        promocje.Dodaj(1, std::move(harmonogramy));
        // Goods 3 has an entry with no schedules in it, while goods 2 has no entry at all: two
        // different ways of having no promotion.
        promocje.Dodaj(3, std::make_unique<TIndeksWlasny<DanePromocji>>());
        // The sets, stocks and schedules are locals and are gone when this method returns, so the
        // writer has to take what it needs from them during this call, well before Zapisz.
        Pisarz.DodajTowary(Baza->Wykazy.get(), towary, stany, promocje, doUsuniecia);
    }

    void DodajKontrahentow() {
        TDmKLVListaKontrahentow lista(nullptr, Baza->Wykazy.get(), false);
        lista.WczytajZBazy();
        Pisarz.DodajKontrahentow(&lista);
    }

    // Uses EXPECT because the ASSERT macros cannot stand in a function that returns a value;
    // callers check the number of files themselves. Some tests fill and save the same writer
    // repeatedly, which works only if a save leaves nothing of the earlier lists behind.
    std::vector<std::string> Zapisz() {
        EXPECT_TRUE(Pisarz.CzySaDane());
        TStringList nazwy;
        EXPECT_TRUE(Pisarz.ZapiszPliki(&nazwy));
        std::vector<std::string> pliki;
        for (int i = 0; i < nazwy.Count(); ++i) pliki.push_back(SystemPath(nazwy.Strings(i)));
        return pliki;
    }

    TFolderTestu Folder;
    std::unique_ptr<TBazaTestu> Baza;
    SkIntKLVKonfig Konfig;
    DefinicjePol Definicja;
    // Declared last, so destroyed first, while the Definicja and Konfig it points to still exist.
    XmlEksport Pisarz;
};

TEST_P(ListyTowarowIKontrahentow, CustomersAndGoodsMatchTheHandCheckedListFiles) {
    struct {
        int ZestawZnakow;
        // Character set 7 is expected to give UTF-8 and 0 the Windows code page 1250, from the
        // same data.
        const char* Golden;
    } przypadki[] = {{7, "towary-utf8.xml"}, {0, "towary-cp1250.xml"}};
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Golden);
        Konfig.PolskieZnaki = p.ZestawZnakow;
        DodajKontrahentow();
        DodajTowary({1, 2, 3}, {3});
        const auto pliki = Zapisz();
        ASSERT_EQ(pliki.size(), 1u);
        const std::string tresc = CzytajBajty(pliki[0]);
        EXPECT_EQ(tresc, Golden(p.Golden));
        if (!JestXmllint()) continue;
        std::string utf8 = pliki[0];
        if (p.ZestawZnakow != 7) {
            std::string tekst = AnsiToUtf8(tresc);
            // The bytes are no longer in the code page that the text names. Were "Windows"
            // missing, find would return npos and replace would throw std::out_of_range, failing
            // the test.
            tekst.replace(tekst.find("Windows"), 7, "UTF-8");
            utf8 += ".utf8";
            // Goes to a file beside the list, so the file the writer made stays as it was.
            ZapiszBajty(utf8, tekst);
        }
        EXPECT_EQ(Uruchom("xmllint --noout '" + utf8 + "'"), 0);
    }
}

// Blocked purchase prices leave their elements out of every goods item; with
// the stocks blocked the warehouses' element stays, empty.
TEST_P(ListyTowarowIKontrahentow, BlockedPurchasePricesAndStocksLeaveTheirElementsOut) {
    Konfig.EkspBlokujCenyZak = true;
    Konfig.EkspBlokujWysylkeStanow = true;
    DodajKontrahentow();
    DodajTowary({1, 2, 3}, {3});
    const auto pliki = Zapisz();
    ASSERT_EQ(pliki.size(), 1u);

    std::string oczekiwane = Golden("towary-utf8.xml");
    // The back reference \1 ties each closing tag to its opening one. The leading tabs and the
    // line end go too, so no blank line stays behind.
    oczekiwane = std::regex_replace(
        oczekiwane, std::regex("\t*<(cena_zakupu|marza_suger|narzut_nocny|rabat_hurtowy)>[^<]*</\\1>\r\n"), "");
    // [\s\S] is used because a dot does not match line ends here. The lazy *? stops at the nearest
    // closing tag; a greedy match would swallow every item between the first and the last
    // warehouses' element.
    oczekiwane =
        std::regex_replace(oczekiwane, std::regex("<magazyny>\r\n[\\s\\S]*?</magazyny>"), "<magazyny></magazyny>");
    // Guards the expectation itself: if the patterns stopped matching the golden file, the test
    // would fail here and not blame the writer. "<magazyn>" does not match inside "<magazyny>".
    ASSERT_EQ(oczekiwane.find("<magazyn>"), std::string::npos);
    ASSERT_EQ(oczekiwane.find("cena_zakupu"), std::string::npos);
    EXPECT_EQ(CzytajBajty(pliki[0]), oczekiwane);
}

TEST_P(ListyTowarowIKontrahentow, TheGoodsLimitSplitsTheListAndTheLaterFilesHoldOnlyGoods) {
    Baza->Wykonaj(
        "insert into Towar (TowId, Kod, Nazwa, VatId, Aktywny, Zmiana) values "
        "(4, 'T4', 'Czwarty', 1, 1, '2026-01-01 00:00:00'), (5, 'T5', 'Piąty', 1, 1, '2026-01-01 00:00:00')");
    Konfig.LimitTowarow = 2;
    DodajKontrahentow();
    DodajTowary({1, 2, 3, 4, 5}, {});
    const auto pliki = Zapisz();
    ASSERT_EQ(pliki.size(), 3u);
    // The name is made of the shop number in four digits, the transmission id and the part's
    // number counted from 0000.
    const char* oczekiwane[] = {"exp_wyk_0001_20260203040506_0000.xml", "exp_wyk_0001_20260203040506_0001.xml",
                                "exp_wyk_0001_20260203040506_0002.xml"};
    // Five goods at a limit of two give files of 2, 2 and 1.
    const int towarow[] = {2, 2, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pliki[i], Folder.Plik(oczekiwane[i]));
        const std::string tresc = CzytajBajty(pliki[i]);
        int ile = 0;
        // The closing bracket in the pattern keeps <towar_id> and <towary> out of the count.
        for (size_t p = tresc.find("<towar>"); p != std::string::npos; p = tresc.find("<towar>", p + 1)) ++ile;
        EXPECT_EQ(ile, towarow[i]) << i;
        EXPECT_EQ(tresc.find("<kontrahenci>") != std::string::npos, i == 0) << i;
        EXPECT_NE(tresc.find("<transmisja_id>20260203040506</transmisja_id>"), std::string::npos);
        if (JestXmllint()) {
            EXPECT_EQ(Uruchom("xmllint --noout '" + pliki[i] + "'"), 0);
        }
    }
    EXPECT_NE(CzytajBajty(pliki[2]).find("<towar_id>5</towar_id>"), std::string::npos);
}

TEST_P(ListyTowarowIKontrahentow, EmptyListsAreRecognisedAsEmpty) {
    Baza->Wykonaj("delete from Kontrahent");
    DodajKontrahentow();
    // Stocks and price schedules are still handed over here, so they alone must not count as data
    // to send.
    DodajTowary({}, {});
    EXPECT_FALSE(Pisarz.CzySaDane());
}

TEST_P(ListyTowarowIKontrahentow, PicturesGoInsideAsBase64OrAsFilesByTheirSize) {
    std::string bajty;
    // The step 7919 is odd, so every run of 256 bytes holds each byte value once, zero and the
    // high ones included. The length 3000 divides by 3, which gives exactly 4000 base64 characters
    // with no padding.
    for (int i = 0; i < 3000; ++i) bajty += static_cast<char>((i * 7919 + 13) % 256);
    const std::string duzy(3000001, 'x');
    const std::string graniczny(3000000, 'y');
    // Clears the pictures the database came with, so that only the four added below can appear.
    Baza->Wykonaj("delete from TowZdjecie");
    Baza->Wykonaj("insert into TowZdjecie (TowId, Nr, Nazwa, Rozszerzenie, Dane) values (1, 0, 'maly', '.bin', '" +
                  Hex(bajty) + "')");
    Baza->Wykonaj("insert into TowZdjecie (TowId, Nr, Nazwa, Rozszerzenie, Dane) values (1, 1, 'graniczny', '.bin', '" +
                  Hex(graniczny) + "')");
    Baza->Wykonaj("insert into TowZdjecie (TowId, Nr, Nazwa, Rozszerzenie, Dane) values (1, 2, 'duzy', '.bin', '" +
                  Hex(duzy) + "')");
    Baza->Wykonaj(
        "insert into TowZdjecie (TowId, Nr, Nazwa, Rozszerzenie, Dane) values (1, 3, '../poza', '.bin', 'aa')");

    // Inside the list: the exact limit still goes, one byte more does not.
    DodajTowary({1}, {});
    auto pliki = Zapisz();
    ASSERT_EQ(pliki.size(), 1u);
    std::string tresc = CzytajBajty(pliki[0]);
    const std::string plik = Folder.Plik("maly.bin");
    ZapiszBajty(plik, bajty);
    // The expected text comes from a separate encoder, and -w0 keeps it on one line, as the list
    // must hold it.
    ASSERT_EQ(std::system(("base64 -w0 '" + plik + "' > '" + plik + ".b64'").c_str()), 0);
    const std::string base64 = CzytajBajty(plik + ".b64");
    ASSERT_EQ(base64.size(), 4000u);
    EXPECT_NE(tresc.find("<nazwa>maly.bin</nazwa>\r\n\t\t\t\t\t\t<dane_binarne>" + base64 + "</dane_binarne>"),
              std::string::npos);
    EXPECT_NE(tresc.find("<nazwa>graniczny.bin</nazwa>"), std::string::npos);
    EXPECT_EQ(tresc.find("<nazwa>duzy.bin</nazwa>"), std::string::npos);
    std::remove(plik.c_str());

    // As files: every picture named, none inside, the big one saved whole;
    // a name that climbs out of the folder is named but never written.
    Konfig.JakEkspZdjecTowarow = 1;
    Konfig.WysylacDodKat = true;
    // The test never creates this folder, so the pictures found in it later also show that the
    // writer made it.
    Konfig.DodKat = Folder.Plik("dodatkowy");
    DodajTowary({1}, {});
    pliki = Zapisz();
    tresc = CzytajBajty(pliki[0]);
    EXPECT_EQ(tresc.find("<dane_binarne>"), std::string::npos);
    EXPECT_NE(tresc.find("<nazwa>duzy.bin</nazwa>"), std::string::npos);
    EXPECT_NE(tresc.find("<nazwa>../poza.bin</nazwa>"), std::string::npos);
    EXPECT_EQ(CzytajBajty(Folder.Plik("dodatkowy/duzy.bin")), duzy);
    EXPECT_EQ(CzytajBajty(Folder.Plik("dodatkowy/maly.bin")), bajty);
    // This is where "../poza.bin" would land if it were joined to the additional folder unchecked.
    EXPECT_FALSE(std::filesystem::exists(Folder.Plik("poza.bin")));

    // Any other mode only names them.
    Konfig.JakEkspZdjecTowarow = 2;
    // The folder left by the previous mode has to go, or the last check would find it although
    // nothing was written this time.
    std::filesystem::remove_all(Folder.Plik("dodatkowy"));
    DodajTowary({1}, {});
    tresc = CzytajBajty(Zapisz()[0]);
    EXPECT_NE(tresc.find("<nazwa>maly.bin</nazwa>"), std::string::npos);
    EXPECT_EQ(tresc.find("<dane_binarne>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Folder.Plik("dodatkowy")));
}

// Each test above runs once for every engine name returned here; SetUp passes the name to
// TBazaTestu through GetParam.
INSTANTIATE_TEST_SUITE_P(Silniki, ListyTowarowIKontrahentow, ::testing::ValuesIn(OdbcTestEngines::Names()));

}  // namespace
